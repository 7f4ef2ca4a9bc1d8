// START TRANSACTION, COMMIT [NOFLUSH] and ROLLBACK.  The engine's
// databases keep no transactions: every statement's changes are applied
// when that statement finishes, so these statements are accepted and do
// nothing (ROLLBACK undoes nothing).  Tokens after COMMIT [NOFLUSH] and
// after ROLLBACK are not examined.
#pragma once

#include "db/sql/KestrinSQLCommand.h"

namespace kestrin {

class TKestrinStartTransaction : public TKestrinSQLCommand {
 public:
  using TKestrinSQLCommand::TKestrinSQLCommand;
  // 10845 "Unexpected end of SQL command found at line %d, column %d" after
  // START; 10846 "SQL token expected, but '%s' found at line %d, column %d"
  // when TRANSACTION does not follow.
  void Parse() override;
  void ExecSQL() override { rowsAffected_ = 0; }
};

class TKestrinCommit : public TKestrinSQLCommand {
 public:
  using TKestrinSQLCommand::TKestrinSQLCommand;
  void Parse() override;
  void ExecSQL() override { rowsAffected_ = 0; }
  // False when NOFLUSH follows COMMIT.
  bool Flush() const { return flush_; }

 private:
  bool flush_ = true;
};

class TKestrinRollback : public TKestrinSQLCommand {
 public:
  using TKestrinSQLCommand::TKestrinSQLCommand;
  void ExecSQL() override { rowsAffected_ = 0; }
};

}  // namespace kestrin
