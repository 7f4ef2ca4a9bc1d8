// The system temporary folder and unique temporary files in it.
#pragma once

#include <string>

namespace platform {

// The system temporary folder ($TMPDIR, else /tmp), with a trailing "/".
std::string SystemTempDir();

// Creates a new, empty file with a unique name "<dir>/<prefix>XXXXXX" and
// returns its path; throws std::system_error when it cannot.
std::string CreateUniqueTempFile(const std::string& dir, const std::string& prefix);

// Opens a new, empty file in `dir` for reading and writing that no name in
// the folder leads to, and returns its handle: the file goes when the
// handle is closed or the process ends, however it ends (a killed process
// leaves nothing behind).  Throws std::system_error when it cannot.
int OpenNamelessTempFile(const std::string& dir);

}  // namespace platform
