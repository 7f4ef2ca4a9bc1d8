// Runs arbitrary text as an SQL script against a small fixed database (two
// tables with an index, nulls and equal keys) through the SQL processor and
// reads every row of the result.  Coded errors and the platform's
// conversion errors are expected; crashes, hangs, leaks and other
// exceptions are not.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "tests/support/SqlTestDatabase.h"

namespace {

kestrin::sql_test::TSqlTestDatabase& Database() {
  static kestrin::sql_test::TSqlTestDatabase* runner = [] {
    auto* r = new kestrin::sql_test::TSqlTestDatabase;
    for (const char* line :
         {"table T AID:integer Title:string:20 genres:string:10", "index T ByAID AID",
          "index T ByTitle Title/NOCASE", "row T 3030 | Naruto | A", "row T 143 | NARUTO SHIPPUUDEN | AB",
          "row T NULL | x | NULL", "row T 7 | Naruto | C", "table U AID:integer n:float d:date",
          "row U 3030 | 1.5 | NULL", "row U 7 | -2 | NULL", "row U NULL | NULL | NULL"})
      r->Declare(line);
    return r;
  }();
  return *runner;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string sql(reinterpret_cast<const char*>(data), size);
  try {
    kestrin::sql_test::RunQuery(Database().Host(), sql);
  } catch (const kestrin::EKestrinException&) {
  } catch (const std::invalid_argument&) {  // conversion errors
  } catch (const std::range_error&) {
  } catch (const std::overflow_error&) {
  } catch (const std::domain_error&) {
  }
  return 0;
}
