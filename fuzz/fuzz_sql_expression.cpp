// Lexes arbitrary text as an SQL script and parses every command both as a
// search condition and as a value expression, then evaluates what parsed
// (unbound: fields and subqueries fail with their coded errors).  Coded
// errors and the platform's conversion errors are expected; crashes, hangs,
// stack overflows and other exceptions are not.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "db/sql/KestrinExpression.h"
#include "db/sql/KestrinLexer.h"
#include "db/sql/KestrinSQLParams.h"
#include "db/values/KestrinException.h"

namespace {

const kestrin::TKestrinSQLParams& Params() {
  static const kestrin::TKestrinSQLParams* params = [] {
    auto* list = new kestrin::TKestrinSQLParams;
    list->AddCreated()->Name = "n";
    kestrin::TKestrinSQLParam* i = list->AddCreated();
    i->Name = "i";
    i->SetDataAsSignedInt32(7);
    kestrin::TKestrinSQLParam* s = list->AddCreated();
    s->Name = "s";
    s->SetDataAsString("text");
    kestrin::TKestrinSQLParam* b = list->AddCreated();
    b->Name = "b";
    b->SetDataAsBoolean(true);
    return list;
  }();
  return *params;
}

template <typename F>
void Expecting(const F& f) {
  try {
    f();
  } catch (const kestrin::EKestrinException&) {
  } catch (const std::invalid_argument&) {  // conversion errors
  } catch (const std::range_error&) {
  } catch (const std::overflow_error&) {
  } catch (const std::domain_error&) {
  }
}

void ParseAndEvaluate(kestrin::TKestrinLexer& lexer, bool condition) {
  kestrin::TToken first;
  lexer.SetCurrentTokenNo(0, first);
  kestrin::TKestrinExpression expression;
  Expecting([&] {
    if (condition)
      expression.ParseForBooleanExpression(lexer);
    else
      expression.ParseForValueExpression(lexer);
  });
  if (expression.IsEmpty()) return;
  Expecting([&] {
    expression.GetDataType();
    expression.GetDataSize();
  });
  Expecting([&] {
    expression.Init();
    expression.Accumulate();
    expression.GetValue(true);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kestrin::TKestrinLexer lexer(std::string(reinterpret_cast<const char*>(data), size), &Params());
  for (int command = 0; command < 8; ++command) {
    bool more = false;
    Expecting([&] { more = lexer.GetNextCommand(); });
    if (!more) break;
    ParseAndEvaluate(lexer, true);
    ParseAndEvaluate(lexer, false);
  }
  return 0;
}
