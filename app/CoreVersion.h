// The catalogue's name and version as shown by its programs.
#pragma once

namespace zemlato {

inline constexpr const char* kProgramName = "Zemlato";
const char* ProgramVersion();

}  // namespace zemlato
