# Run as a build step (cmake -DROOT=<source dir> -P this file): the catalogue,
# the tools and the window reach the engine only through its public headers,
# and those headers keep the engine's inside out of sight.
#  - No source under app/, tools/ or window/ includes anything of db/: the
#    engine's public headers are included as "kestrin/<name>.h" (from
#    db/include/kestrin/), every other engine header is internal.
#  - A public header includes only other public headers and db/values/ (the
#    variant, the exception, the error codes and the types), never a header
#    of db/storage, db/sql or db/access, so that changing the engine's
#    inside rebuilds nothing outside db/.
# Lists every offending line and fails.
set(offences "")

# Appends to `offences` each line of the files matched by `globs` whose
# include matches `pattern`.
function(find_offences pattern)
  file(GLOB_RECURSE sources ${ARGN})
  foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]${pattern}")
    foreach(line ${lines})
      file(RELATIVE_PATH name ${ROOT} ${source})
      string(APPEND offences "  ${name}: ${line}\n")
    endforeach()
  endforeach()
  set(offences "${offences}" PARENT_SCOPE)
endfunction()

find_offences("db/" ${ROOT}/app/*.h ${ROOT}/app/*.cpp ${ROOT}/tools/*.h ${ROOT}/tools/*.cpp
              ${ROOT}/window/*.h ${ROOT}/window/*.cpp)
if(offences)
  set(outside "${offences}")
  set(offences "")
endif()
find_offences("db/(storage|sql|access|include)/" ${ROOT}/db/include/kestrin/*.h)

if(outside OR offences)
  set(report "")
  if(outside)
    string(APPEND report "These includes bypass the engine's public headers (include \"kestrin/<name>.h\", "
                         "such as kestrin/KestrinPublicTypes.h; the rest of db/ is internal to the engine):\n"
                         "${outside}")
  endif()
  if(offences)
    string(APPEND report "These public engine headers include the engine's inside (only \"kestrin/\" and "
                         "db/values/ headers are allowed there):\n${offences}")
  endif()
  message(FATAL_ERROR "${report}")
endif()
