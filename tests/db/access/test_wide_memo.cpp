// Wide memo fields through the table component: 16-bit text written and
// read through BLOB streams, kept across a save and load of the table file,
// and the misuse that must raise and leave the table usable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/access/KestrinDataSetBlobStream.h"
#include "kestrin/KestrinQuery.h"
#include "kestrin/KestrinTable.h"
#include "tests/support/EngineError.h"
#include "tests/support/ScratchFolder.h"

namespace kestrin {
namespace {

class WideMemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A wide memo is declared in SQL; the component opens the table as it is.
    TKestrinQuery create;
    create.SetSQL("CREATE TABLE WideMemos (K INTEGER, M WIDEMEMO, S VARCHAR(10))");
    create.ExecSQL();
    table.SetTableName("WideMemos");
    table.Open();
  }
  void TearDown() override {
    table.Close();
    table.DeleteTable();
  }
  TKestrinField& Memo() { return table.FieldByName("M"); }

  TKestrinTable table;
};

TEST_F(WideMemoTest, TextRoundTripsThroughTheRecordAndTheTableFile) {
  std::u16string large;
  for (int i = 0; i < 3000; ++i) large += i % 2 ? u"ж" : u"語";
  const std::vector<std::u16string> texts = {u"Привет, мир", u"日本語のテキスト", u"", large, u"plain"};
  for (size_t i = 0; i < texts.size(); ++i) {
    table.Append();
    table.FieldByName("K").SetAsInteger(static_cast<int32_t>(i));
    table.SetWideMemo(Memo(), texts[i]);
    table.Post();
  }
  // A record whose memo was never set.
  table.Append();
  table.FieldByName("K").SetAsInteger(99);
  table.Post();

  auto expectTexts = [&] {
    table.First();
    for (const std::u16string& text : texts) {
      EXPECT_EQ(table.GetWideMemo(Memo()), text) << table.FieldByName("K").AsInteger();
      EXPECT_EQ(Memo().IsNull(), text.empty());
      table.Next();
    }
    EXPECT_EQ(table.FieldByName("K").AsInteger(), 99);
    EXPECT_EQ(table.GetWideMemo(Memo()), u"");
  };
  expectTexts();

  // The stored form is the characters and a 16-bit zero.
  table.First();
  {
    std::unique_ptr<TKestrinBlobStream> stream = table.CreateBlobStream(Memo(), bomRead);
    EXPECT_EQ(stream->GetSize(), 2 * static_cast<int64_t>(texts[0].size() + 1));
  }

  // An edit replaces the text; a cancelled one leaves it.
  table.Edit();
  table.SetWideMemo(Memo(), u"изменено");
  EXPECT_EQ(table.GetWideMemo(Memo()), u"изменено");
  table.Cancel();
  EXPECT_EQ(table.GetWideMemo(Memo()), texts[0]);

  zemlato::testing::ScratchFolder folder("wide-memo");
  const std::string file = (folder.Path() / "memos.ctb").string();
  table.Close();
  table.SaveTableToFile(file, caZLIB, 9, 0);
  table.EmptyTable();
  table.LoadTableFromFile(file);
  table.Open();
  expectTexts();
}

TEST_F(WideMemoTest, MisuseRaisesAndLeavesTheTableUsable) {
  table.Append();
  table.FieldByName("K").SetAsInteger(1);
  table.SetWideMemo(Memo(), u"один");
  table.Post();

  EXPECT_EQ(EngineError(0, [&] { table.GetWideMemo(table.FieldByName("S")); }),
            "Field S is not a wide memo field");
  EXPECT_EQ(EngineError(0, [&] { table.SetWideMemo(table.FieldByName("K"), u"x"); }),
            "Field K is not a wide memo field");
  EngineError(10111, [&] { table.SetWideMemo(Memo(), u"x"); });
  EngineError(10111, [&] { table.SetWideMemo(Memo(), u""); });
  EngineError(10111, [&] { table.CreateBlobStream(Memo(), bomReadWrite); });

  // A stream still open when the record is posted is dropped with it.
  table.Edit();
  std::unique_ptr<TKestrinBlobStream> stream = table.CreateBlobStream(Memo(), bomWrite);
  table.Post();
  char byte = 0;
  EngineError(10003, [&] { stream->Write(&byte, 1); });
  stream.reset();
  EXPECT_EQ(table.GetWideMemo(Memo()), u"один");

  table.Close();
  table.SetReadOnly(true);
  table.Open();
  EngineError(10107, [&] { table.SetWideMemo(Memo(), u"x"); });
  EXPECT_EQ(table.GetWideMemo(Memo()), u"один");
}

}  // namespace
}  // namespace kestrin
