// Test helper: runs a callable and hands back what the AppError it threw
// carries; nothing when it returned.
#pragma once

#include <optional>

#include "app/Messages.h"

namespace zemlato::testing {

template <typename F>
std::optional<Message> FailureOf(F f) {
  try {
    f();
  } catch (const AppError& error) {
    return error.Content();
  }
  return std::nullopt;
}

}  // namespace zemlato::testing
