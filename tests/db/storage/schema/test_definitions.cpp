// Field, index, constraint and sequence definitions: stream forms (round
// trips, exact bytes, damaged input), lookups ignoring case, deep copies,
// index matching, record layout and sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/storage/records/KestrinRecordBuffer.h"
#include "db/storage/schema/KestrinDefinitions.h"
#include "db/storage/streams/KestrinStream.h"
#include "db/values/KestrinConverts.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinVariant.h"
#include "tests/support/EngineError.h"

namespace kestrin {
namespace {

// Copies the stream's whole content, from Memory() for GetSize() bytes, whatever its current
// position is.
std::vector<uint8_t> Bytes(TKestrinMemoryStream& stream) {
  return std::vector<uint8_t>(stream.Memory(), stream.Memory() + stream.GetSize());
}

// Saves any item through its own SaveToStream into a fresh memory stream and returns the bytes, so
// that stream forms can be compared byte for byte.
template <typename Saveable>
std::vector<uint8_t> Saved(const Saveable& item) {
  TKestrinMemoryStream stream;
  item.SaveToStream(stream);
  return Bytes(stream);
}

// Writing leaves the position at the end, so the stream is rewound before loading. The final check
// catches a loader that stops short of the stored bytes, which a plain round trip would not
// notice.
template <typename Loadable>
void LoadFrom(Loadable& item, const std::vector<uint8_t>& bytes) {
  TKestrinMemoryStream stream;
  stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.SetPosition(0);
  item.LoadFromStream(stream);
  EXPECT_EQ(stream.GetPosition(), stream.GetSize()) << "every stored byte is read";
}

// A table's definitions with one of every kind that has its own stream form.
struct SampleTable {
  // Builds three fields, three indexes (one of them temporary), one constraint of each of six
  // kinds and one sequence. Names and object IDs tie them together: the primary key constraint
  // names index PK_AID with ID 10 and column AID with ID 1, matching the definitions above it.
  SampleTable() {
    auto* aid = fields.InternalAddCreated();
    aid->Name = "AID";
    aid->ObjectID = 1;
    aid->SetFieldDefDataType(aftAutoInc, 0);
    aid->SequenceID = 7;
    aid->Increment = 2;
    aid->MaxValue = 1000;
    aid->Cycled = true;

    auto* title = fields.InternalAddCreated();
    title->Name = "Title";
    title->ObjectID = 2;
    title->SetFieldDefDataType(aftString, 100);
    title->DefaultValue->SetDataAsString("untitled");

    auto* desc = fields.InternalAddCreated();
    desc->Name = "Desc";
    desc->ObjectID = 3;
    desc->SetFieldDefDataType(aftMemo, 0);
    desc->BLOBCompressionAlgorithm = acaBZIP;
    desc->BLOBCompressionMode = 9;
    desc->BLOBBlockSize = 4096;

    auto* primary = indexes.InternalAddCreated();
    primary->Name = "PK_AID";
    primary->ObjectID = 10;
    primary->Primary = primary->Unique = true;
    primary->RootPageNo = 3;
    // The three lists run in parallel, one entry per column: names, sort orders, then case modes.
    primary->AssignByNames({"AID"}, {"ASC"}, {"CASE"});
    auto* byTitle = indexes.InternalAddCreated();
    byTitle->Name = "ByTitle";
    byTitle->ObjectID = 11;
    byTitle->AssignByNames({"Title", "AID"}, {"ASC", "DESC"}, {"NO_CASE", "CASE"});
    auto* scratch = indexes.InternalAddCreated();
    scratch->Name = "Scratch";
    // Scratch is marked temporary and given no ObjectID; the round-trip test expects it to be left
    // out of the stored form.
    scratch->Temporary = true;

    auto* pk = constraints.AddPK();
    pk->Name = "PK_AID";
    pk->ThirdName = {"PK_AID", 10};
    pk->Columns = {{"AID", 1}};
    auto* notNull = constraints.AddNotNull();
    notNull->Name = "NN_Title";
    notNull->ThirdName = {"Title", 2};
    auto* check = constraints.AddCheck();
    check->Name = "CK_AID";
    check->ThirdName = {"AID", 1};
    check->MinValue->SetDataAsSignedInt32(1);
    auto* fk = constraints.AddFK();
    fk->Name = "FK_Info";
    fk->FirstName = {"AnimeInfo", 20};
    fk->SecondName = {"PK_Info", 21};
    fk->DeleteAction = cfkaCascade;
    fk->MatchType = cfkmtFull;
    fk->Columns = {{"AID", 1}, {"Title", 2}};
    auto* action = constraints.AddFKAction();
    action->Name = "FKA_Info";
    action->UpdateAction = cfkaNoAction;
    action->DeleteAction = cfkaSetNull;
    auto* unique = constraints.AddUnique();
    unique->Name = "UQ_Title";
    unique->Columns = {{"Title", 2}};

    auto* sequence = sequences.InternalAddCreated();
    sequence->Name = "AID_SEQ";
    sequence->ObjectID = 7;
    sequence->CurrentValue = 41;
    sequence->Cycled = false;
  }

  TKestrinFieldDefs fields;
  TKestrinIndexDefs indexes;
  TKestrinConstraintDefs constraints;
  TKestrinSequenceDefs sequences;
};

TEST(Definitions, ListsRoundTripThroughTheirStreamForms) {
  SampleTable table;
  TKestrinFieldDefs fields;
  TKestrinIndexDefs indexes;
  TKestrinConstraintDefs constraints;
  TKestrinSequenceDefs sequences;
  // Each list is loaded into a fresh, empty list of its kind, and LoadFrom also checks that all of
  // the saved bytes were consumed.
  LoadFrom(fields, Saved(table.fields));
  LoadFrom(indexes, Saved(table.indexes));
  LoadFrom(constraints, Saved(table.constraints));
  LoadFrom(sequences, Saved(table.sequences));

  // Saving what was loaded gives the same bytes.
  EXPECT_EQ(Saved(fields), Saved(table.fields));
  // Equal saved bytes also cover the members that are not checked one by one below.
  EXPECT_EQ(Saved(indexes), Saved(table.indexes));
  EXPECT_EQ(Saved(constraints), Saved(table.constraints));
  EXPECT_EQ(Saved(sequences), Saved(table.sequences));

  ASSERT_EQ(fields.GetCount(), 3);
  const auto* aid = fields.GetFieldDef(0);
  EXPECT_EQ(aid->BaseFieldType, bftSignedInt32);
  EXPECT_EQ(aid->SequenceID, 7);
  EXPECT_EQ(aid->Increment, 2);
  EXPECT_EQ(aid->MaxValue, 1000);
  EXPECT_TRUE(aid->Cycled);
  // The autoinc field reads back with a signed 32-bit base type and four bytes in memory.
  EXPECT_EQ(aid->MemoryDataSize, 4);
  const auto* title = fields.GetFieldDef(1);
  EXPECT_EQ(title->DefaultValue->GetDataAsString(), "untitled");
  // Title was declared with 100 characters: its stored DataSize is 6, while its memory size is
  // 101, one more than the declared size.
  EXPECT_EQ(title->DataSize, 6);
  EXPECT_EQ(title->MemoryDataSize, 101);
  const auto* desc = fields.GetFieldDef(2);
  EXPECT_EQ(desc->BLOBCompressionAlgorithm, acaBZIP);
  EXPECT_EQ(desc->BLOBCompressionMode, 9);
  EXPECT_EQ(desc->BLOBBlockSize, 4096);
  // Desc never had a default set, so its default reads back as null.
  EXPECT_TRUE(desc->DefaultValue->GetIsNull());

  // The temporary index is not stored.
  ASSERT_EQ(indexes.GetCount(), 2);
  const auto* byTitle = indexes.GetIndexDefByName("ByTitle");
  ASSERT_NE(byTitle, nullptr);
  EXPECT_FALSE(byTitle->Temporary);
  // ByTitle never had a root page set (only PK_AID did), so it reads back as -1.
  EXPECT_EQ(byTitle->RootPageNo, -1);
  EXPECT_TRUE(byTitle->GetIndexColumn(0)->CaseInsensitive);
  EXPECT_TRUE(byTitle->GetIndexColumn(1)->Descending);
  // Because Scratch is dropped, the primary index is the first index after loading.
  EXPECT_TRUE(indexes.FindPrimaryIndex() == indexes.GetIndexDef(0));

  ASSERT_EQ(constraints.GetCount(), 6);
  // The constraints come back in the order they were added, each still of its own kind.
  const TKestrinConstraintType types[] = {ctPK, ctNotNull, ctCheck, ctFK, ctFKAction, ctUnique};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(constraints.GetConstraintDef(i)->ConstraintType, types[i]);
  // This static_cast is only sound because the loop above has just checked that position 2 holds
  // the check constraint.
  const auto* check = static_cast<TKestrinConstraintDefCheck*>(constraints.GetDef(2));
  EXPECT_EQ(check->MinValue->GetDataAsSignedInt32(), 1);
  EXPECT_TRUE(check->MaxValue->GetIsNull());
  const auto* fk = static_cast<TKestrinConstraintDefForeignKey*>(constraints.GetDef(3));
  EXPECT_EQ(fk->FirstName, (TKestrinObjectName{"AnimeInfo", 20}));
  EXPECT_EQ(fk->Columns.size(), 2u);
  EXPECT_EQ(fk->DeleteAction, cfkaCascade);

  // Looking the sequence up in lower case finds AID_SEQ, so sequence lookups ignore case.
  EXPECT_EQ(sequences.GetSequenceDefByName("aid_seq")->CurrentValue, 41);
}

// The exact bytes of the kinds whose forms differ in how names are stored.
TEST(Definitions, StreamFormsHaveTheirExactLayout) {
  TKestrinConstraintDefNotNull notNull;
  notNull.Name = "N";
  notNull.ObjectID = 5;
  notNull.ThirdName = {"AB", 2};
  // The expected bytes are the exact stream form, grouped as the trailing comments mark them.
  EXPECT_EQ(Saved(notNull),
            (std::vector<uint8_t>{1,    'N',  5,    0,    0,    0,                             // base
                                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0,  // ids
                                  1,    0,    1,    0,    3,    2,    'A',  'B'}));            // names

  TKestrinConstraintDefUnique unique;
  unique.Name = "U";
  unique.ThirdName = {"I", 9};
  unique.Columns = {{"C", 4}};
  EXPECT_EQ(Saved(unique),
            (std::vector<uint8_t>{
                1,    'U',  0xFF, 0xFF, 0xFF, 0xFF,                                         // base
                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 9, 0, 0, 0,                 // ids
                1,    0,    0,    0,    0,    1,    0,    0,    0, 0, 2, 0, 0, 0,  1, 'I',  // names
                1,    0,    0,    0,    4,    0,    0,    0,    2, 0, 0, 0, 1, 'C'}));      // columns

  TKestrinConstraintDefForeignKeyAction action;
  action.FirstName = {"T", 3};
  action.DeleteAction = cfkaCascade;
  action.Columns = {{"C", 4}};
  EXPECT_EQ(Saved(action),
            (std::vector<uint8_t>{0, 0xFF, 0xFF, 0xFF, 0xFF,                       // base
                                  1, 0,    0,    0,    'T',  3,    0,    0,    0,  // first name
                                  0, 0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF,     // second name
                                  1, 0,    0,                                      // actions, match
                                  1, 0,    0,    0,    4,    0,    0,    0,    1, 0, 0, 0, 'C'}));  // columns

  TKestrinIndexDef index;
  index.Name = "X";
  index.ObjectID = 2;
  index.Unique = true;
  index.AssignByNames({"A"}, {"DESC"}, {"NO_CASE"});
  EXPECT_EQ(Saved(index), (std::vector<uint8_t>{1, 'X', 2,    0,    0,    0,    0, 1,   0, 1, 0,
                                                0, 0,   0xFF, 0xFF, 0xFF, 0xFF, 1, 'A', 1, 1}));

  // Only the first five bytes are compared: the list's leading part, ending in the entry's
  // constraint type. The forged inputs below begin with the same pattern.
  TKestrinConstraintDefs list;
  list.AddNotNull();
  auto bytes = Saved(list);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 5),
            (std::vector<uint8_t>{1, 0, 0, 0, ctNotNull}));
}

// Every prefix of a stored list, and a few forged values, fail with an
// engine error and never read past what is there.
TEST(Definitions, DamagedStreamsFailWithEngineErrors) {
  // Each list is cut at every length from 0 (an empty stream) up to one byte short of the whole,
  // and every cut must throw.
  SampleTable table;
  struct Stored {
    const char* what;
    std::vector<uint8_t> bytes;
    std::function<void(TKestrinMemoryStream&)> load;
  };
  // Each loader builds a temporary list, so a partial load from one cut leaves nothing behind for
  // the next.
  const Stored lists[] = {
      {"fields", Saved(table.fields), [](TKestrinMemoryStream& s) { TKestrinFieldDefs().LoadFromStream(s); }},
      {"indexes", Saved(table.indexes),
       [](TKestrinMemoryStream& s) { TKestrinIndexDefs().LoadFromStream(s); }},
      {"constraints", Saved(table.constraints),
       [](TKestrinMemoryStream& s) { TKestrinConstraintDefs().LoadFromStream(s); }},
      {"sequences", Saved(table.sequences),
       [](TKestrinMemoryStream& s) { TKestrinSequenceDefs().LoadFromStream(s); }},
  };
  for (const auto& list : lists) {
    for (size_t cut = 0; cut < list.bytes.size(); ++cut) {
      TKestrinMemoryStream stream;
      stream.Write(list.bytes.data(), static_cast<int64_t>(cut));
      stream.SetPosition(0);
      EXPECT_THROW(list.load(stream), EKestrinException) << list.what << " cut at " << cut;
    }
  }

  struct Forged {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t code;
  };
  // Each forged constraint list is paired with the engine error code its load is expected to
  // raise.
  const Forged forged[] = {
      {"negative list count", {0xFF, 0xFF, 0xFF, 0xFF}, 10940},
      {"unknown constraint type", {1, 0, 0, 0, 6}, 30316},
      {"huge column count",
       {1, 0, 0, 0, ctUnique, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    0,    0,    0,   0,
        0, 1, 0, 0, 0,        0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F},
       10928},
      {"name length disagrees",
       {1, 0, 0, 0, ctNotNull, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0},
       10926},
      {"long name length", {1, 0, 0, 0, ctFK, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}, 10925},
  };
  // A field whose stored size its type cannot hold, and an unknown type.
  TKestrinFieldDef wide;
  // A valid wide-string field is saved first and then changed in place, so that only the forged
  // part differs from a good form.
  wide.SetFieldDefDataType(aftWideString, 10);
  auto wideBytes = Saved(wide);
  const int32_t hugeSize = INT32_MAX;
  // Overwrites four bytes inside the saved field with INT32_MAX, which is the stored size that, by
  // the comment above, the type cannot hold.
  std::memcpy(wideBytes.data() + 1 + 4 + 2, &hugeSize, 4);
  EngineError(10905, [&] { LoadFrom(wide, wideBytes); });
  // The same bytes with one byte changed to the type value the trailing comment names are expected
  // to fail with a different code.
  wideBytes[1 + 4] = 25;  // bftBFile
  EngineError(30050, [&] { LoadFrom(wide, wideBytes); });

  // Each forged input is loaded into a fresh list, and SCOPED_TRACE labels any failure with the
  // case's description.
  for (const auto& f : forged) {
    TKestrinMemoryStream stream;
    stream.Write(f.bytes.data(), static_cast<int64_t>(f.bytes.size()));
    stream.SetPosition(0);
    TKestrinConstraintDefs constraints;
    SCOPED_TRACE(f.what);
    EngineError(f.code, [&] { constraints.LoadFromStream(stream); });
  }
}

// A name longer than a stream form holds is written cut to what it holds,
// in every kind of constraint: 254 characters where the length + 1 is one
// byte (not null, check), 255 elsewhere (unique).
TEST(Definitions, LongConstraintNamesAreCutToWhatTheFormHolds) {
  // The three names are 254, 255 and 300 characters long. The first survives in both kinds. The
  // second is cut to min(255, limit) and the third to limit. So for check (limit 254) the y and z
  // names both come back as 254 characters, while for unique (limit 255) the y name survives whole
  // and the z name is cut to 255. The ObjectID is kept either way.
  const auto expectCut = [](TKestrinConstraintDef& saved, TKestrinConstraintDef& back, std::size_t limit) {
    saved.FirstName.Name = std::string(254, 'x');
    saved.SecondName.Name = std::string(255, 'y');
    saved.ThirdName.Name = std::string(300, 'z');
    saved.ThirdName.ObjectID = 7;
    LoadFrom(back, Saved(saved));
    EXPECT_EQ(back.FirstName.Name, std::string(254, 'x'));
    EXPECT_EQ(back.SecondName.Name, std::string(std::min<std::size_t>(255, limit), 'y'));
    EXPECT_EQ(back.ThirdName.Name, std::string(limit, 'z'));
    EXPECT_EQ(back.ThirdName.ObjectID, 7);
  };
  TKestrinConstraintDefCheck check, checkBack;
  expectCut(check, checkBack, 254);
  TKestrinConstraintDefUnique unique, uniqueBack;
  expectCut(unique, uniqueBack, 255);
}

TEST(Definitions, LookupsIgnoreCase) {
  SampleTable table;
  // A different case still matches, but "Titles" does not match "Title", so there is no prefix
  // matching; a missing name gives -1 or nullptr.
  EXPECT_EQ(table.fields.GetFieldDefByName("aid"), table.fields.GetDef(0));
  EXPECT_EQ(table.fields.GetDefNumberByName("TITLE"), 1);
  EXPECT_EQ(table.fields.GetDefNumberByName("Titles"), -1);
  EXPECT_EQ(table.fields.GetDefByName("nothing"), nullptr);
  // Desc has object ID 3 and sits at position 2; an unknown ID gives nullptr.
  EXPECT_EQ(table.fields.GetDefNumberByObjectId(3), 2);
  EXPECT_EQ(table.fields.GetDefByObjectId(99), nullptr);
  EXPECT_TRUE(table.indexes.IsIndexExists("pk_aid"));
  // In ByTitle, AID is the second column, found here despite the different case; Desc is not a
  // column of this index, so the result is -1.
  EXPECT_EQ(table.indexes.GetIndexDef(1)->FindField("aid"), 1);
  EXPECT_EQ(table.indexes.GetIndexDef(1)->FindField("Desc"), -1);
}

TEST(Definitions, AssignCopiesDeeplyAndRefusesDuplicateNames) {
  SampleTable table;
  TKestrinFieldDefs copy;
  // Assign makes independent copies: renaming the copy's Title and changing its default leave the
  // source untouched.
  copy.Assign(table.fields);
  ASSERT_EQ(copy.GetCount(), 3);
  copy.GetFieldDef(1)->DefaultValue->SetDataAsString("changed");
  copy.GetFieldDef(1)->Name = "Other";
  EXPECT_EQ(table.fields.GetFieldDef(1)->DefaultValue->GetDataAsString(), "untitled");
  EXPECT_EQ(table.fields.GetFieldDef(1)->Name, "Title");
  // Equal saved forms show that Desc's BLOB settings were copied too.
  EXPECT_EQ(Saved(*copy.GetFieldDef(2)), Saved(*table.fields.GetFieldDef(2)));

  TKestrinConstraintDefs constraints;
  constraints.Assign(table.constraints);
  EXPECT_EQ(Saved(constraints), Saved(table.constraints));

  // Renaming Desc to "aid" clashes with AID when case is ignored, so Assign fails on the third
  // definition.
  table.fields.GetFieldDef(2)->Name = "aid";
  EngineError(10424, [&] { copy.Assign(table.fields); });
  // The copy's earlier three entries are gone; only the two definitions ahead of the duplicate
  // remain.
  EXPECT_EQ(copy.GetCount(), 2);  // the copies made before the duplicate
}

TEST(Definitions, ListEditing) {
  TKestrinSequenceDefs list;
  for (const char* name : {"A", "B", "C"}) list.InternalAddCreated()->Name = name;
  auto names = [&] {
    std::string all;
    for (int i = 0; i < list.GetCount(); ++i) all += list.GetDef(i)->Name;
    return all;
  };
  // Moving A from position 0 to position 2 turns ABC into BCA.
  list.Move(0, 2);
  EXPECT_EQ(names(), "BCA");
  auto d = std::make_unique<TKestrinSequenceDef>();
  d->Name = "D";
  // Inserting at 1 puts D ahead of C: BDCA. Deleting position 0 then removes B.
  list.Insert(1, std::move(d));
  EXPECT_EQ(names(), "BDCA");
  list.Delete(0);
  EXPECT_EQ(names(), "DCA");
  auto e = std::make_unique<TKestrinSequenceDef>();
  e->Name = "E";
  // SetDef replaces A at position 2 with E.
  list.SetDef(2, std::move(e));
  EXPECT_EQ(names(), "DCE");
  // Position 3 is past the end. A field definition is refused by a sequence list, so the list
  // checks the kind of what it is given.
  EXPECT_THROW(list.GetDef(3), std::out_of_range);
  EXPECT_THROW(list.Add(std::make_unique<TKestrinFieldDef>()), std::invalid_argument);

  TKestrinConstraintDefs constraints;
  // A constraint list refuses InternalAddCreated; constraints are added through the kind-specific
  // Add functions instead.
  EngineError(30339, [&] { constraints.InternalAddCreated(); });
}

TEST(Definitions, FindIndexMatchesNamesAndFlags) {
  SampleTable table;
  struct Case {
    std::vector<std::string> names, sorts, cases;
    int32_t objectId;
  };
  // An empty sort or case entry accepts either setting, and fewer names than an index has columns
  // still match its leading columns. So {"Title"} with empty flags finds ByTitle (11). ASC with
  // CASE does not, because ByTitle's Title is NO_CASE. ASC on AID fails against ByTitle's DESC.
  // Three names are more than any index has. An empty search gives the first index, PK_AID (10).
  const Case cases[] = {
      {{"aid"}, {"ASC"}, {"CASE"}, 10},
      {{"AID"}, {"DESC"}, {""}, -1},
      {{"Title"}, {""}, {""}, 11},
      {{"Title"}, {"ASC"}, {"CASE"}, -1},
      {{"TITLE", "aid"}, {"ASC", "DESC"}, {"NO_CASE", "CASE"}, 11},
      {{"Title", "AID"}, {"ASC", "ASC"}, {"", ""}, -1},
      {{"Title", "AID", "Desc"}, {"", "", ""}, {"", "", ""}, -1},
      {{}, {}, {}, 10},
  };
  for (const auto& c : cases)
    EXPECT_EQ(table.indexes.FindIndex(c.names, c.sorts, c.cases), c.objectId)
        << ::testing::PrintToString(c.names);

  // A sort list or a case list shorter than the names raises its own code, both here and in
  // AssignByNames.
  EngineError(10276, [&] { table.indexes.FindIndex({"A"}, {}, {"CASE"}); });
  EngineError(10277, [&] { table.indexes.FindIndex({"A"}, {"ASC"}, {}); });
  TKestrinIndexDef index;
  EngineError(10278, [&] { index.AssignByNames({"A"}, {}, {"CASE"}); });
  EngineError(10279, [&] { index.AssignByNames({"A"}, {"ASC"}, {}); });
  // The column count can grow and then shrink back.
  index.SetColumnCount(3);
  index.SetColumnCount(1);
  EXPECT_EQ(index.GetColumnCount(), 1);
}

TEST(Definitions, RecordLayoutFollowsFieldOrder) {
  TKestrinFieldDefs fields;
  // Nine fields: two null-flag bytes.
  const std::pair<TKestrinAdvancedFieldType, int32_t> types[] = {
      {aftInteger, 0}, {aftString, 10},    {aftBlob, 0},    {aftChar, 3},    {aftDouble, 0},
      {aftByte, 0},    {aftWideString, 4}, {aftBoolean, 0}, {aftLargeint, 0}};
  for (auto [type, size] : types) fields.InternalAddCreated()->SetFieldDefDataType(type, size);
  fields.RecalcFieldOffsets();
  // Each memory offset is the previous one plus that field's memory size, after two null-flag
  // bytes. For example, the integer takes 4 (2 to 6), the ten-character string takes 11 (6 to 17)
  // and the four-character wide string takes 10 (38 to 48). The stored offsets use the stored
  // sizes, so the same string takes only 6 (6 to 12).
  const int32_t memoryOffsets[] = {2, 6, 17, 25, 29, 37, 38, 48, 50};
  const int32_t offsets[] = {2, 6, 12, 18, 22, 30, 31, 37, 39};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(fields.GetFieldDef(i)->MemoryOffset, memoryOffsets[i]) << i;
    EXPECT_EQ(fields.GetFieldDef(i)->Offset, offsets[i]) << i;
  }
  // 58 is the last memory offset, 50, plus the 8 that the large integer takes.
  EXPECT_EQ(fields.GetMemoryRecordBufferSize(), 58);
  EXPECT_TRUE(fields.HasBLOBOrVarcharFields);
  EXPECT_FALSE(fields.HasAutoincFields);
  EXPECT_FALSE(fields.HasDefaultValues);

  // The flags are checked after RecalcFieldOffsets, which is also where the first part reads them.
  fields.GetFieldDef(0)->DefaultValue->SetDataAsSignedInt32(3);
  fields.InternalAddCreated()->SetFieldDefDataType(aftAutoIncWord, 0);
  fields.RecalcFieldOffsets();
  EXPECT_TRUE(fields.HasDefaultValues);
  EXPECT_TRUE(fields.HasAutoincFields);

  // Records stay addressable with 32-bit offsets.
  TKestrinFieldDefs huge;
  // Two fields of 1 << 30 bytes each add up to 2^31, one past INT32_MAX, so both the layout and
  // the buffer size throw ERangeError.
  for (int i = 0; i < 2; ++i) huge.InternalAddCreated()->SetFieldDefDataType(aftBytes, 1 << 30);
  EXPECT_THROW(huge.RecalcFieldOffsets(), ERangeError);
  EXPECT_THROW(huge.GetMemoryRecordBufferSize(), ERangeError);

  TKestrinFieldDef field;
  // Both of these types are refused, each with its own code, while a base type such as
  // bftUnsignedInt32 is accepted and maps to aftCardinal.
  EngineError(30007, [&] { field.SetFieldDefDataType(aftUnknown, 0); });
  EngineError(30008, [&] { field.SetFieldDefDataType(bftBFile, 0); });
  field.SetFieldDefDataType(bftUnsignedInt32, 0);
  EXPECT_EQ(field.AdvancedFieldType, aftCardinal);
}

// Text longer than its field is cut to the field's size, but never inside
// a character reference: a reference the cut would split goes whole.
TEST(Definitions, TextCutToItsFieldKeepsCharacterReferencesWhole) {
  // A reference that does not fit whole is dropped whole. In a size of 10, "&#26085;&#26412;"
  // keeps only the first eight-character reference, and 15 is still one short of the 16 both need.
  // With "a&#26085;b", size 9 keeps "a" plus the reference, while 8 keeps only "a". In a size of
  // 5, "&#26085;" leaves nothing, so the field is null.
  struct TCase {
    int32_t size;
    const char* text;
    const char* kept;  // null: the field is null
  } cases[] = {
      {10, "&#26085;&#26412;", "&#26085;"},  // the second reference would be cut after "&#"
      {16, "&#26085;&#26412;", "&#26085;&#26412;"},
      {15, "&#26085;&#26412;", "&#26085;"},
      {9, "a&#26085;b", "a&#26085;"},
      {8, "a&#26085;b", "a"},
      {2, "a&#26085;b", "a"},
      {5, "&#26085;", nullptr},
      {4, "AT&T and more", "AT&T"},
      {5, "ab&#xz", "ab&#x"},          // no reference: cut where the size says
      {5, "abc&#12345678;", "abc&#"},  // eight digits are no reference
      {4, "abc&#", "abc&"},
      {12, "a&#55357;&#56832;b", "a"},  // an older pair of references goes whole or not at all
      {17, "a&#55357;&#56832;b", "a&#55357;&#56832;"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.size));
    TKestrinFieldDefs fields;
    fields.InternalAddCreated()->SetFieldDefDataType(aftString, c.size);
    fields.RecalcFieldOffsets();
    // The buffer starts zeroed, sized to the layout of the single field.
    std::vector<uint8_t> buffer(static_cast<size_t>(fields.GetMemoryRecordBufferSize()), 0);
    SetFieldData(0, fields, c.text, buffer.data());
    // The room is the field size plus one, enough for the longest text kept and its terminator.
    std::vector<char> back(static_cast<size_t>(c.size) + 1, 0);
    // GetFieldData reports whether the field holds a value; here it is false when the cut leaves
    // nothing.
    const bool present = GetFieldData(0, fields, back.data(), buffer.data());
    EXPECT_EQ(present, c.kept != nullptr);
    if (c.kept) EXPECT_STREQ(back.data(), c.kept);
  }
}

// From 5 with increment 2 and maximum 7, the next value is 7. The one after would be 9, which is
// past the maximum, so the sequence wraps to the initial value 5, with Cycled left as constructed.
TEST(Definitions, SequencesWrapOrOverflow) {
  TKestrinSequenceDef sequence;
  sequence.Name = "S";
  sequence.InitialValue = 5;
  sequence.MaxValue = 7;
  sequence.CurrentValue = 5;
  sequence.Increment = 2;
  EXPECT_EQ(sequence.GetNextVal(), 7);
  EXPECT_EQ(sequence.GetNextVal(), 5);  // cycled
  sequence.Cycled = false;
  sequence.GetNextVal();
  // Once Cycled is off, going past the maximum raises an error and CurrentValue stays at 7.
  EngineError(30009, [&] { sequence.GetNextVal(); });
  EXPECT_EQ(sequence.CurrentValue, 7);

  // INT64_MAX - 1 plus 2 would overflow, and this is refused with the same code as going past the
  // maximum.
  sequence.MaxValue = INT64_MAX;
  sequence.CurrentValue = INT64_MAX - 1;
  EngineError(30009, [&] { sequence.GetNextVal(); });
}

TEST(Definitions, ForeignKeyActionFlags) {
  TKestrinConstraintDefs constraints;
  // Only FK-action entries count toward these flags. Setting no action on both counts for neither,
  // and a default delete action counts for delete alone.
  constraints.AddFK()->UpdateAction = cfkaCascade;  // a type-1 constraint does not count
  EXPECT_FALSE(constraints.GetForeignKeysActionsUpdateExists());
  auto* action = constraints.AddFKAction();
  action->UpdateAction = cfkaNoAction;
  action->DeleteAction = cfkaNoAction;
  EXPECT_FALSE(constraints.GetForeignKeysActionsUpdateExists());
  EXPECT_FALSE(constraints.GetForeignKeysActionsDeleteExists());
  action->DeleteAction = cfkaDefault;
  EXPECT_TRUE(constraints.GetForeignKeysActionsDeleteExists());
  EXPECT_FALSE(constraints.GetForeignKeysActionsUpdateExists());
}

}  // namespace
}  // namespace kestrin
