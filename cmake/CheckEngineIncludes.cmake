# Run as a build step (cmake -DROOT=<source dir> -P this file): the catalogue,
# the tools and the window reach the engine only through the access layer,
# so no source under app/, tools/ or window/ may include a header of
# db/values, db/storage or db/sql.  Lists every offending line and fails.
file(GLOB_RECURSE sources ${ROOT}/app/*.h ${ROOT}/app/*.cpp ${ROOT}/tools/*.h ${ROOT}/tools/*.cpp
     ${ROOT}/window/*.h ${ROOT}/window/*.cpp)
set(offences "")
foreach(source ${sources})
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]db/(values|storage|sql)/")
  foreach(line ${lines})
    file(RELATIVE_PATH name ${ROOT} ${source})
    string(APPEND offences "  ${name}: ${line}\n")
  endforeach()
endforeach()
if(offences)
  message(FATAL_ERROR "These includes bypass the engine's access layer (use db/access/ headers, "
                      "such as db/access/KestrinPublicTypes.h):\n${offences}")
endif()
