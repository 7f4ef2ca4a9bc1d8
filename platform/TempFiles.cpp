// Temporary folder and unique files via mkstemp; nameless files via
// O_TMPFILE, or a unique file whose name is removed at once.
#include "platform/TempFiles.h"

#include <fcntl.h>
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

namespace {

// mkstemp on "<dir>/<prefix>XXXXXX": the open handle, and the name in
// `path`.
int MakeUniqueFile(const std::string& dir, const std::string& prefix, std::string& path) {
  std::string pattern = dir;
  if (!pattern.empty() && pattern.back() != '/') pattern += '/';
  pattern += prefix + "XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot create a temporary file in " + dir);
  path = name.data();
  return fd;
}

}  // namespace

std::string CreateUniqueTempFile(const std::string& dir, const std::string& prefix) {
  std::string path;
  close(MakeUniqueFile(dir, prefix, path));
  return path;
}

int OpenNamelessTempFile(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // A file system without nameless files: a named one loses its name at
  // once, while its handle keeps it.
  std::string path;
  const int named = MakeUniqueFile(dir, "Kestrin", path);
  unlink(path.c_str());
  return named;
}

}  // namespace platform
