// Scope guards: what runs when a scope is left normally, by an exception,
// or after Dismiss; in which order; and which error the caller hears of
// when a cleanup fails too.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "db/storage/tables/KestrinScopeGuard.h"

namespace kestrin {
namespace {

// Runs a scope holding an exit guard logging "exit", a failure guard
// logging "failure" (made in that order), optionally dismissing the first,
// and optionally throwing; returns the log and what escaped.
std::string RunScope(bool fail, bool dismiss) {
  std::string log;
  try {
    TKestrinOnExit exit([&] { log += "exit;"; });
    TKestrinOnFailure failure([&] { log += "failure;"; });
    if (dismiss) exit.Dismiss();
    if (fail) throw std::runtime_error("body");
  } catch (const std::exception& e) {
    log += std::string("caught ") + e.what();
  }
  return log;
}

TEST(ScopeGuard, CleanupsRunAsTheScopeIsLeftLastMadeFirst) {
  struct {
    bool fail;
    bool dismiss;
    const char* log;
  } cases[] = {
      {false, false, "exit;"},
      {true, false, "failure;exit;caught body"},
      {false, true, ""},
      {true, true, "failure;caught body"},
  };
  for (const auto& c : cases) EXPECT_EQ(RunScope(c.fail, c.dismiss), c.log) << c.fail << c.dismiss;
}

TEST(ScopeGuard, TheErrorThatLeftTheScopeIsKeptWhenACleanupFails) {
  std::string caught;
  try {
    TKestrinOnExit exit([] { throw std::runtime_error("exit cleanup"); });
    TKestrinOnFailure failure([] { throw std::runtime_error("failure cleanup"); });
    throw std::runtime_error("body");
  } catch (const std::exception& e) {
    caught = e.what();
  }
  EXPECT_EQ(caught, "body");

  // Without an error leaving the scope, an exit cleanup's error is the
  // caller's.
  caught.clear();
  try {
    TKestrinOnExit exit([] { throw std::runtime_error("exit cleanup"); });
  } catch (const std::exception& e) {
    caught = e.what();
  }
  EXPECT_EQ(caught, "exit cleanup");
}

TEST(ScopeGuard, AGuardInsideACatchBlockSeesOnlyItsOwnScope) {
  // While one exception is being handled, a scope left normally runs no
  // failure cleanup, and one left by a second exception does.
  std::string log;
  try {
    throw std::runtime_error("first");
  } catch (const std::exception&) {
    {
      TKestrinOnFailure failure([&] { log += "normal;"; });
    }
    try {
      TKestrinOnFailure failure([&] { log += "second;"; });
      throw std::runtime_error("second");
    } catch (const std::exception&) {
    }
  }
  EXPECT_EQ(log, "second;");
}

}  // namespace
}  // namespace kestrin
