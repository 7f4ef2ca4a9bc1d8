// The dataset layer over a vector of rows: walking with one and with several
// buffered records, changing records, bookmarks, notifications, field
// conversions, and misuse that must raise the plain error and leave the
// dataset usable.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "db/access/KestrinAccessEngine.h"
#include "db/access/KestrinDatabaseError.h"
#include "test_fake_dataset.h"

namespace kestrin::access_test {
namespace {

// A link that wants `rows` buffered records and counts what it hears.
class TCountingLink : public TKestrinDataLink {
 public:
  // The requested buffer count is what varies the dataset's window in the walk test.
  explicit TCountingLink(int32_t rows) { SetBufferCount(rows); }
  // The counters are public so tests read them directly, and each one is bumped by exactly one of
  // the overrides below.
  int32_t changes = 0, records = 0, scrolls = 0, actives = 0;

 protected:
  void ActiveChanged() override { ++actives; }
  void RecordChanged(TKestrinField*) override { ++records; }
  void DataSetChanged() override { ++changes; }
  void DataSetScrolled(int32_t) override { ++scrolls; }
};

// Each test gets a fresh TFakeDataSet, which starts closed and without rows.
class DataSetBase : public ::testing::Test {
 protected:
  // Row i gets ID i*10 and Name "row<i>", so Fill(3) gives IDs 10, 20 and 30, and the tests use
  // these values to tell where the cursor is.
  void Fill(int32_t n) {
    for (int32_t i = 1; i <= n; ++i) ds.AddRow(i * 10, "row" + std::to_string(i));
  }
  // Reads the current record's ID as an integer, and every position check in these tests goes
  // through it.
  int32_t Id() { return ds.FieldByName("ID").AsInteger(); }
  // IDs seen walking forward from First, then backward from Last.
  std::pair<std::vector<int32_t>, std::vector<int32_t>> Walk() {
    std::vector<int32_t> forward, backward;
    // The loops stop on Eof and on Bof, so forward ends after the last record and backward after
    // the first, and on an empty dataset both vectors stay empty.
    for (ds.First(); !ds.Eof(); ds.Next()) forward.push_back(Id());
    for (ds.Last(); !ds.Bof(); ds.Prior()) backward.push_back(Id());
    return {forward, backward};
  }

  TFakeDataSet ds;
};

// Runs f and returns the message of the EKestrinDatabaseError it raises, requiring native error 0,
// which marks a plain access-layer error rather than an engine error with a code. Any other
// exception type propagates and fails the test, and returning normally records a failure and
// yields an empty string.
std::string PlainError(const std::function<void()>& f) {
  try {
    f();
  } catch (const EKestrinDatabaseError& e) {
    EXPECT_EQ(e.NativeError(), 0);
    return e.what();
  }
  ADD_FAILURE() << "no plain database error";
  return {};
}

TEST_F(DataSetBase, WalksEveryRecordInBothDirectionsWhateverTheRingSize) {
  Fill(7);
  std::vector<int32_t> up{10, 20, 30, 40, 50, 60, 70}, down(up.rbegin(), up.rend());
  // Sizes 1, 2 and 3 are below the 7 rows, 7 equals them and 20 is above them; each pass opens
  // with a newly attached link and closes at the end, so the next size starts from a closed
  // dataset.
  for (int32_t rows : {1, 2, 3, 7, 20}) {
    TKestrinDataSource source(&ds);
    TCountingLink link(rows);
    link.SetDataSource(&source);
    ds.Open();
    auto [forward, backward] = Walk();
    EXPECT_EQ(forward, up) << rows;
    EXPECT_EQ(backward, down) << rows;
    // Zig-zag inside the window and across its edges.
    ds.First();
    // MoveBy returns how many records it actually moved, signed by direction.
    EXPECT_EQ(ds.MoveBy(4), 4);
    EXPECT_EQ(Id(), 50);
    EXPECT_EQ(ds.MoveBy(-3), -3);
    EXPECT_EQ(Id(), 20);
    // From record 2 (ID 20) only 5 records lie ahead, so MoveBy(100) returns 5 and sets Eof
    // without leaving the last record: the ID is still 70 and RecNo is 7.
    EXPECT_EQ(ds.MoveBy(100), 5);
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(Id(), 70);
    EXPECT_EQ(ds.RecNo(), 7);
    // RecNo counts from 1, so SetRecNo(3) lands on ID 30.
    ds.SetRecNo(3);
    EXPECT_EQ(Id(), 30);
    ds.Close();
  }
}

TEST_F(DataSetBase, EmptyDatasetIsAtBothEnds) {
  {
    // Constructing a dataset registers it in the engine's DataSets list, so the count rises by one
    // and a snapshot also holds the fixture's ds.
    int32_t before = KestrinAccess().DataSets.Count();
    TFakeDataSet another;
    EXPECT_EQ(KestrinAccess().DataSets.Count(), before + 1);
    auto all = KestrinAccess().DataSets.Snapshot();
    EXPECT_NE(std::find(all.begin(), all.end(), &ds), all.end());
  }
  ds.Open();
  EXPECT_TRUE(ds.Eof());
  EXPECT_TRUE(ds.Bof());
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_EQ(ds.RecordCount(), 0);
  // With no current record RecNo reports -1 and fields read as null.
  EXPECT_EQ(ds.RecNo(), -1);
  EXPECT_TRUE(ds.FieldByName("ID").IsNull());
  // Next on an empty dataset stays at Eof and does not raise.
  ds.Next();
  EXPECT_TRUE(ds.Eof());
}

TEST_F(DataSetBase, InsertAppendEditPostCancelDelete) {
  Fill(3);
  TKestrinDataSource source(&ds);
  TCountingLink link(3);
  link.SetDataSource(&source);
  ds.Open();
  ds.Next();  // on 20
  // Insert puts the new record before the current one (20), so once posted it sits between 10 and
  // 20 and becomes current.
  ds.Insert();
  EXPECT_EQ(ds.State(), dsInsert);
  EXPECT_TRUE(ds.FieldByName("ID").IsNull());
  // The unposted record has no position yet, so RecNo gives -1 as on an empty dataset.
  EXPECT_EQ(ds.RecNo(), -1);
  ds.FieldByName("ID").SetAsInteger(15);
  ds.Post();
  EXPECT_EQ(ds.State(), dsBrowse);
  EXPECT_EQ(Id(), 15);
  EXPECT_EQ(ds.Values(), (std::vector<int32_t>{10, 15, 20, 30}));

  // Append adds at the end whatever record is current.
  ds.Append();
  ds.FieldByName("ID").SetAsInteger(40);
  ds.Post();
  EXPECT_EQ(Id(), 40);
  EXPECT_EQ(ds.Values(), (std::vector<int32_t>{10, 15, 20, 30, 40}));

  ds.First();
  ds.Edit();
  // The text "11" is converted for the integer field, and Modified turns true once a field is set.
  ds.FieldByName("ID").SetAsString("11");
  EXPECT_TRUE(ds.Modified());
  ds.Post();
  EXPECT_EQ(ds.Values()[0], 11);

  ds.Edit();
  ds.FieldByName("ID").SetAsInteger(99);
  ds.Cancel();
  EXPECT_EQ(Id(), 11);
  // An insert that is cancelled leaves the count at 5 and returns to the record that was current,
  // 11.
  ds.Insert();
  ds.Cancel();
  EXPECT_EQ(ds.RecordCount(), 5);
  EXPECT_EQ(Id(), 11);

  ds.Next();
  ds.Delete();  // 15 goes, 20 becomes current
  EXPECT_EQ(Id(), 20);
  ds.Last();
  ds.Delete();  // the last goes, the one before becomes current
  EXPECT_EQ(Id(), 30);
  EXPECT_EQ(ds.Values(), (std::vector<int32_t>{11, 20, 30}));
  auto [forward, backward] = Walk();
  EXPECT_EQ(forward, (std::vector<int32_t>{11, 20, 30}));

  // Leaving an unchanged insert by moving cancels it; a changed one posts.
  ds.Insert();
  ds.Next();
  EXPECT_EQ(ds.RecordCount(), 3);
  ds.Append();
  ds.FieldByName("ID").SetAsInteger(50);
  ds.First();
  // Values() reads the stored rows, so 50 at the end shows that moving away posted the changed
  // append.
  EXPECT_EQ(ds.Values().back(), 50);
  // Closing while editing cancels.
  ds.Edit();
  ds.FieldByName("ID").SetAsInteger(1);
  ds.Close();
  EXPECT_EQ(ds.Values()[0], 11);
}

// An edit that fails is heard by OnEditError, which raises it, gives the
// edit up quietly, or retries it.
TEST_F(DataSetBase, EditErrorsFailAbortOrRetry) {
  Fill(2);
  ds.Open();
  std::vector<TKestrinDataAction> answers;
  int heard = 0;
  // The handler runs once per failed attempt and answers from answers[heard], so heard counts
  // attempts across all three scenarios; the expected text shows the failure is an engine error
  // with native code 30412.
  ds.OnEditError = [&](TKestrinDataSetBase&, const std::exception& error, TKestrinDataAction& action) {
    EXPECT_STREQ(error.what(), "Cannot update record in temporary mode - Native error: 30412");
    action = answers[static_cast<size_t>(heard++)];
  };
  // editFailures makes that many following Edit attempts fail, and the daFail answer reraises, so
  // Edit throws and the state stays dsBrowse.
  ds.editFailures = 1;
  answers = {daFail};
  EXPECT_THROW(ds.Edit(), EKestrinException);
  EXPECT_EQ(ds.State(), dsBrowse);
  ds.editFailures = 1;
  // heard is already 1, so this failure reads answers[1], daAbort, and Edit returns without
  // raising while the state stays dsBrowse.
  answers = {daFail, daAbort};
  ds.Edit();
  EXPECT_EQ(ds.State(), dsBrowse);
  ds.editFailures = 2;
  // heard is 2, so both failures read daRetry (answers[2] and answers[3]) and the third attempt
  // succeeds, leaving dsEdit and heard at 4.
  answers = {daFail, daAbort, daRetry, daRetry};
  ds.Edit();
  EXPECT_EQ(ds.State(), dsEdit);
  EXPECT_EQ(heard, 4);
  ds.Cancel();
}

TEST_F(DataSetBase, EditOnEmptyDatasetInserts) {
  ds.Open();
  // Edit with no current record switches to insert; ID stays null below because only Name is set.
  ds.Edit();
  EXPECT_EQ(ds.State(), dsInsert);
  ds.FieldByName("Name").SetAsString("first");
  ds.Post();
  EXPECT_EQ(ds.FieldByName("Name").AsString(), "first");
  EXPECT_TRUE(ds.FieldByName("ID").IsNull());
}

TEST_F(DataSetBase, BookmarksFindTheirRecordAndCompareInOrder) {
  Fill(6);
  ds.Open();
  // MoveBy(2) from the first record lands on the third, ID 30.
  ds.MoveBy(2);
  TKestrinBookmark third = ds.GetBookmark();
  ds.Last();
  TKestrinBookmark last = ds.GetBookmark();
  ds.GotoBookmark(third);
  EXPECT_EQ(Id(), 30);
  EXPECT_LT(ds.CompareBookmarks(third, last), 0);
  EXPECT_GT(ds.CompareBookmarks(last, third), 0);
  // Two empty bookmarks compare equal, and an empty one sorts before any real one.
  EXPECT_EQ(ds.CompareBookmarks(TKestrinBookmark{}, TKestrinBookmark{}), 0);
  EXPECT_LT(ds.CompareBookmarks(TKestrinBookmark{}, third), 0);
  EXPECT_TRUE(ds.BookmarkValid(third));
  // GotoBookmark(third) made 30 current, so Delete removes exactly the bookmarked record and the
  // bookmark stops being valid.
  ds.Delete();
  EXPECT_FALSE(ds.BookmarkValid(third));
  EXPECT_THROW(ds.GotoBookmark(third), EKestrinException);
  EXPECT_EQ(Id(), 40);  // where it was
  ds.Insert();
  // A record that is being inserted and not yet posted has an empty bookmark.
  EXPECT_TRUE(ds.GetBookmark().Empty());
}

TEST_F(DataSetBase, DataSourcesHearChangesUnlessControlsAreDisabled) {
  Fill(4);
  TKestrinDataSource source(&ds);
  int32_t changes = 0, states = 0;
  TKestrinField* changed = nullptr;
  source.OnDataChange = [&](TKestrinDataSource&, TKestrinField* field) {
    ++changes;
    changed = field;
  };
  source.OnStateChange = [&](TKestrinDataSource&) { ++states; };
  TCountingLink link(1);
  link.SetDataSource(&source);
  ds.Open();
  EXPECT_EQ(source.State(), dsBrowse);
  // Opening is heard once by the link as an active change.
  EXPECT_EQ(link.actives, 1);
  EXPECT_TRUE(link.Active());
  // The counter is reset so that only the scroll is counted: one Next gives one data change.
  changes = 0;
  ds.Next();
  EXPECT_EQ(changes, 1);
  ds.Edit();
  EXPECT_TRUE(link.Editing());
  ds.FieldByName("Name").SetAsString("x");
  // Setting a field reports that field to OnDataChange, so changed points at the Name field.
  EXPECT_EQ(changed, &ds.FieldByName("Name"));
  ds.Post();

  changes = 0;
  states = 0;
  // DisableControls nests: two calls need two EnableControls, and nothing reaches the source until
  // the count is back to zero. The last enable then sends a single data change for everything held
  // back, and the edit and cancel send no state change.
  ds.DisableControls();
  ds.DisableControls();
  for (ds.First(); !ds.Eof(); ds.Next()) {
  }
  ds.Edit();
  ds.Cancel();
  ds.EnableControls();
  EXPECT_EQ(changes, 0);
  ds.EnableControls();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(states, 0);

  // A disabled source deactivates its link and stops passing changes, so First adds nothing.
  source.SetEnabled(false);
  ds.First();
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(link.Active());
  ds.Close();
  EXPECT_EQ(source.State(), dsInactive);
}

TEST_F(DataSetBase, CircularDataLinksAreRefused) {
  TKestrinDataSource source;
  ds.master = &source;  // ds follows `source`
  // Since ds already follows source, letting source feed ds would close a loop; the refusal is a
  // plain error and leaves source without a dataset.
  EXPECT_EQ(PlainError([&] { source.SetDataSet(&ds); }), "Circular datalinks are not allowed");
  EXPECT_EQ(source.DataSet(), nullptr);
  TFakeDataSet other;
  // The same source still accepts an unrelated dataset afterwards.
  source.SetDataSet(&other);
  EXPECT_EQ(source.DataSet(), &other);
}

TEST_F(DataSetBase, FieldsConvertThroughTheirText) {
  Fill(1);
  ds.Open();
  // Field names match without regard to case, so "id" finds ID.
  TKestrinField& id = ds.FieldByName("id");
  // Fields() counts from 0 and FieldByNumber from 1, so index 1 and number 2 are the same Name
  // field, and number 3 is past both fields.
  TKestrinField& name = ds.Fields(1);
  EXPECT_EQ(ds.FieldByNumber(2), &name);
  EXPECT_EQ(ds.FieldByNumber(3), nullptr);
  EXPECT_EQ(ds.FindField("nope"), nullptr);
  EXPECT_EQ(id.AsString(), "10");
  EXPECT_DOUBLE_EQ(id.AsFloat(), 10.0);
  EXPECT_EQ(id.AsLargeInt(), 10);
  ds.Edit();
  // The text field Name accepts an integer and reads it back as 42.
  name.SetAsInteger(42);
  EXPECT_EQ(name.AsInteger(), 42);
  // An empty string stores null, and a null field reads as an empty string and as 0.
  name.SetAsString("");
  EXPECT_TRUE(name.IsNull());
  EXPECT_EQ(name.AsString(), "");
  EXPECT_EQ(name.AsInteger(), 0);
  name.SetAsString("abc");
  name.Clear();
  EXPECT_TRUE(name.IsNull());
  // 7.0 becomes the integer 7, and Post writes it into the row.
  id.SetAsFloat(7.0);
  EXPECT_EQ(id.AsInteger(), 7);
  ds.Post();
  EXPECT_EQ(ds.Values()[0], 7);
}

TEST_F(DataSetBase, MisuseRaisesThePlainErrorAndLeavesTheDatasetUsable) {
  Fill(3);
  TFakeDataSet other;
  other.AddRow(1, "a");
  other.Open();
  // A bookmark from another dataset, for the foreign-bookmark case.
  TKestrinBookmark foreign = other.GetBookmark();
  const std::string closed = "Cannot perform this operation on a closed dataset";
  // open says whether the call runs on an open dataset and whether the dataset must still be open
  // after the error.
  struct TCase {
    const char* what;
    bool open;
    std::function<void(TFakeDataSet&)> run;
    std::string message;
  };
  std::vector<TCase> cases = {
      {"post in browse state", true, [](auto& d) { d.Post(); }, "Dataset not in edit or insert mode"},
      {"set a field in browse state", true, [](auto& d) { d.FieldByName("ID").SetAsInteger(1); },
       "Dataset not in edit or insert mode"},
      {"unknown field", true, [](auto& d) { d.FieldByName("Nope"); }, "Field 'Nope' not found"},
      {"field number", true, [](auto& d) { d.Fields(2); }, "Field index out of range"},
      {"foreign bookmark", true, [&](auto& d) { d.GotoBookmark(foreign); }, "Bookmark belongs to another dataset"},
      {"first when closed", false, [](auto& d) { d.First(); }, closed},
      {"next when closed", false, [](auto& d) { d.Next(); }, closed},
      {"insert when closed", false, [](auto& d) { d.Insert(); }, closed},
      {"append when closed", false, [](auto& d) { d.Append(); }, closed},
      {"edit when closed", false, [](auto& d) { d.Edit(); }, closed},
      {"post when closed", false, [](auto& d) { d.Post(); }, closed},
      {"delete when closed", false, [](auto& d) { d.Delete(); }, closed},
      {"bookmark when closed", false, [&](auto& d) { d.GotoBookmark(foreign); }, closed},
      {"check inactive", true, [](auto& d) { d.CheckInactive(); }, "Cannot perform this operation on an open dataset"},
  };
  // Each case starts on ID 20, closing first when the case needs it, checks the message, and then
  // shows that the dataset reopens and can still edit and post.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    ds.Open();
    ds.Next();
    if (!c.open) ds.Close();
    EXPECT_EQ(PlainError([&] { c.run(ds); }), c.message);
    EXPECT_EQ(ds.Active(), c.open);
    ds.Open();
    // Only cases that ran open keep their record, so only they are checked to still be in browse
    // on 20.
    if (c.open) {
      EXPECT_EQ(ds.State(), dsBrowse);
      EXPECT_EQ(Id(), 20);
    }
    ds.First();
    ds.Edit();
    ds.FieldByName("Name").SetAsString("ok");
    ds.Post();
    EXPECT_EQ(ds.FieldByName("Name").AsString(), "ok");
    ds.Close();
  }
  // Field values of a closed dataset.
  ds.Open();
  // The field reference outlives Close: reading through it raises the closed-dataset error, and
  // after reopening the dataset hands back the same field object with the first row's value.
  TKestrinField& id = ds.FieldByName("ID");
  ds.Close();
  EXPECT_EQ(PlainError([&] { id.AsInteger(); }), closed);
  ds.Open();
  EXPECT_EQ(&ds.FieldByName("ID"), &id);  // the same field after reopening
  EXPECT_EQ(id.AsInteger(), 10);
  ds.Close();
  // An empty dataset has nothing to delete; a read-only one refuses changes.
  TFakeDataSet empty;
  empty.Open();
  EXPECT_EQ(PlainError([&] { empty.Delete(); }), "Cannot perform this operation on an empty dataset");
  // Setting readOnly after Open is enough for Insert to be refused, and the refusal leaves the
  // state in dsBrowse.
  empty.readOnly = true;
  EXPECT_EQ(PlainError([&] { empty.Insert(); }), "Cannot modify a read-only dataset");
  EXPECT_EQ(empty.State(), dsBrowse);
}

}  // namespace
}  // namespace kestrin::access_test
