// A parsed page's record in the stored form of AnimeInfo.
#include "app/AnimeInfoRow.h"

#include <algorithm>

#include "app/CatalogueSchema.h"
#include "app/JapaneseForm.h"
#include "app/TitleIndex.h"
#include "platform/StoredText.h"

namespace zemlato {

namespace {

// Where a text of a field may be cut (platform::StoredCutLength or
// JapaneseCutLength).
using CutLength = std::size_t (*)(std::string_view, std::size_t);

// `text` cut to the size of AnimeInfo's field `name` where it is longer.
std::string Fitted(std::string text, std::string_view name, CutLength cutLength = platform::StoredCutLength) {
  // The field's size is found by scanning AnimeInfo's declaration; a name not declared there, or a
  // size of zero or less, leaves the text uncut.
  for (const TableDecl::Field& field : CatalogueTableDecls()[kAnimeInfoTable].Fields) {
    if (field.Name != name || field.Size <= 0) continue;
    // cutLength decides where to cut, which may fall short of the field size so that a character
    // reference or compact triple is not split.
    text.resize(cutLength(text, static_cast<std::size_t>(field.Size)));
  }
  return text;
}

void AddOnce(std::vector<std::string>& names, std::string name) {
  // Empty names are dropped and a repeated name is kept only at its first position, so the order
  // of first appearance is preserved.
  if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
}

bool Holds(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

AnimeInfoRow StoredRow(const AnimeRecord& record) {
  AnimeInfoRow row;
  row.AID = record.AID;
  row.Title = Fitted(record.Title, "Title");
  row.Picfile = Fitted(record.Picfile, "Picfile");
  row.parts = record.parts;
  row.ryear = record.ryear;
  row.ann = record.ann;
  row.animenfo = record.animenfo;
  row.animeplanet = record.animeplanet;
  row.rating = record.rating;
  // The Japanese title is encoded to its compact form before fitting, so the cut is measured on
  // the encoded bytes with JapaneseCutLength.
  row.Jap = Fitted(EncodeJapanese(record.Jap), "Jap", JapaneseCutLength);
  row.Synonyms = Fitted(record.Synonyms, "Synonyms");
  row.Short = Fitted(record.Short, "Short");
  row.type = record.type;
  row.Producer = Fitted(record.Producer, "Producer");
  row.URL = Fitted(record.URL, "URL");
  // The genres are not fitted: StoredGenres stops at the first zero byte and so yields at most 50
  // bytes.
  row.genres = StoredGenres(record);
  return row;
}

std::vector<std::string> NamesOf(const AnimeInfoRow& row) {
  std::vector<std::string> names;
  AddOnce(names, row.Title);
  for (std::string& piece : SynonymPieces(row.Synonyms)) AddOnce(names, std::move(piece));
  for (std::string& piece : SynonymPieces(row.Short)) AddOnce(names, std::move(piece));
  // The compact Japanese title is decoded and put in stored form, so it compares equal to ToStored
  // of the record's UTF-16 title in ExtraNamesOf.
  AddOnce(names, platform::ToStored(DecodeJapanese(row.Jap)).bytes);
  return names;
}

std::vector<std::string> ExtraNamesOf(const AnimeRecord& record, const AnimeInfoRow& row) {
  const std::vector<std::string> held = NamesOf(row);
  std::vector<std::string> extra;
  auto addUnheld = [&](std::string name) {
    // A name counts as extra only when the stored row does not hold it whole; a title cut by
    // Fitted no longer equals the record's full title and is kept, while one that fit is skipped.
    if (!Holds(held, name)) AddOnce(extra, std::move(name));
  };
  addUnheld(record.Title);
  for (std::string& piece : SynonymPieces(record.Synonyms)) addUnheld(std::move(piece));
  for (std::string& piece : SynonymPieces(record.Short)) addUnheld(std::move(piece));
  addUnheld(platform::ToStored(record.Jap).bytes);
  // ExtraNames pass the same filter, so a name already held by a row field or added above is not
  // stored twice.
  for (const std::string& name : record.ExtraNames) addUnheld(name);
  return extra;
}

}  // namespace zemlato
