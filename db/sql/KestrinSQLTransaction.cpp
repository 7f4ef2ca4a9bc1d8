// The transaction statements; see the header.
#include "db/sql/KestrinSQLTransaction.h"

namespace kestrin {

void TKestrinStartTransaction::Parse() {
  Advance();
  if (AtEnd()) UnexpectedEnd(10845);
  if (!Is(rwTRANSACTION)) Unexpected(10846, "SQL token expected, but '%s' found at line %d, column %d");
  Advance();
}

void TKestrinCommit::Parse() {
  Advance();
  if (Is(rwNOFLUSH)) flush_ = false;
}

}  // namespace kestrin
