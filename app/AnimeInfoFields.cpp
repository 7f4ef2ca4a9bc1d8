// AnimeInfo rows through field access by name.
#include "app/AnimeInfoFields.h"

#include "kestrin/KestrinField.h"

namespace zemlato {

namespace {

// Applies `visit(name, member)` to the integer fields and the text fields
// of the row, in table order.
template <typename Row, typename Ints, typename Texts>
void EachField(Row& row, Ints&& ints, Texts&& texts) {
  // Row is deduced, so a const row hands the lambdas const references; the same list of sixteen
  // fields therefore drives both reading and writing, and the two cannot drift out of step.
  ints("AID", row.AID);
  texts("Title", row.Title);
  texts("Picfile", row.Picfile);
  ints("parts", row.parts);
  ints("ryear", row.ryear);
  ints("ann", row.ann);
  ints("animenfo", row.animenfo);
  ints("animeplanet", row.animeplanet);
  ints("rating", row.rating);
  texts("Jap", row.Jap);
  texts("Synonyms", row.Synonyms);
  texts("Short", row.Short);
  ints("type", row.type);
  texts("Producer", row.Producer);
  texts("URL", row.URL);
  texts("genres", row.genres);
}

}  // namespace

AnimeInfoRow ReadInfoRow(const kestrin::TKestrinDataSetBase& dataSet) {
  AnimeInfoRow row;
  EachField(
      row,
      [&](const char* name, int32_t& value) {
        const kestrin::TKestrinField& field = dataSet.FieldByName(name);
        // A null field reads as 0 or empty, the same as a default-constructed AnimeInfoRow, so a
        // row read back compares equal to one never given that field.
        value = field.IsNull() ? 0 : field.AsInteger();
      },
      [&](const char* name, std::string& value) {
        const kestrin::TKestrinField& field = dataSet.FieldByName(name);
        value = field.IsNull() ? std::string() : field.AsString();
      });
  return row;
}

void WriteInfoRow(kestrin::TKestrinDataSetBase& dataSet, const AnimeInfoRow& row) {
  // Every field is set, zeros and empty texts included, in the order ReadInfoRow reads them.
  EachField(
      row, [&](const char* name, const int32_t& value) { dataSet.FieldByName(name).SetAsInteger(value); },
      [&](const char* name, const std::string& value) { dataSet.FieldByName(name).SetAsString(value); });
}

}  // namespace zemlato
