// The personal-list searches run by the engine's query component.
#include "app/EngineTitleQueries.h"

namespace zemlato {
namespace {

// The field `name` of the current record as an integer; 0 when the dataset
// has no such field or it is null.
int32_t IntegerField(const kestrin::TKestrinDataSet& dataset, const char* name) {
  kestrin::TKestrinField* field = dataset.FindField(name);
  return field && !field->IsNull() ? field->AsInteger() : 0;
}

// The field `name` of the current record as text; empty when the dataset
// has no such field or it is null.
std::string TextField(const kestrin::TKestrinDataSet& dataset, const char* name) {
  kestrin::TKestrinField* field = dataset.FindField(name);
  return field && !field->IsNull() ? field->AsString() : std::string();
}

}  // namespace

AnimeInfoRow ReadInfoRow(const kestrin::TKestrinDataSet& dataset) {
  AnimeInfoRow row;
  row.AID = IntegerField(dataset, "AID");
  row.Title = TextField(dataset, "Title");
  row.Picfile = TextField(dataset, "Picfile");
  row.parts = IntegerField(dataset, "parts");
  row.ryear = IntegerField(dataset, "ryear");
  row.ann = IntegerField(dataset, "ann");
  row.animenfo = IntegerField(dataset, "animenfo");
  row.animeplanet = IntegerField(dataset, "animeplanet");
  row.rating = IntegerField(dataset, "rating");
  row.Jap = TextField(dataset, "Jap");
  row.Synonyms = TextField(dataset, "Synonyms");
  row.Short = TextField(dataset, "Short");
  row.type = IntegerField(dataset, "type");
  row.Producer = TextField(dataset, "Producer");
  row.URL = TextField(dataset, "URL");
  row.genres = TextField(dataset, "genres");
  return row;
}

EngineTitleQueries::EngineTitleQueries(const std::string& databaseName) {
  if (!databaseName.empty()) query_.SetDatabaseName(databaseName);
}

EngineTitleQueries::~EngineTitleQueries() {
  // A prepared query keeps the tables of its statement open.
  query_.Close();
  query_.UnPrepare();
}

void EngineTitleQueries::Run(const std::string& sql) {
  query_.SetSQL(sql);
  query_.Close();
  query_.Open();
}

std::vector<int32_t> EngineTitleQueries::SelectAids(const std::string& sql) {
  Run(sql);
  std::vector<int32_t> aids;
  kestrin::TKestrinField& aid = query_.FieldByName("AID");
  for (query_.First(); !query_.Eof(); query_.Next()) aids.push_back(aid.IsNull() ? 0 : aid.AsInteger());
  return aids;
}

std::vector<AnimeInfoRow> EngineTitleQueries::SelectInfo(const std::string& sql) {
  Run(sql);
  std::vector<AnimeInfoRow> rows;
  for (query_.First(); !query_.Eof(); query_.Next()) rows.push_back(ReadInfoRow(query_));
  return rows;
}

}  // namespace zemlato
