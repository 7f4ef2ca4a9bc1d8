// The data folder and the catalogue's file names.
#include "app/DataFolder.h"

#include <cstdlib>
#include <system_error>

#include "app/Messages.h"

namespace zemlato {

namespace {

constexpr std::string_view kDataOption = "--data";

}  // namespace

// The four paths are the folder itself and that folder joined with each table file name.
CatalogueFiles FilesIn(const std::filesystem::path& folder) {
  return {folder, folder / kInfoFileName, folder / kDescFileName, folder / kNamesFileName};
}

std::filesystem::path ExecutableFolder() {
  std::error_code error;
  // "/proc/self/exe" is the Linux link to the running program's file. If reading it fails, the
  // current folder is used, and current_path with an error code gives an empty path if that fails
  // too.
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || program.empty()) return std::filesystem::current_path(error);
  return program.parent_path();
}

std::filesystem::path UserDataFolder(const char* xdgDataHome, const char* home) {
  // An empty or relative XDG_DATA_HOME is passed over in favour of HOME, since neither is
  // absolute.
  if (xdgDataHome && std::filesystem::path(xdgDataHome).is_absolute()) return std::filesystem::path(xdgDataHome) / "zemlato";
  if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "zemlato";
  return "data";
}

std::filesystem::path DefaultDataFolder(const std::filesystem::path& programFolder,
                                        const std::filesystem::path& userFolder) {
  // Only the last part of the path is compared, and it must be exactly "bin". For example,
  // "/usr/bin" gives userFolder, while "/home/u/build" and "/opt/bin2" give programFolder.
  return programFolder.filename() == "bin" ? userFolder : programFolder;
}

std::filesystem::path DefaultDataFolder() {
  return DefaultDataFolder(ExecutableFolder(), UserDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")));
}

std::filesystem::path ChooseDataFolder(const std::optional<std::string>& option, const char* environment,
                                       const std::filesystem::path& defaultFolder) {
  if (option) return *option;
  if (environment && *environment) return environment;
  return defaultFolder;
}

std::optional<std::string> TakeDataOption(std::vector<std::string>& args) {
  std::optional<std::string> folder;
  // `i` moves forward only past arguments that are not the option. After an erase, the same index
  // already holds the next argument, so nothing is skipped. For example, {"a","--data","d","b"}
  // becomes {"a","b"}, `i` stays 1 and "b" is checked next.
  for (std::size_t i = 0; i < args.size();) {
    const std::string& arg = args[i];
    std::size_t taken = 0;
    if (arg == kDataOption) {
      if (i + 1 >= args.size()) throw AppError(MessageId::kOptionNeedsFolder, {std::string(kDataOption)});
      // A later occurrence overwrites `folder`, so the last one wins.
      folder = args[i + 1];
      taken = 2;
    } else if (arg.starts_with(std::string(kDataOption) + "=")) {
      folder = arg.substr(kDataOption.size() + 1);
      taken = 1;
    } else {
      ++i;
      continue;
    }
    // Both forms are checked here: "--data=" and "--data" followed by an empty argument.
    if (folder->empty()) throw AppError(MessageId::kOptionNeedsFolder, {std::string(kDataOption)});
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
               args.begin() + static_cast<std::ptrdiff_t>(i + taken));
  }
  return folder;
}

}  // namespace zemlato
