// Cuts arbitrary text into SQL statements, lists its parameters and asks
// whether it is blank, as the shell and the query component do before the
// lexer sees it.  The statements and the rest, joined again with the ";"
// that ended each, must give back the text exactly.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "db/access/KestrinSQLText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string rest;
  std::string joined;
  for (const std::string& statement : kestrin::CutSQLStatements(text, rest)) joined += statement + ";";
  if (joined + rest != text) std::abort();
  kestrin::SQLParameterNames(text);
  kestrin::IsBlankSQL(text);
  return 0;
}
