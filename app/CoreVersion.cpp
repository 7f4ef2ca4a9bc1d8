// The catalogue's version text.
#include "app/CoreVersion.h"

namespace zemlato {

const char* ProgramVersion() { return "0.1"; }

}  // namespace zemlato
