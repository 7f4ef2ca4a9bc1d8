// Runs arbitrary text the way the SQL shell runs its input: the text is cut
// into statements (which, joined again with the ";" that ended each, must
// give back the text exactly), its parameters are listed, and every
// statement runs through the shell - a query component in the in-memory
// database, the result read out as JSON - against a small fixed database
// declared anew for each input (titles with indexes, nulls and equal keys;
// numbers and dates; a master and a detail table whose foreign key
// cascades).  Every failure must come out as the shell's error line;
// crashes, hangs and leaks must not happen.  Dot commands are not run: they
// read and write files.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "kestrin/KestrinSQLText.h"
#include "tests/support/SqlScriptRunner.h"

namespace {

void DeclareDatabase() {
  kestrin::sql_test::DropMemoryTables();
  kestrin::sql_test::TScriptDeclarations declarations(kestrin::sql_test::MemoryDatabase());
  for (const char* line :
       {"table T AID:integer Title:string:20 genres:string:10", "index T ByAID AID", "index T ByTitle Title/NOCASE",
        "row T 3030 | Naruto | A", "row T 143 | NARUTO SHIPPUUDEN | AB", "row T NULL | x | NULL",
        "row T 7 | Naruto | C", "table U AID:integer n:float d:date", "row U 3030 | 1.5 | NULL",
        "row U 7 | -2 | NULL", "row U NULL | NULL | NULL", "table M id:integer name:string:10 pk=id notnull=name",
        "row M 1 | one", "row M 2 | two",
        "table D id:integer mid:integer note:memo pk=id fk=FK_D:mid:M:cascade:setnull", "row D 1 | 1",
        "row D 2 | 2"})
    declarations.Declare(line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string rest;
  std::string joined;
  std::vector<std::string> statements = kestrin::CutSQLStatements(text, rest);
  for (const std::string& statement : statements) joined += statement + ";";
  if (joined + rest != text) std::abort();
  kestrin::SQLParameterNames(text);
  kestrin::IsBlankSQL(text);

  DeclareDatabase();
  statements.push_back(rest);
  std::ostringstream out, err;
  kestrin::shell::TSqlShell shell(kestrin::shell::TShellOptions{kestrin::shell::TOutputMode::Json, false}, out, err);
  for (const std::string& statement : statements) shell.RunStatement(statement);
  return 0;
}
