// Test helper: runs a callable that must raise the engine exception with a
// given native code, and hands back its message for further checks.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "db/values/KestrinException.h"

namespace kestrin {

template <typename F>
std::string EngineError(int32_t code, F f) {
  try {
    f();
  } catch (const EKestrinException& e) {
    EXPECT_EQ(e.NativeError(), code) << e.what();
    return e.what();
  }
  ADD_FAILURE() << "no engine error " << code;
  return {};
}

}  // namespace kestrin
