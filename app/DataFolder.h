// Where the catalogue keeps its table files: the folder of the program unless
// the command line ("--data DIR") or the environment (ZEMLATO_DATA) names
// another, and the names of the catalogue's table files in it.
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

// The data folder: `option` (the value of "--data") when given, else
// `environment` (the value of ZEMLATO_DATA, null when unset) when it is not
// empty, else `programFolder`.
std::filesystem::path ChooseDataFolder(const std::optional<std::string>& option, const char* environment,
                                       const std::filesystem::path& programFolder);

// Takes every "--data DIR" and "--data=DIR" out of `args` (the last one
// counts) and returns its folder; nothing when there is none.  Throws
// std::invalid_argument when "--data" has no folder after it or the folder
// is empty.
std::optional<std::string> TakeDataOption(std::vector<std::string>& args);

}  // namespace zemlato
