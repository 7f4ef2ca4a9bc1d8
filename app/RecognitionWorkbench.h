// The two small utilities beside title recognition: loading the file
// "in.txt" of the current folder into the working memo (emptying "out.txt"
// beside it), and cutting every memo line at its first ";".
#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/MemoLines.h"

namespace zemlato {

inline constexpr std::string_view kInTextName = "in.txt";
inline constexpr std::string_view kOutTextName = "out.txt";

// Most bytes of "in.txt" read into the memo.
inline constexpr std::size_t kInTextLimit = 256000;

// The lines of a memo text: split at CR LF, LF or CR; a final line break
// ends the last line rather than starting an empty one.
std::vector<std::string> SplitMemoText(std::string_view text);

// How loading "in.txt" ended.
enum class InTextLoad {
  Loaded,            // the memo holds the file's text, "out.txt" is empty
  NoInput,           // no "in.txt": nothing changed
  OutputNotWritable  // "out.txt" cannot be made: nothing changed
};

// Loads the first kInTextLimit bytes of "in.txt" in `folder` as the memo's
// whole text, after making "out.txt" there empty.
InTextLoad LoadInText(const std::filesystem::path& folder, IMemoLines& memo);

// Cuts each memo line at its first ";" (the ";" and the rest go; lines
// without one stay), calling `between` before each line and ending early
// once `stop` is set.
void CutAtSemicolons(IMemoLines& memo, const std::atomic<bool>& stop, const std::function<void()>& between = {});

}  // namespace zemlato
