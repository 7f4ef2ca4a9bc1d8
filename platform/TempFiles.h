// The system temporary folder and unique temporary files in it.
#pragma once

#include <string>

namespace platform {

// The system temporary folder ($TMPDIR, else /tmp), with a trailing "/".
std::string SystemTempDir();

// Creates a new, empty file with a unique name "<dir>/<prefix>XXXXXX" and
// returns its path; throws std::system_error when it cannot.
std::string CreateUniqueTempFile(const std::string& dir, const std::string& prefix);

}  // namespace platform
