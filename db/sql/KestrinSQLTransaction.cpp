// The transaction statements; see the header.
#include "db/sql/KestrinSQLTransaction.h"

#include "db/values/KestrinErrorCodes.h"

namespace kestrin {

// Begins at START: the first Advance moves past it, and the last leaves the token after
// TRANSACTION without examining it.
void TKestrinStartTransaction::Parse() {
  Advance();
  if (AtEnd()) UnexpectedEnd(codes::kTransactionExpectedAtEnd);
  if (!Is(rwTRANSACTION))
    Unexpected(codes::kTransactionExpected, "SQL token expected, but '%s' found at line %d, column %d");
  Advance();
}

void TKestrinCommit::Parse() {
  Advance();
  // Any token other than NOFLUSH is left in place, and Flush stays true.
  if (Is(rwNOFLUSH)) flush_ = false;
}

}  // namespace kestrin
