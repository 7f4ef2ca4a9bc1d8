// Loading "in.txt" and cutting memo lines at ";".
#include "app/RecognitionWorkbench.h"

#include <fstream>

namespace zemlato {

std::vector<std::string> SplitMemoText(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The loop stops once start passes the end, so empty text gives no lines and "a\r\nb\n" gives
  // {"a", "b"}.
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    // A CR directly followed by LF is one break, so end steps onto the LF; "a\r\r" still gives
    // {"a", ""}.
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

InTextLoad LoadInText(const std::filesystem::path& folder, IMemoLines& memo) {
  std::ifstream in(folder / kInTextName, std::ios::binary);
  if (!in) return InTextLoad::NoInput;
  // "out.txt" is emptied only after "in.txt" opened, so a missing input leaves it as it was.
  std::ofstream out(folder / kOutTextName, std::ios::binary | std::ios::trunc);
  if (!out) return InTextLoad::OutputNotWritable;
  std::string text(kInTextLimit, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // gcount trims the buffer to the bytes read: a shorter file leaves no trailing NULs, and a
  // longer one is cut at kInTextLimit, possibly inside a line.
  text.resize(static_cast<std::size_t>(in.gcount()));
  memo.Assign(SplitMemoText(text));
  return InTextLoad::Loaded;
}

void CutAtSemicolons(IMemoLines& memo, const std::atomic<bool>& stop, const std::function<void()>& between) {
  // Count is asked again each pass, and stop is checked before each line, so lines cut before a
  // stop stay cut.
  for (std::size_t i = 0; i < memo.Count() && !stop; ++i) {
    if (between) between();
    std::string line = memo.Line(i);
    std::size_t at = line.find(';');
    if (at != std::string::npos) memo.SetLine(i, line.substr(0, at));
  }
}

}  // namespace zemlato
