// Query parameter lists: lookup by name, deep copy, and the stream form
// with its coded failures.
#include <gtest/gtest.h>

#include "db/sql/KestrinSQLParams.h"
#include "db/storage/streams/KestrinStream.h"
#include "tests/support/EngineError.h"

namespace kestrin {
namespace {

// Fill builds three parameters in a fixed order: an integer, a text, and a third that gets a name
// but no value, so it stays null.
void Fill(TKestrinSQLParams& params) {
  TKestrinSQLParam* a = params.AddCreated();
  a->Name = "AID";
  a->SetDataAsSignedInt32(143);
  TKestrinSQLParam* b = params.AddCreated();
  b->Name = "Title";
  b->SetDataAsString("Seikai no Senki");
  params.AddCreated()->Name = "Empty";
}

void ExpectFilled(const TKestrinSQLParams& params) {
  ASSERT_EQ(params.GetCount(), 3);
  // Lookup by name ignores case: "aid" finds "AID" and "TITLE" finds "Title".
  EXPECT_EQ(params.GetParamByName("aid")->GetDataAsSignedInt32(), 143);
  EXPECT_EQ(params.GetParamByName("TITLE")->GetDataAsString(), "Seikai no Senki");
  EXPECT_TRUE(params.GetValue(2)->GetIsNull());
  EXPECT_EQ(params.GetValue(2)->Name, "Empty");
}

TEST(SQLParams, LookupCopyAndReplace) {
  TKestrinSQLParams params;
  Fill(params);
  ExpectFilled(params);
  EXPECT_EQ(params.GetParamByName("none"), nullptr);

  TKestrinSQLParams copy;
  // The extra entry in copy shows that Assign replaces what was there rather than appending, since
  // ExpectFilled then demands a count of exactly three.
  copy.AddCreated();
  copy.Assign(params);
  // Changing the source after Assign must not show through in copy, so Assign has to copy each
  // parameter, not share it.
  params.GetValue(0)->SetDataAsSignedInt32(1);
  ExpectFilled(copy);

  auto replacement = std::make_unique<TKestrinSQLParam>();
  replacement->Name = "New";
  // SetValue at index 1 takes ownership of the new parameter in place of "Title", so the old name
  // no longer resolves and the new one does.
  copy.SetValue(1, std::move(replacement));
  EXPECT_EQ(copy.GetParamByName("title"), nullptr);
  EXPECT_NE(copy.GetParamByName("new"), nullptr);
  copy.Clear();
  EXPECT_EQ(copy.GetCount(), 0);
}

TEST(SQLParams, StreamRoundTripAndShortReads) {
  TKestrinSQLParams params;
  Fill(params);
  TKestrinMemoryStream stream;
  params.SaveToStream(stream);
  const int64_t size = stream.GetSize();

  stream.SetPosition(0);
  TKestrinSQLParams loaded;
  loaded.LoadFromStream(stream);
  ExpectFilled(loaded);

  // Cut inside the first name, its length and the count (shortest last).
  struct Cut {
    int64_t size;
    int32_t code;
  } cuts[] = {{9, 11191}, {6, 11190}, {2, 11188}};
  for (const Cut& cut : cuts) {
    stream.SetSize(cut.size);
    stream.SetPosition(0);
    EngineError(cut.code, [&] { loaded.LoadFromStream(stream); });
    // Each failing load must leave loaded empty, even though it held three parameters from the
    // round trip just before.
    EXPECT_EQ(loaded.GetCount(), 0);
  }
  EXPECT_GT(size, 9);

  // A forged name length or count fails at the stream's end, without a huge
  // allocation.
  TKestrinMemoryStream forged;
  // A count of one is followed by a name length near the int32 maximum, with no name bytes after
  // it in the stream.
  int32_t header[2] = {1, 0x7FFFFFF0};
  forged.Write(header, sizeof header);
  forged.SetPosition(0);
  EngineError(11191, [&] { loaded.LoadFromStream(forged); });
  forged.SetPosition(0);
  forged.SetSize(0);
  // Only the first four bytes are written, so the stream holds a huge count and nothing after it.
  header[0] = 0x7FFFFFFF;
  forged.Write(header, 4);
  forged.SetPosition(0);
  EngineError(11190, [&] { loaded.LoadFromStream(forged); });
}

}  // namespace
}  // namespace kestrin
