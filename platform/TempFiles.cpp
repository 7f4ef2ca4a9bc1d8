// Temporary folder and unique files via mkstemp.
#include "platform/TempFiles.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace platform {

std::string SystemTempDir() {
  const char* dir = std::getenv("TMPDIR");
  std::string path = (dir && *dir) ? dir : "/tmp";
  if (path.back() != '/') path += '/';
  return path;
}

std::string CreateUniqueTempFile(const std::string& dir, const std::string& prefix) {
  std::string pattern = dir;
  if (!pattern.empty() && pattern.back() != '/') pattern += '/';
  pattern += prefix + "XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot create a temporary file in " + dir);
  close(fd);
  return std::string(name.data());
}

}  // namespace platform
