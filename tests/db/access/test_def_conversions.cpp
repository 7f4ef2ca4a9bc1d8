// Table structures through the dataset, component and engine forms, and a
// declared table created in a memory database from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/access/KestrinDefConversions.h"
#include "db/storage/tables/KestrinMemEngine.h"
#include "tests/support/EngineError.h"

namespace kestrin {
namespace {

// A catalogue-like declaration: AID under a primary unique index "Ind1",
// an ordinary index "idName" on Name, a required text field.
struct TDeclared {
  // The index field "name" is spelled in lower case; later tests show it still matches Name and
  // comes back spelled as given.
  TDeclared() {
    fields.Add("AID", ftInteger);
    // Size 40 and required; the required flag becomes the NOT NULL constraint checked below.
    fields.Add("Name", ftString, 40, true);
    fields.Add("Year", ftSmallint);
    indexes.Add("Ind1", "AID", ixPrimary | ixUnique);
    indexes.Add("idName", "name", 0);
  }
  TFieldDefs fields;
  TIndexDefs indexes;
};

TEST(DefConversions, HostIndexesBecomeEngineIndexesAndIndexConstraints) {
  TDeclared declared;
  TKestrinIndexDefs engineIndexes;
  // Both host indexes become engine indexes; the primary's one column is ascending and
  // case-sensitive because no option or column list asks otherwise.
  ConvertIndexDefsToKestrinIndexDefs(declared.indexes, declared.fields, engineIndexes);
  ASSERT_EQ(engineIndexes.GetCount(), 2);
  const TKestrinIndexDef& primary = *engineIndexes.GetIndexDef(0);
  EXPECT_TRUE(primary.Primary);
  EXPECT_TRUE(primary.Unique);
  ASSERT_EQ(primary.GetColumnCount(), 1);
  EXPECT_EQ(primary.GetIndexColumn(0)->Name, "AID");
  EXPECT_FALSE(primary.GetIndexColumn(0)->Descending);
  EXPECT_FALSE(primary.GetIndexColumn(0)->CaseInsensitive);

  TKestrinAdvFieldDefs adv;
  // Fields go from host to advanced to engine definitions, and the last step also derives
  // constraints from required fields and primary indexes.
  ConvertFieldDefsToAdvFieldDefs(declared.fields, adv);
  TKestrinFieldDefs engineFields;
  TKestrinConstraintDefs constraints;
  // false means a table that is not temporary, so constraints are produced.
  ConvertAdvFieldDefsToKestrinFieldDefs(adv, engineFields, engineIndexes, false, constraints);
  // NOT NULL for the required field, then a primary key for "Ind1" only.
  ASSERT_EQ(constraints.GetCount(), 2);
  EXPECT_EQ(constraints.GetConstraintDef(0)->ConstraintType, ctNotNull);
  EXPECT_EQ(constraints.GetConstraintDef(0)->ThirdName.Name, "Name");
  const auto& pk = static_cast<const TKestrinConstraintDefUnique&>(*constraints.GetConstraintDef(1));
  EXPECT_EQ(pk.ConstraintType, ctPK);
  EXPECT_EQ(pk.Name, "Ind1");
  EXPECT_EQ(pk.ThirdName.Name, "Ind1");
  ASSERT_EQ(pk.Columns.size(), 1u);
  EXPECT_EQ(pk.Columns[0].Name, "AID");

  // A temporary table gets no constraints.
  ConvertAdvFieldDefsToKestrinFieldDefs(adv, engineFields, engineIndexes, true, constraints);
  EXPECT_EQ(constraints.GetCount(), 0);
  // Calling again into the same engineFields still yields 3 fields, so the second call does not
  // add to the first call's fields.
  EXPECT_EQ(engineFields.GetCount(), 3);
}

TEST(DefConversions, DescendingAndCaseInsensitiveColumns) {
  TFieldDefs fields;
  fields.Add("A", ftString, 10);
  fields.Add("B", ftString, 10);
  // desc and caseIns name single columns, while options apply to every column of the index.
  struct TCase {
    std::string desc, caseIns;
    TIndexOptions options;
    std::vector<bool> descending, caseInsensitive;
  };
  // In the first case "b" matches field B despite its case, so only the second column is
  // descending.
  std::vector<TCase> cases = {
      {"b", "", 0, {false, true}, {false, false}},
      {"", "", ixDescending, {true, true}, {false, false}},
      {"", "A", 0, {false, false}, {true, false}},
      {"", "", ixCaseInsensitive, {false, false}, {true, true}},
  };
  for (const TCase& c : cases) {
    TKestrinIndexDef def;
    FillKestrinIndexDef(def, "I", "A;B", fields, c.caseIns, c.desc, c.options);
    for (int32_t i = 0; i < 2; ++i) {
      EXPECT_EQ(def.GetIndexColumn(i)->Descending, c.descending[i]) << c.desc << i;
      EXPECT_EQ(def.GetIndexColumn(i)->CaseInsensitive, c.caseInsensitive[i]) << c.caseIns << i;
    }
  }
  TKestrinIndexDef def;
  // An empty index name raises engine error 20048, an empty field list 20049, and a field missing
  // from fields 20050, with the missing name quoted in the message.
  EngineError(20048, [&] { FillKestrinIndexDef(def, "", "A", fields, "", "", 0); });
  EngineError(20049, [&] { FillKestrinIndexDef(def, "I", "", fields, "", "", 0); });
  std::string message = EngineError(20050, [&] { FillKestrinIndexDef(def, "I", "A;C", fields, "", "", 0); });
  EXPECT_NE(message.find("'C'"), std::string::npos);
}

TEST(DefConversions, EngineDefinitionsComeBackAsDeclared) {
  TDeclared declared;
  TKestrinAdvFieldDefs adv;
  ConvertFieldDefsToAdvFieldDefs(declared.fields, adv);
  // Lookup ignores case ("year" finds Year); the minimum checks that a bound survives the trip to
  // engine definitions and back, while the unset maximum stays null.
  adv.Find("year")->MinValue.SetDataAsSignedInt32(1900);
  TKestrinIndexDefs engineIndexes;
  ConvertIndexDefsToKestrinIndexDefs(declared.indexes, declared.fields, engineIndexes);
  // Marking the Name column descending on the engine side comes back as DescFields "name" on the
  // host side.
  engineIndexes.GetIndexDef(1)->GetIndexColumn(0)->Descending = true;
  TKestrinFieldDefs engineFields;
  TKestrinConstraintDefs constraints;
  ConvertAdvFieldDefsToKestrinFieldDefs(adv, engineFields, engineIndexes, false, constraints);

  TFieldDefs hostBack;
  // Required is rebuilt from the NOT NULL constraint, so the constraints are passed along with the
  // fields.
  ConvertKestrinFieldDefsToFieldDefs(engineFields, constraints, hostBack);
  ASSERT_EQ(hostBack.Count(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(hostBack[i].Name, declared.fields[i].Name);
    EXPECT_EQ(hostBack[i].DataType, declared.fields[i].DataType);
    EXPECT_EQ(hostBack[i].Size, declared.fields[i].Size);
    EXPECT_EQ(hostBack[i].Required, declared.fields[i].Required);
  }
  TKestrinAdvFieldDefs advBack;
  ConvertKestrinFieldDefsToAdvFieldDefs(engineFields, constraints, advBack);
  EXPECT_TRUE(advBack.Find("Name")->Required);
  EXPECT_EQ(advBack.Find("Year")->MinValue.GetDataAsSignedInt32(), 1900);
  EXPECT_TRUE(advBack.Find("Year")->MaxValue.GetIsNull());

  TIndexDefs indexBack;
  ConvertKestrinIndexDefsToIndexDefs(engineIndexes, indexBack);
  ASSERT_EQ(indexBack.Count(), 2);
  EXPECT_EQ(indexBack[0].Options, ixPrimary | ixUnique);
  EXPECT_EQ(indexBack[1].Fields, "name");
  EXPECT_EQ(indexBack[1].DescFields, "name");
  EXPECT_EQ(indexBack[1].Options, 0);
  // GetIndexForFields matches field lists without regard to case and returns nullptr when no index
  // covers the field.
  EXPECT_EQ(indexBack.GetIndexForFields("AID", false), &indexBack[0]);
  EXPECT_EQ(indexBack.GetIndexForFields("NAME", false), &indexBack[1]);
  EXPECT_EQ(indexBack.GetIndexForFields("Year", false), nullptr);
}

TEST(DefConversions, DeclaredTableIsCreatedAndRefusesDuplicateKeys) {
  TDeclared declared;
  TKestrinAdvFieldDefs adv;
  ConvertFieldDefsToAdvFieldDefs(declared.fields, adv);
  TKestrinIndexDefs engineIndexes;
  ConvertIndexDefsToKestrinIndexDefs(declared.indexes, declared.fields, engineIndexes);
  TKestrinFieldDefs engineFields;
  TKestrinConstraintDefs constraints;
  ConvertAdvFieldDefsToKestrinFieldDefs(adv, engineFields, engineIndexes, false, constraints);

  TKestrinMemoryDatabaseData memory;
  TKestrinCursorState cursor;
  cursor.TableName = "AnimeInfo";
  TKestrinTableData* table = memory.CreateTableData(cursor);
  table->CreateTable(cursor, engineFields, engineIndexes, constraints);
  // Only AID and Name are set below, so the Year bytes keep the 0xFF fill.
  std::vector<uint8_t> buffer(table->RecordBufferSize(), 0xFF);
  cursor.RecordBuffer = buffer.data();
  int32_t aid = 143;
  SetFieldData(0, table->FieldDefs(), &aid, buffer.data());
  SetFieldData(1, table->FieldDefs(), "Seikai", buffer.data());
  // The check runs before InsertRecord, so the same buffer checked again after the insert collides
  // with its own stored key 143 under Ind1 and gives 30319.
  table->CheckConstraints(cursor.SessionID, true, nullptr, buffer.data());
  ASSERT_TRUE(table->InsertRecord(cursor));
  std::string message =
      EngineError(30319, [&] { table->CheckConstraints(cursor.SessionID, true, nullptr, buffer.data()); });
  // rfind at position 0 tests a prefix: the message must start with the primary-key text and may
  // carry more after it.
  EXPECT_EQ(message.rfind("Primary Key constraint 'Ind1' violated. Duplicate found.", 0), 0u) << message;
  // The required field must be set.
  aid = 144;
  SetFieldData(0, table->FieldDefs(), &aid, buffer.data());
  // A nullptr for Name makes it null, which the NOT NULL constraint refuses with 30026 even though
  // key 144 is new.
  SetFieldData(1, table->FieldDefs(), nullptr, buffer.data());
  EngineError(30026, [&] { table->CheckConstraints(cursor.SessionID, true, nullptr, buffer.data()); });
}

TEST(DefConversions, ForeignKeysAndComponentListsRoundTrip) {
  TKestrinForeignKeyDefs keys;
  // Fields are given as "A, B" and come back as "A;B".
  TKestrinForeignKeyDef& key = keys.Add("FK1", "A, B", "Master");
  key.DeleteAction = cfkaCascade;
  key.MatchType = cfkmtFull;
  TKestrinConstraintDefs constraints;
  // An existing NOT NULL constraint shows that the foreign key is added beside it (count 2) and
  // that converting back picks out only the foreign key.
  constraints.AddNotNull()->ThirdName.Name = "A";
  ConvertForeignKeyDefsToConstraintDefs(keys, constraints);
  ASSERT_EQ(constraints.GetCount(), 2);
  TKestrinForeignKeyDefs back;
  ConvertConstraintDefsToForeignKeyDefs(constraints, back);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back[0].Fields, "A;B");
  EXPECT_EQ(back[0].ReferenceTableName, "Master");
  EXPECT_EQ(back[0].DeleteAction, cfkaCascade);
  EXPECT_EQ(back[0].MatchType, cfkmtFull);
  // IndexOf finds the key without regard to case.
  EXPECT_EQ(back.IndexOf("fk1"), 0);
  back.DeleteForeignKeyDef("FK1");
  EXPECT_EQ(back.Count(), 0);

  TKestrinAdvFieldDefs adv;
  adv.Add("Id", aftInteger);
  // IsVarcharExists becomes true only once a string field is added.
  EXPECT_FALSE(adv.IsVarcharExists());
  adv.Add("Text", aftString, false, 10).DefaultValue.SetDataAsString("x");
  EXPECT_TRUE(adv.IsVarcharExists());
  TKestrinAdvFieldDefs copy;
  copy.Assign(adv);
  EXPECT_EQ(copy.Find("TEXT")->DefaultValue.GetDataAsString(), "x");
  // Deleting an unknown field is engine error 30349, while the later lookup of "id" ignores case
  // and removes Id.
  EXPECT_EQ(EngineError(30349, [&] { copy.DeleteFieldDef("Nope"); }), "Field 'Nope' not found - Native error: 30349");
  copy.DeleteFieldDef("id");
  EXPECT_EQ(copy.Count(), 1);

  // Comma and semicolon both separate names.
  EXPECT_EQ(GetNamesList("A,B;C"), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(ConvertCompressionAlgorithmToKestrinCompressionAlgorithm(caPPM), acaPPM);
  EXPECT_EQ(ConvertKestrinCompressionAlgorithmToCompressionAlgorithm(acaZLIB), caZLIB);
  TFieldDefs unknown;
  // A field of type ftADT is refused by the direct host-to-engine conversion with code 30289.
  unknown.Add("X", ftADT);
  TKestrinFieldDefs engine;
  EngineError(30289, [&] { ConvertFieldDefsToKestrinFieldDefs(unknown, engine); });
}

}  // namespace
}  // namespace kestrin
