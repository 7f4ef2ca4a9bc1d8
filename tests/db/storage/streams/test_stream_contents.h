// Reading a whole engine stream back for comparison; shared by the storage
// tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "db/storage/streams/KestrinStream.h"

namespace kestrin::storage_test {

// Every byte of `stream`, read from the start (the position is left at the
// end); a short read fails the test.
inline std::vector<uint8_t> ReadAll(TKestrinStream& stream) {
  std::vector<uint8_t> bytes(static_cast<size_t>(stream.GetSize()));
  stream.SetPosition(0);
  EXPECT_EQ(stream.Read(bytes.data(), static_cast<int64_t>(bytes.size())), static_cast<int64_t>(bytes.size()));
  return bytes;
}

}  // namespace kestrin::storage_test
