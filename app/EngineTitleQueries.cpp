// The personal-list searches run by the engine's query component.
#include "app/EngineTitleQueries.h"

#include "app/AnimeInfoFields.h"

namespace zemlato {

EngineTitleQueries::EngineTitleQueries(const std::string& databaseName) {
  // With an empty name, the component keeps its own database setting.
  if (!databaseName.empty()) query_.SetDatabaseName(databaseName);
}

EngineTitleQueries::~EngineTitleQueries() {
  // A prepared query keeps the tables of its statement open.
  query_.Close();
  query_.UnPrepare();
}

void EngineTitleQueries::Run(const std::string& sql) {
  query_.SetSQL(sql);
  // The component is closed before opening so that it runs the new text even when it is still open
  // on the previous result. That previous result is gone after every Select call.
  query_.Close();
  query_.Open();
}

std::vector<int32_t> EngineTitleQueries::SelectAids(const std::string& sql) {
  Run(sql);
  std::vector<int32_t> aids;
  // Fields are looked up once, after Open, and read again on each row as the cursor moves. A null
  // AID reads as 0.
  kestrin::TKestrinField& aid = query_.FieldByName("AID");
  for (query_.First(); !query_.Eof(); query_.Next()) aids.push_back(aid.IsNull() ? 0 : aid.AsInteger());
  return aids;
}

std::vector<AnimeInfoRow> EngineTitleQueries::SelectInfo(const std::string& sql) {
  Run(sql);
  std::vector<AnimeInfoRow> rows;
  // ReadInfoRow reads whichever record the cursor is on.
  for (query_.First(); !query_.Eof(); query_.Next()) rows.push_back(ReadInfoRow(query_));
  return rows;
}

std::vector<TitleRow> EngineTitleQueries::SelectNames(const std::string& sql) {
  Run(sql);
  std::vector<TitleRow> rows;
  kestrin::TKestrinField& aid = query_.FieldByName("AID");
  kestrin::TKestrinField& title = query_.FieldByName("Title");
  for (query_.First(); !query_.Eof(); query_.Next())
    rows.push_back({aid.IsNull() ? 0 : aid.AsInteger(), title.IsNull() ? std::string() : title.AsString()});
  return rows;
}

}  // namespace zemlato
