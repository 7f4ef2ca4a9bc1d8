// One AnimeInfo record as the catalogue table stores it, and the record a
// parsed page becomes when it is stored.  Everything that shows or exports a
// title reads this form, so that it shows exactly what the table holds
// (the Japanese title in its compact form, the genres as their flag text).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/AnimeRecord.h"

namespace zemlato {

// The fields of AnimeInfo in table order.  Texts are Windows-1251; `Jap` is
// the compact form of EncodeJapanese, `genres` the 39-character flag text
// (CatalogueCodes.h) or empty.
struct AnimeInfoRow {
  int32_t AID = 0;
  std::string Title;
  std::string Picfile;
  int32_t parts = 0;
  int32_t ryear = 0;
  int32_t ann = 0;
  int32_t animenfo = 0;
  int32_t animeplanet = 0;
  int32_t rating = 0;
  std::string Jap;
  std::string Synonyms;
  std::string Short;
  int32_t type = 0;
  std::string Producer;
  std::string URL;
  std::string genres;

  bool operator==(const AnimeInfoRow&) const = default;
};

// The row that storing `record` writes: the same-named fields, `Jap` as
// EncodeJapanese(record.Jap) and `genres` as StoredGenres(record).  A text
// longer than its field is cut to fit, never inside a character reference
// or a triple of a compact run (platform/StoredText.h, JapaneseForm.h).
AnimeInfoRow StoredRow(const AnimeRecord& record);

// The names of `record` that `row` (its StoredRow) does not hold whole — a
// title or Japanese title that was cut, the synonyms and short names cut off
// or cut into — followed by the record's ExtraNames, each once, in the
// references form.  These are kept in AnimeNames.
std::vector<std::string> ExtraNamesOf(const AnimeRecord& record, const AnimeInfoRow& row);

// Every name `row` holds whole, in the references form: the title, the
// pieces of Synonyms and of Short, and the decoded Japanese title.
std::vector<std::string> NamesOf(const AnimeInfoRow& row);

}  // namespace zemlato
