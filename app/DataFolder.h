// Where the catalogue keeps its table files - the folder the command line
// ("--data DIR") or the environment (ZEMLATO_DATA) names, else the user's
// data folder for an installed program and the program's own folder for one
// run where it was built - and the names of the catalogue's table files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zemlato {

// The table files of AnimeInfo and AnimeDesc.
inline constexpr std::string_view kInfoFileName = "anime_info.ctb";
inline constexpr std::string_view kDescFileName = "anime_desc.ctb";
// The table file of AnimeNames, the names that do not fit AnimeInfo.
inline constexpr std::string_view kNamesFileName = "anime_names.ctb";

// The environment variable that names the data folder.
inline constexpr const char* kDataFolderVariable = "ZEMLATO_DATA";

// The data folder and the catalogue's files in it.
struct CatalogueFiles {
  std::filesystem::path folder;
  std::filesystem::path info;  // folder / kInfoFileName
  std::filesystem::path desc;  // folder / kDescFileName
  std::filesystem::path names;  // folder / kNamesFileName
};

// The files of the catalogue kept in `folder`.
CatalogueFiles FilesIn(const std::filesystem::path& folder);

// The folder of the running program's file; the current folder when the
// system does not tell.
std::filesystem::path ExecutableFolder();

// The user's own folder for the catalogue: "zemlato" in `xdgDataHome` (the
// value of XDG_DATA_HOME, null when unset) when that is an absolute path,
// else ".local/share/zemlato" in `home` (the value of HOME); "data" in the
// current folder when neither is set.
std::filesystem::path UserDataFolder(const char* xdgDataHome, const char* home);

// Where the catalogue lives unless the user names a folder: an installed
// program (its folder is a "bin" folder, which belongs to the system) keeps
// it in `userFolder`; a program run from where it was built or unpacked
// keeps it beside itself, in `programFolder`.
std::filesystem::path DefaultDataFolder(const std::filesystem::path& programFolder,
                                        const std::filesystem::path& userFolder);

// The default data folder of the running program, from its folder and the
// environment (DefaultDataFolder, UserDataFolder).
std::filesystem::path DefaultDataFolder();

// The data folder: `option` (the value of "--data") when given, else
// `environment` (the value of ZEMLATO_DATA, null when unset) when it is not
// empty, else `defaultFolder` (DefaultDataFolder).
std::filesystem::path ChooseDataFolder(const std::optional<std::string>& option, const char* environment,
                                       const std::filesystem::path& defaultFolder);

// Takes every "--data DIR" and "--data=DIR" out of `args` (the last one
// counts) and returns its folder; nothing when there is none.  Throws
// AppError kOptionNeedsFolder when "--data" has no folder after it or the folder
// is empty.
std::optional<std::string> TakeDataOption(std::vector<std::string>& args);

}  // namespace zemlato
