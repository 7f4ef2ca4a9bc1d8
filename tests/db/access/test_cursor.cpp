// The local cursor over memory and temporary tables: opening, the record
// buffer and its bookmark, posting outcomes, projections, restrictions,
// searches and blob values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/access/KestrinEngineSession.h"
#include "db/access/KestrinLocalCursor.h"
#include "db/storage/records/KestrinRecordBuffer.h"
#include "db/values/KestrinVariant.h"
#include "test_engine_tables.h"
#include "tests/support/EngineError.h"

namespace kestrin {
namespace {

// A table "K" integer (primary key "PK"), "T" string(20), "B" memo,
// opened through a cursor of a session on "MEMORY".
class CursorTest : public ::testing::Test {
 protected:
  // Each test connects a "MEMORY" session and names its table after the test, so tables from
  // different tests never share a name.
  void SetUp() override {
    session.DatabaseName = "MEMORY";
    session.SetConnected(true);
    name = std::string("Cursor_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    AddField("K", aftInteger, 0);
    AddField("T", aftString, 20);
    AddField("B", aftMemo, 0);
    // Adds the primary key "PK" on field K to the index and constraint definitions before the
    // table is opened with them.
    access_test::AddPrimaryKeyOnK(indexes, constraints);
    Open(cursor);
    // The cursor writes and reads records through the buffer that RecordBuffer points at. The
    // buffer must therefore stay alive, and unmoved, as long as the cursor uses it.
    buffer = cursor.AllocateRecordBuffer();
    cursor.RecordBuffer = buffer.data();
  }
  void TearDown() override {
    cursor.CloseTable();
    TKestrinLocalCursor dropper;
    dropper.Session = &session;
    dropper.TableName = name;
    // DeleteTable raises when the table is already gone, and TearDown swallows that.
    try {
      dropper.DeleteTable();
    } catch (const EKestrinException&) {
      // Tests that delete or rename the table leave nothing to drop.
    }
  }
  void AddField(const std::string& field, TKestrinAdvancedFieldType type, int32_t size) {
    // Appends a field definition; its position gives the field number that SetFieldValue and
    // GetFieldValue use (K 0, T 1, B 2).
    TKestrinFieldDef* def = fields.InternalAddCreated();
    def->Name = field;
    def->SetFieldDefDataType(type, size);
  }
  void Open(TKestrinLocalCursor& c) {
    c.Session = &session;
    c.TableName = name;
    c.OpenTableByFieldDefs(fields, indexes, constraints);
  }
  // Inserts (k, t); a refused row raises.
  void Insert(int32_t k, const std::string& t) {
    // Initialises the shared buffer as a new record with every field null, so B stays null unless
    // it is set later.
    cursor.InternalInitRecord(buffer.data(), true);
    TKestrinVariant key, text;
    key.SetDataAsSignedInt32(k);
    text.SetDataAsString(t);
    cursor.SetFieldValue(key, 0);
    cursor.SetFieldValue(text, 1);
    // InternalPost(true) posts as an insert; InternalPost(false), used after InternalEdit, posts
    // an update.
    cursor.InternalPost(true);
  }
  // The "K" values of the visible records in the cursor's order.
  std::vector<int32_t> Keys() {
    std::vector<int32_t> keys;
    cursor.InternalFirst();
    // Starting from InternalFirst, each grmNext call loads the next visible record into the buffer
    // until the result is no longer grrOK. A null K shows as -1.
    while (cursor.GetRecordBuffer(grmNext) == grrOK) {
      TKestrinVariant value;
      cursor.GetFieldValue(value, 0);
      keys.push_back(value.GetIsNull() ? -1 : value.GetDataAsSignedInt32());
    }
    return keys;
  }

  TKestrinLocalSession session;
  std::string name;
  TKestrinFieldDefs fields;
  TKestrinIndexDefs indexes;
  TKestrinConstraintDefs constraints;
  TKestrinLocalCursor cursor;
  std::vector<uint8_t> buffer;
};

TEST_F(CursorTest, RecordBufferEndsWithRecordIdAndBookmarkFlag) {
  // The record buffer carries seven bytes past the record data and the key buffer six.
  EXPECT_EQ(cursor.RecordBufferSize(), cursor.RecordDataSize() + 7);
  EXPECT_EQ(cursor.KeyBufferSize(), cursor.RecordDataSize() + 6);
  cursor.InternalInitRecord(buffer.data(), true);
  // Initialising with true marks each of the three fields null.
  for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(CheckNullFlag(buffer.data(), i));
  // A freshly initialised buffer already carries bookmark flag 3.
  EXPECT_EQ(cursor.GetBookmarkFlag(buffer.data()), 3);
  Insert(7, "seven");
  // The posted record's id goes into the bookmark with the inserted flag.
  EXPECT_EQ(cursor.GetBookmarkRecordID(buffer.data()), cursor.RecordID);
  EXPECT_EQ(cursor.GetBookmarkFlag(buffer.data()), 3);
  cursor.InternalFirst();
  ASSERT_EQ(cursor.GetRecordBuffer(grmNext), grrOK);
  // A record read back from the table carries flag 0 instead.
  EXPECT_EQ(cursor.GetBookmarkFlag(buffer.data()), 0);
}

TEST_F(CursorTest, OpeningAMissingTableOutsideMemoryFails) {
  TKestrinLocalCursor other;
  other.Session = &session;
  other.TableName = "NoSuchTable";
  other.InMemory = false;
  // With InMemory off the table must already exist. The open raises 10028 and the cursor stays
  // closed.
  std::string message = EngineError(10028, [&] { other.OpenTableByFieldDefs(fields, indexes, constraints); });
  EXPECT_EQ(message, "Table not found, table name = NoSuchTable - Native error: 10028");
  EXPECT_FALSE(other.IsOpen());
}

TEST_F(CursorTest, DuplicatePrimaryKeyRaisesTheConstraintsErrorAndWritesNothing) {
  Insert(1, "one");
  // The refused second insert with K = 1 names the constraint, and the record count stays at 1.
  EXPECT_EQ(EngineError(30319, [&] { Insert(1, "again"); }),
            "Primary Key constraint 'PK' violated. Duplicate found. - Native error: 30319");
  EXPECT_EQ(cursor.GetRecordCount(), 1);
}

TEST_F(CursorTest, EditPostDeleteAndNavigationInIndexOrder) {
  for (int32_t k : {5, 3, 9, 1}) Insert(k, "x");
  // Without a current index, records come back in insertion order; selecting "PK" sorts them
  // ascending.
  EXPECT_EQ(Keys(), (std::vector<int32_t>{5, 3, 9, 1}));
  cursor.SetIndexName("PK");
  EXPECT_EQ(Keys(), (std::vector<int32_t>{1, 3, 5, 9}));
  EXPECT_EQ(EngineError(10325, [&] { cursor.SetIndexName("Nope"); }),
            "Cannot find index Nope - Native error: 10325");

  // Update 3 to 4, keeping the index order right.
  cursor.InternalFirst();
  // Two grmNext steps from InternalFirst land on the second record in "PK" order (key 3), and
  // GetRecNo counts from 1.
  cursor.GetRecordBuffer(grmNext);
  cursor.GetRecordBuffer(grmNext);
  EXPECT_EQ(cursor.GetRecNo(), 2);
  cursor.InternalEdit();
  TKestrinVariant four;
  four.SetDataAsSignedInt32(4);
  cursor.SetFieldValue(four, 0);
  cursor.InternalPost(false);
  EXPECT_EQ(Keys(), (std::vector<int32_t>{1, 4, 5, 9}));

  // Delete 5: the cursor stands on 9 afterwards.
  cursor.InternalFirst();
  // Three steps reach key 5, the third record of 1, 4, 5, 9.
  for (int i = 0; i < 3; ++i) cursor.GetRecordBuffer(grmNext);
  cursor.InternalDelete();
  ASSERT_EQ(cursor.GetRecordBuffer(grmCurrent), grrOK);
  TKestrinVariant value;
  cursor.GetFieldValue(value, 0);
  EXPECT_EQ(value.GetDataAsSignedInt32(), 9);
  EXPECT_EQ(Keys(), (std::vector<int32_t>{1, 4, 9}));
  EXPECT_EQ(cursor.GetRecordCount(), 3);
  // Record number 2 in "PK" order is key 4, now that 5 is gone.
  cursor.SetRecNo(2);
  cursor.GetRecordBuffer(grmCurrent);
  cursor.GetFieldValue(value, 0);
  EXPECT_EQ(value.GetDataAsSignedInt32(), 4);
}

TEST_F(CursorTest, FiltersRangesLocateAndFindKey) {
  for (int32_t k = 1; k <= 6; ++k) Insert(k, k % 2 ? "odd" : "even");
  // Only records whose T is 'odd' stay visible, and the record count follows the filter.
  cursor.ActivateFilters("T = 'odd'", false, true);
  EXPECT_EQ(Keys(), (std::vector<int32_t>{1, 3, 5}));
  EXPECT_EQ(cursor.GetRecordCount(), 3);
  cursor.DeactivateFilters();
  EXPECT_EQ(cursor.GetRecordCount(), 6);
  // A filter text that fails to parse raises 30064 and leaves no filter installed.
  EngineError(30064, [&] { cursor.ActivateFilters("T = 'odd' garbage", false, true); });
  EXPECT_EQ(cursor.Filter, nullptr);

  cursor.SetIndexName("PK");
  std::vector<uint8_t> start(cursor.RecordBufferSize()), end(cursor.RecordBufferSize());
  // Both range buffers are initialised as key buffers, and each then gets its K value written into
  // it.
  cursor.InternalInitKeyBuffer(start.data());
  cursor.InternalInitKeyBuffer(end.data());
  TKestrinVariant two, four;
  two.SetDataAsSignedInt32(2);
  four.SetDataAsSignedInt32(4);
  cursor.SetFieldValue(two, 0, true, start.data());
  cursor.SetFieldValue(four, 0, true, end.data());
  // With these flags the start key 2 is kept and the end key 4 is left out, which gives 2 and 3.
  cursor.ApplyRange(start.data(), end.data(), false, true, 1, 1);
  EXPECT_EQ(Keys(), (std::vector<int32_t>{2, 3}));
  cursor.ResetRange();

  TKestrinVariant five, missing;
  five.SetDataAsSignedInt32(5);
  missing.SetDataAsSignedInt32(50);
  ASSERT_TRUE(cursor.Locate("K", {&five}, false, false));
  TKestrinVariant value;
  cursor.GetFieldValue(value, 0);
  EXPECT_EQ(value.GetDataAsSignedInt32(), 5);
  TKestrinCursorPosition at = cursor.Position();
  EXPECT_FALSE(cursor.Locate("K", {&missing}, false, false));
  // A failed Locate for 50 leaves the cursor on the record with key 5.
  EXPECT_EQ(cursor.Position().RecordID, at.RecordID);

  // FindKey takes its key from the cursor's own KeyBuffer, filled here with 4. KeyColumnCount is
  // set to 1, and scEqual then lands on record 4.
  cursor.KeyBuffer.assign(cursor.RecordBufferSize(), 0);
  cursor.InternalInitKeyBuffer(cursor.KeyBuffer.data());
  cursor.SetFieldValue(four, 0, true, cursor.KeyBuffer.data());
  cursor.KeyColumnCount = 1;
  ASSERT_TRUE(cursor.FindKey(scEqual));
  cursor.GetRecordBuffer(grmCurrent);
  cursor.GetFieldValue(value, 0);
  EXPECT_EQ(value.GetDataAsSignedInt32(), 4);
  // This cursor refuses ApplyDistinct with 11393.
  EXPECT_EQ(EngineError(11393, [&] { cursor.ApplyDistinct(1); }),
            "Error - operation is not supported - Native error: 11393");
}

TEST_F(CursorTest, ProjectionMapsVisibleToTableFields) {
  Insert(8, "eight");
  // Visible field 0 is "T" under the name "Text", and visible field 1 is "K".
  cursor.ApplyProjection({"T", "K"}, {"Text", ""});
  EXPECT_EQ(cursor.VisibleFieldDefs.GetFieldDef(0)->Name, "Text");
  cursor.InternalFirst();
  ASSERT_EQ(cursor.GetRecordBuffer(grmNext), grrOK);
  TKestrinVariant value;
  cursor.GetFieldValue(value, 0);
  EXPECT_EQ(value.GetDataAsString(), "eight");
  cursor.GetFieldValue(value, 1);
  EXPECT_EQ(value.GetDataAsSignedInt32(), 8);
  // Index 2 lies past the two projected fields and raises 10317; index 3 with the flag set raises
  // 10737. More names than fields raises 10321, an empty projection 10322, and an unknown field
  // 10323.
  EngineError(10317, [&] { cursor.GetFieldValue(value, 2); });
  EngineError(10737, [&] { cursor.GetFieldValue(value, 3, true); });
  EngineError(10321, [&] { cursor.ApplyProjection({"T"}, {"a", "b"}); });
  EngineError(10322, [&] { cursor.ApplyProjection({}, {}); });
  EXPECT_EQ(EngineError(10323, [&] { cursor.ApplyProjection({"Nope"}, {}); }),
            "Cannot find field Nope - Native error: 10323");
}

TEST_F(CursorTest, BlobValuesRoundTripAndNullBlobReadsNull) {
  cursor.InternalInitRecord(buffer.data(), true);
  TKestrinVariant key, memo, value;
  key.SetDataAsSignedInt32(1);
  cursor.SetFieldValue(key, 0);
  cursor.InternalPost(true);
  cursor.GetFieldValue(value, 2);
  // B was never set on the inserted record, so it reads back as null.
  EXPECT_TRUE(value.GetIsNull());

  // A 5000-character memo is written by an edit and read back whole after moving to the first
  // record again.
  std::string long_text(5000, 'z');
  cursor.InternalFirst();
  ASSERT_EQ(cursor.GetRecordBuffer(grmNext), grrOK);
  cursor.InternalEdit();
  memo.SetDataAsString(long_text);
  cursor.SetFieldValue(memo, 2);
  cursor.InternalPost(false);
  cursor.InternalFirst();
  ASSERT_EQ(cursor.GetRecordBuffer(grmNext), grrOK);
  cursor.GetFieldValue(value, 2);
  EXPECT_EQ(value.GetDataAsString(), long_text);
}

TEST_F(CursorTest, BlobStreamsWriteOnCloseAndRefuseSecondWriters) {
  cursor.InternalInitRecord(buffer.data(), true);
  TKestrinVariant key, value;
  key.SetDataAsSignedInt32(1);
  cursor.SetFieldValue(key, 0);
  TKestrinLocalBLOBStream& writer = cursor.InternalCreateBlobStream(2, bomWrite);
  writer.Write("streamed", 8);
  // While the write stream on field 2 is open, a second stream on the same field is refused. Field
  // 7 does not exist, and asking for it raises 10110.
  EXPECT_EQ(EngineError(10115, [&] { cursor.InternalCreateBlobStream(2, bomReadWrite); }),
            "BLOB field already opened. FieldNo = 2, FieldName = B - Native error: 10115");
  EngineError(10110, [&] { cursor.InternalCreateBlobStream(7, bomRead); });
  // Closing the stream leaves no blob streams open, and the insert posted next keeps "streamed" in
  // B.
  cursor.InternalCloseBLOB(2);
  EXPECT_EQ(cursor.BLOBStreamCount(), 0);
  cursor.InternalPost(true);
  cursor.InternalFirst();
  ASSERT_EQ(cursor.GetRecordBuffer(grmNext), grrOK);
  TKestrinLocalBLOBStream& reader = cursor.InternalCreateBlobStream(2, bomRead);
  char text[9] = {};
  EXPECT_EQ(reader.Read(text, 8), 8);
  EXPECT_STREQ(text, "streamed");
  // A read-mode stream refuses Write with 10115 and SetSize with 10116. ClearBLOBStreams drops it.
  EngineError(10115, [&] { reader.Write("x", 1); });
  EngineError(10116, [&] { reader.SetSize(0); });
  cursor.ClearBLOBStreams(false);
  EXPECT_EQ(cursor.BLOBStreamCount(), 0);
}

TEST_F(CursorTest, StructuralOperations) {
  Insert(1, "a");
  // Emptying while another cursor has the table open is refused.
  TKestrinLocalCursor worker;
  worker.Session = &session;
  worker.TableName = name;
  // The worker has no table open, and its EmptyTable is refused while the test's cursor holds the
  // table open.
  EngineError(10072, [&] { worker.EmptyTable(); });
  cursor.EmptyTable();  // closes itself first
  Open(cursor);
  EXPECT_EQ(cursor.GetRecordCount(), 0);
  // After the rename the old name no longer exists, so the worker's DeleteTable raises 10027. The
  // table is renamed back so that TearDown can drop it.
  cursor.RenameTable(name + "_2");
  EXPECT_EQ(EngineError(10027, [&] { worker.DeleteTable(); }),
            "Table not found, table name = " + name + " - Native error: 10027");
  cursor.RenameTable(name);
  // CreateTable over an existing table gives an empty table again.
  Open(cursor);
  Insert(2, "b");
  // The cursor has to be opened again after CreateTable.
  cursor.CreateTable(fields, indexes, constraints);
  Open(cursor);
  EXPECT_EQ(cursor.GetRecordCount(), 0);
}

TEST(CursorTemporary, ChangesOnAQueryResultAreRefused) {
  TKestrinLocalSession session;
  session.DatabaseName = "TEMP";
  session.SetConnected(true);
  TKestrinFieldDefs fields;
  TKestrinFieldDef* def = fields.InternalAddCreated();
  def->Name = "K";
  def->SetFieldDefDataType(aftInteger, 0);
  TKestrinLocalCursor creator;
  creator.Session = &session;
  creator.TableName = "CursorResult";
  // Temporary is set on both the creating and the reading cursor, under a "TEMP" session.
  creator.Temporary = true;
  creator.CreateTable(fields, TKestrinIndexDefs{}, TKestrinConstraintDefs{});
  TKestrinLocalCursor cursor;
  cursor.Session = &session;
  cursor.TableName = "CursorResult";
  cursor.Temporary = true;
  cursor.OpenTableByFieldDefs(fields, TKestrinIndexDefs{}, TKestrinConstraintDefs{});
  std::vector<uint8_t> buffer = cursor.AllocateRecordBuffer();
  cursor.RecordBuffer = buffer.data();
  // Edit and delete raise with code 0; Cancel does not raise; DeleteVisibleRecords raises 30409.
  EXPECT_EQ(EngineError(0, [&] { cursor.InternalEdit(); }), "Cannot update record in temporary mode");
  EXPECT_EQ(EngineError(0, [&] { cursor.InternalDelete(); }), "Cannot delete record in temporary mode");
  EXPECT_NO_THROW(cursor.InternalCancel());
  EXPECT_EQ(EngineError(30409, [&] { cursor.DeleteVisibleRecords(); }),
            "Cannot delete record in temporary mode - Native error: 30409");
}

TEST_F(CursorTest, DroppingTheKeyOfTheWalkedIndexLeavesRecordOrder) {
  for (int32_t k : {3, 1, 2}) Insert(k, "t");
  cursor.SetIndexName("PK");
  // Dropping the constraint needs Exclusive; without it the call raises 11486.
  EngineError(11486, [&] { cursor.DeleteConstraint("PK", false); });
  cursor.Exclusive = true;
  cursor.DeleteConstraint("PK", false);
  // The walked index went with the constraint, so IndexID becomes -1 and records come back in
  // insertion order.
  EXPECT_EQ(cursor.IndexID, -1);
  EXPECT_EQ(Keys(), (std::vector<int32_t>{3, 1, 2}));
  // With the key gone, a second K = 1 is accepted.
  Insert(1, "again");
  TKestrinLocalCursor missing;
  missing.Session = &session;
  missing.TableName = name + "_Missing";
  missing.Exclusive = true;
  // On a table that does not exist, the same call with Exclusive raises 11484.
  EngineError(11484, [&] { missing.DeleteConstraint("PK", false); });
}

// The cursor's index operations: FindIndex by fields and flags, the
// refused FindOrCreateIndex, GetIndexDefs read afresh, DeleteAllIndexes.
TEST_F(CursorTest, FindsListsAndDeletesAllIndexes) {
  TKestrinIndexDef byText;
  byText.Name = "ByT";
  byText.SetColumnCount(1);
  byText.GetIndexColumn(0)->Name = "T";
  byText.GetIndexColumn(0)->Descending = true;
  cursor.AddIndex(byText);
  // A match needs the same fields, direction and options for each column. Asking for "T" ascending
  // finds nothing and gives an empty name.
  EXPECT_EQ(cursor.FindIndex({"K"}, {"ASC"}, {""}), "PK");
  EXPECT_EQ(cursor.FindIndex({"T"}, {"DESC"}, {"CASE"}), "ByT");
  EXPECT_EQ(cursor.FindIndex({"T"}, {"ASC"}, {"CASE"}), "");
  // FindOrCreateIndex raises 11394 rather than creating the missing index.
  EngineError(11394, [&] { cursor.FindOrCreateIndex({"T"}, {"ASC"}, {"CASE"}); });
  // Another cursor's change shows in the definitions read afresh.
  TKestrinLocalCursor other;
  Open(other);
  other.DeleteIndex("ByT");
  // The count is 1, not 2, because the definitions are read again after the other cursor dropped
  // "ByT".
  EXPECT_EQ(cursor.GetIndexDefs().GetCount(), 1);
  cursor.SetIndexName("PK");
  cursor.DeleteAllIndexes();
  EXPECT_EQ(cursor.GetIndexDefs().GetCount(), 0);
  // Deleting every index, the current one included, leaves IndexID at -1.
  EXPECT_EQ(cursor.IndexID, -1);
  // The primary key's constraint went with its index.
  Insert(1, "a");
  Insert(1, "b");
  TKestrinLocalCursor closed;
  closed.Session = &session;
  // A cursor with no table open and no table name raises 30408.
  EngineError(30408, [&] { closed.DeleteAllIndexes(); });
}

// A session inside a transaction: deleting and renaming tables outside
// memory is refused before anything is looked up.
TEST(CursorTransaction, StructuralChangesAreRefusedInsideATransaction) {
  class TInTransaction : public TKestrinLocalSession {
   public:
    // The session reports a transaction without starting one, and the cursor is never opened.
    bool GetInTransaction() const override { return true; }
  } session;
  TKestrinLocalCursor cursor;
  cursor.Session = &session;
  cursor.InMemory = false;
  cursor.TableName = "Stored";
  EngineError(10838, [&] { cursor.DeleteTable(); });
  EngineError(10839, [&] { cursor.RenameTable("Other"); });
  EngineError(11165, [&] { cursor.RenameField("A", "B"); });
}

}  // namespace
}  // namespace kestrin
