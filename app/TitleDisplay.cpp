// Genre name lists and rating texts.
#include "app/TitleDisplay.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

#include "app/CatalogueCodes.h"
#include "app/JapaneseForm.h"
#include "platform/NumberFormat.h"
#include "platform/StoredText.h"

namespace zemlato {

std::string GenreNameList(std::string_view genres, std::string_view separator) {
  std::string list;
  // Walking the numbers 1 through kGenreCount gives genre order. The separator follows every name,
  // the last one included, and no matching genre gives "".
  for (int number = 1; number <= kGenreCount; ++number) {
    if (!HasGenre(genres, number)) continue;
    list += GenreName(number);
    list += separator;
  }
  return list;
}

std::string RatingText(int32_t rating) { return platform::FloatToText(rating * 0.01); }

std::string ShownNumber(int32_t value) { return value ? std::to_string(value) : std::string(); }

std::string ShownRating(int32_t rating) { return rating ? RatingText(rating) : std::string(); }

std::string ShownTypeName(int32_t type) {
  return type == kTypeUnknown ? std::string() : std::string(TypeName(type));
}

std::string EpisodesAndType(int32_t parts, int32_t type) {
  const std::string episodes = ShownNumber(parts);
  const std::string name = ShownTypeName(type);
  // The blank goes in only when both pieces are non-empty: 26 and TV give "26 TV", and 0 episodes
  // gives just the name.
  return episodes + (episodes.empty() || name.empty() ? "" : " ") + name;
}

namespace {

bool SameName(std::string_view a, std::string_view b) {
  // The sizes must match first. Each byte goes through tolower as unsigned char, so bytes above
  // 127 are not passed as negative values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::optional<std::string> CatalogueCellText(std::string_view fieldName, std::string text) {
  static constexpr std::array<std::string_view, 7> kAbsentWhenZero = {"type",     "parts",       "ryear", "rating",
                                                                      "animenfo", "animeplanet", "ann"};
  const bool absentWhenZero = std::any_of(kAbsentWhenZero.begin(), kAbsentWhenZero.end(),
                                          [&](std::string_view field) { return SameName(field, fieldName); });
  // Fields outside the list keep their text unchanged, even when it is empty or "0".
  if (!absentWhenZero) return text;
  // Only an empty text and "0" count as absent. "00" passes on, and for rating it becomes
  // RatingText(0), "0".
  if (text.empty() || text == "0") return std::nullopt;
  // The rating is read with atoi: "752" becomes "7.52". The listed fields other than rating and
  // type return their text as stored.
  if (SameName(fieldName, "rating")) return RatingText(std::atoi(text.c_str()));
  if (!SameName(fieldName, "type")) return text;
  // A type code that ShownTypeName cannot name, kTypeUnknown included, gives "" and is reported as
  // absent, like a 0.
  const std::string name = ShownTypeName(std::atoi(text.c_str()));
  return name.empty() ? std::nullopt : std::optional<std::string>(name);
}

std::u16string ShownCellValue(std::string_view fieldName, std::string_view value) {
  // Only "Jap", in any case, is decoded from the compact Japanese form. Every other field goes
  // through the stored-text decoding.
  return SameName(fieldName, "Jap") ? DecodeJapanese(value) : platform::ShownText(value);
}

}  // namespace zemlato
