// Records held at the size of what they contain: packing gives back every
// byte of a record buffer; a memory table whose records change size through
// updates reads back and saves exactly what was written; a large table
// takes the room of its text, not of its declared widths; and a table that
// runs out of memory refuses the record without losing any other.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "db/storage/records/KestrinPackedRecords.h"
#include "db/storage/tables/KestrinScopeGuard.h"
#include "db/values/KestrinMemory.h"
#include "tests/db/storage/tables/test_table_file_fixture.h"

namespace kestrin {
namespace {

using table_file_test::TFileTable;

std::vector<uint8_t> RoundTrip(const std::vector<uint8_t>& record, size_t* packedSize = nullptr) {
  const auto size = static_cast<int32_t>(record.size());
  std::vector<uint8_t> packed(MaxPackedSize(size));
  size_t used = PackRecord(record.data(), size, packed.data());
  EXPECT_LE(used, packed.size());
  if (packedSize) *packedSize = used;
  std::vector<uint8_t> back(record.size(), 0xAB);
  UnpackRecord(packed.data(), size, back.data());
  return back;
}

TEST(PackedRecords, UnpackingGivesBackEveryByte) {
  auto bytes = [](std::initializer_list<int> values) { return std::vector<uint8_t>(values.begin(), values.end()); };
  const std::vector<std::vector<uint8_t>> cases = {
      bytes({0}),
      bytes({7}),
      std::vector<uint8_t>(9, 0),
      std::vector<uint8_t>(300, 0xFF),
      bytes({1, 0, 0, 0, 0, 0, 0, 0, 2}),     // a zero run one short of being left out
      bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 2}),  // and one just long enough
      bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5}),
      bytes({5, 0, 0}),                        // a short run that ends the record
  };
  for (const auto& record : cases) EXPECT_EQ(RoundTrip(record), record);
  // Random records: stretches of text, of zeros of every length, of bytes.
  std::mt19937 random(11);
  for (int n = 0; n < 2000; ++n) {
    std::vector<uint8_t> record;
    const size_t size = 1 + random() % 3000;
    while (record.size() < size) {
      size_t run = 1 + random() % (random() % 4 == 0 ? 400 : 12);
      uint8_t kind = random() % 3;
      for (size_t i = 0; i < run && record.size() < size; ++i)
        record.push_back(kind == 0 ? 0 : static_cast<uint8_t>(kind == 1 ? 'a' + random() % 26 : random()));
    }
    ASSERT_EQ(RoundTrip(record), record) << "record " << n;
  }
}

TEST(PackedRecords, ATextTakesTheRoomOfItsCharacters) {
  // Null flags, an integer, then "Naruto" in a field of 2,000 characters.
  std::vector<uint8_t> record(1 + 4 + 2001, 0);
  record[1] = 42;
  std::memcpy(record.data() + 5, "Naruto", 6);
  size_t packed = 0;
  EXPECT_EQ(RoundTrip(record, &packed), record);
  EXPECT_LE(packed, 16u);
}

// Every declared type with text fields 700 characters wide.  The table is
// changed at random (inserts, updates that give the text fields new values
// of other lengths, updates that shorten a text in place so that the old
// characters stay behind its terminator, null and empty text, deletes),
// and after each step the table must hold exactly what was written.
TEST(MemoryRecords, TextGrowingAndShrinkingThroughUpdatesReadsBackByteForByte) {
  TFileTable table = table_file_test::EveryType(700);
  const int32_t wide = table.FieldNo("F4");
  std::map<int32_t, std::string> expected;
  auto snapshot = [&] {
    std::vector<std::string> records;
    for (const auto& [slot, description] : expected) records.push_back(std::to_string(slot) + ":" + description);
    return records;
  };
  std::mt19937 random(23);
  std::vector<int32_t> live;
  for (int step = 0; step < 400; ++step) {
    int action = live.size() < 5 ? 0 : static_cast<int>(random() % 4);
    if (action == 0) {
      table.FillRandom(random, step, 600);
      table.Insert();
      const TKestrinRecordID id = table.cursor.RecordID;
      live.push_back(id.PageNo);
      table.Edit(id);
      expected[id.PageNo] = table.Description(table.buffer.data());
      continue;
    }
    const size_t pick = random() % live.size();
    const TKestrinRecordID id{live[pick], 0};
    if (action == 3) {
      ASSERT_TRUE(table.Delete(id));
      expected.erase(live[pick]);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(pick));
      continue;
    }
    if (action == 1) {
      // New values in every field.
      table.FillRandom(random, step, 600);
    } else {
      // The stored record with its texts cut short, or emptied (null).
      table.Edit(id);
      const size_t length = random() % 4 == 0 ? 0 : random() % 40;
      table.SetText("F2", std::string(length, 'z'));
      const std::u16string shorter(length / 2, u'\u0416');
      SetFieldData(wide, table.Fields(), shorter.empty() ? nullptr : shorter.c_str(), table.buffer.data());
      EXPECT_EQ(table.IsNull("F2"), length == 0);
    }
    table.cursor.RecordID = id;
    ASSERT_TRUE(table.table->UpdateRecord(table.cursor));
    expected[id.PageNo] = table.Description(table.buffer.data());
    if (step % 50 == 0) {
      ASSERT_EQ(table.Snapshot(), snapshot()) << "step " << step;
    }
  }
  ASSERT_EQ(table.Snapshot(), snapshot());

  // The table file holds the records as written; loading and saving it
  // again gives the same bytes.
  std::vector<uint8_t> file = table_file_test::SaveToBytes(table, acaNone, 0);
  TFileTable loaded = table_file_test::EveryType(700);
  table_file_test::LoadFromBytes(loaded, file);
  EXPECT_EQ(loaded.Snapshot(), snapshot());
  EXPECT_EQ(table_file_test::SaveToBytes(loaded, acaNone, 0), file);
}

// Text fields as wide as a table file allows a record to be.
TFileTable Widest() {
  return TFileTable({{"ID", aftInteger}, {"NAME", aftString, 8 << 20}, {"WIDE", aftWideString, 4 << 20}}, {});
}

TEST(MemoryRecords, WidestFieldsFullEmptyAndShortReadBack) {
  TFileTable table = Widest();
  const std::string full((8 << 20), 'w');
  const std::u16string fullWide((4 << 20), u'\u0424');
  struct Case {
    std::string name;
    std::u16string wide;
  } cases[] = {{full, fullWide}, {"", u""}, {"short", u"\u0416"}, {full.substr(1), fullWide.substr(3)}};
  std::vector<std::string> written;
  for (const Case& c : cases) {
    table.Clear();
    table.SetInt("ID", static_cast<int32_t>(written.size()));
    table.SetText("NAME", c.name);
    table.SetWide("WIDE", c.wide);
    written.push_back(table.Description(table.buffer.data()));
    table.Insert();
  }
  // The short record grows to full width and the full one shrinks.
  for (auto [slot, from] : {std::pair{2, 0}, std::pair{0, 1}}) {
    table.Clear();
    table.SetInt("ID", slot);
    table.SetText("NAME", cases[from].name);
    table.SetWide("WIDE", cases[from].wide);
    table.cursor.RecordID = {slot, 0};
    ASSERT_TRUE(table.table->UpdateRecord(table.cursor));
    written[slot] = table.Description(table.buffer.data());
  }
  std::vector<std::string> expected;
  for (size_t slot = 0; slot < written.size(); ++slot) expected.push_back(std::to_string(slot) + ":" + written[slot]);
  EXPECT_EQ(table.Snapshot(), expected);
}

TEST(MemoryRecords, RunningOutOfMemoryRefusesTheRecordAndKeepsTheRest) {
  TFileTable table = Widest();
  const std::string full((8 << 20), 'm');
  auto insert = [&](int32_t number, const std::string& name) {
    table.Clear();
    table.SetInt("ID", number);
    table.SetText("NAME", name);
    return table.table->InsertRecord(table.cursor);
  };
  ASSERT_TRUE(insert(0, "short"));
  // Room for a few full records, whatever else the process holds.
  MemoryManager.SetLimit(MemoryManager.AllocatedSize() + (int64_t{100} << 20));
  TKestrinOnExit noLimit([] { MemoryManager.SetLimit(0); });
  int32_t stored = 1;
  while (insert(stored, full)) ASSERT_LT(++stored, 100) << "the limit was never reached";
  EXPECT_GE(stored, 3);
  EXPECT_EQ(table.table->InternalGetRecordCount(), stored);
  // Growing the short record to full width does not fit either.
  table.Edit({0, 0});
  table.SetText("NAME", full);
  EXPECT_FALSE(table.table->UpdateRecord(table.cursor));

  // Every record is as it was written.
  for (int32_t slot = 0; slot < stored; ++slot) {
    table.Edit({slot, 0});
    EXPECT_EQ(table.Int("ID"), slot);
    const char* name = reinterpret_cast<const char*>(table.buffer.data() + table.Field("NAME")->MemoryOffset);
    EXPECT_EQ(std::string(name), slot == 0 ? std::string("short") : full) << "slot " << slot;
  }
  // Without the limit the table takes records again.
  MemoryManager.SetLimit(0);
  EXPECT_TRUE(insert(stored, full));
}

TEST(MemoryRecords, AMillionRowsTakeTheRoomOfTheirText) {
  storage_test::TTestTable table({{"ID", aftInteger}, {"NAME", aftString, 200}}, {});
  constexpr int32_t kRows = 1000000;
  for (int32_t i = 0; i < kRows; ++i) {
    table.Clear();
    table.SetInt("ID", i);
    table.SetText("NAME", "title " + std::to_string(i));
    ASSERT_TRUE(table.table->InsertRecord(table.cursor));
  }
  auto* records = static_cast<TKestrinMemoryRecordManager*>(table.table->RecordManager());
  EXPECT_EQ(records->GetRecordCount(), kRows);
  // At full width the rows would take 206 MB.
  EXPECT_LT(records->AllocatedBytes(), int64_t{kRows} * 40);
  for (int32_t slot : {0, 1, 4095, 654321, kRows - 1}) {
    table.Edit({slot, 0});
    EXPECT_EQ(table.Int("ID"), slot);
    EXPECT_EQ(table.Text("NAME"), "title " + std::to_string(slot));
  }
  // Deleting most rows gives their room back.
  for (int32_t slot = 0; slot < kRows; ++slot) {
    if (slot % 10 != 0) ASSERT_TRUE(table.Delete({slot, 0}));
  }
  EXPECT_LT(records->AllocatedBytes(), int64_t{kRows} * 12);
  table.Edit({654320, 0});
  EXPECT_EQ(table.Text("NAME"), "title 654320");
}

}  // namespace
}  // namespace kestrin
