// Scope guards: a cleanup that runs when a scope is left, always
// (TKestrinOnExit) or only when an exception leaves it (TKestrinOnFailure),
// in place of cleanups written twice, once on the normal path and once in a
// catch block that throws again.  Guards run in the reverse order of their
// making, as destructors do.
//
// A cleanup that throws while an exception is leaving the scope is dropped:
// the error that left the scope is the one the caller hears of.  On the
// normal path a TKestrinOnExit cleanup's exception goes on to the caller.
#pragma once

#include <exception>
#include <utility>

namespace kestrin {

template <typename Cleanup>
class TKestrinOnExit {
 public:
  explicit TKestrinOnExit(Cleanup cleanup) : cleanup_(std::move(cleanup)) {}
  TKestrinOnExit(const TKestrinOnExit&) = delete;
  TKestrinOnExit& operator=(const TKestrinOnExit&) = delete;
  ~TKestrinOnExit() noexcept(false) {
    if (!armed_) return;
    if (std::uncaught_exceptions() == uncaught_) {
      cleanup_();
      return;
    }
    try {
      cleanup_();
    } catch (...) {
      // The error leaving the scope is the one to report.
    }
  }
  // The cleanup will not run.
  void Dismiss() { armed_ = false; }

 private:
  Cleanup cleanup_;
  int uncaught_ = std::uncaught_exceptions();
  bool armed_ = true;
};

template <typename Cleanup>
class TKestrinOnFailure {
 public:
  explicit TKestrinOnFailure(Cleanup cleanup) : cleanup_(std::move(cleanup)) {}
  TKestrinOnFailure(const TKestrinOnFailure&) = delete;
  TKestrinOnFailure& operator=(const TKestrinOnFailure&) = delete;
  ~TKestrinOnFailure() {
    if (std::uncaught_exceptions() == uncaught_) return;
    try {
      cleanup_();
    } catch (...) {
      // The error leaving the scope is the one to report.
    }
  }

 private:
  Cleanup cleanup_;
  int uncaught_ = std::uncaught_exceptions();
};

}  // namespace kestrin
