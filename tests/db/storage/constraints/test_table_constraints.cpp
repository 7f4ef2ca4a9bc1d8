// The constraints of a table on their own, over a stand-in table: the names
// given to unnamed constraints and the free names found when a name is
// taken (distinct and within 255 characters, however long the table and
// field names), the constraint a primary or unique index brings, and which
// broken constraint a record check reports.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "db/storage/constraints/KestrinTableConstraints.h"
#include "db/values/KestrinVariant.h"
#include "platform/TextCase.h"
#include "tests/db/storage/tables/test_table_data_fixture.h"

namespace kestrin::storage_test {
namespace {

// A table of integer fields and of indexes given by the test; the unique
// indexes and the foreign keys answer as told.
class TStandInTable : public TKestrinConstraintTable {
 public:
  TStandInTable(std::string name, const std::vector<std::string>& fieldNames) : name_(std::move(name)) {
    for (const std::string& fieldName : fieldNames) {
      TKestrinFieldDef* field = fields_.InternalAddCreated();
      field->Name = fieldName;
      field->ObjectID = NewObjectId();
      field->SetFieldDefDataType(aftInteger, 0);
    }
    fields_.RecalcFieldOffsets();
  }

  const std::string& TableName() const override { return name_; }
  const TKestrinFieldDefs& FieldDefs() const override { return fields_; }
  const TKestrinIndexDefs& IndexDefs() const override { return indexes_; }
  int32_t NewObjectId() override { return ++lastObjectId_; }
  bool IsKeyFree(int32_t, int32_t, const uint8_t*, const uint8_t*) override { return keyFree; }
  bool IsForeignKeyConstraintFailed(int32_t, const TKestrinConstraintDefForeignKeyAction&, const uint8_t*) override {
    return foreignKeyFails;
  }

  // Adds an index over field `column`; returns its object id.
  int32_t AddIndex(const std::string& name, const std::string& column, bool primary, bool unique,
                   bool temporary = false) {
    TKestrinIndexDef* index = indexes_.InternalAddCreated();
    index->Name = name;
    index->ObjectID = NewObjectId();
    index->Primary = primary;
    index->Unique = unique;
    index->Temporary = temporary;
    index->SetColumnCount(1);
    index->GetIndexColumn(0)->Name = column;
    return index->ObjectID;
  }

  bool keyFree = true;
  bool foreignKeyFails = false;

 private:
  std::string name_;
  TKestrinFieldDefs fields_;
  TKestrinIndexDefs indexes_;
  int32_t lastObjectId_ = 0;
};

std::vector<std::string> Names(const TKestrinConstraintDefs& defs) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < defs.GetCount(); ++i) names.push_back(defs.GetDef(i)->Name);
  return names;
}

// Every name present, within 255 characters, and unique ignoring case.
void ExpectDistinctNames(const TKestrinConstraintDefs& defs) {
  std::set<std::string> seen;
  for (const std::string& name : Names(defs)) {
    EXPECT_FALSE(name.empty());
    EXPECT_LE(name.size(), 255u) << name;
    EXPECT_TRUE(seen.insert(platform::AnsiUpperCase(name)).second) << name;
  }
}

TEST(TableConstraints, UnnamedConstraintsGetDistinctNamesWithin255Characters) {
  // Long names cut at 255 characters would be equal without the number
  // that tells them apart.
  const std::string longTable(240, 'T');
  const std::string longField1 = "F" + std::string(240, 'x') + "1";
  const std::string longField2 = "F" + std::string(240, 'x') + "2";
  struct TCase {
    std::string table;
    std::vector<std::string> fields;
    std::string takenName;  // an explicit constraint named so
    std::vector<std::string> expected;  // exact names where known, "" to skip
  } cases[] = {
      {"T", {"A", "B"}, "", {"$C_NotNull$T$A", "$C_NotNull$T$B", "$C_Check$T$A"}},
      {"T", {"A", "B"}, "$c_notnull$t$a", {"$c_notnull$t$a", "", "$C_NotNull$T$B", "$C_Check$T$A"}},
      {longTable, {longField1, longField2}, "", {"", "", ""}},
      {longTable, {longField1, longField2}, ("$C_NotNull$" + longTable + "$" + longField1).substr(0, 255),
       {"", "", "", ""}},
  };
  for (const TCase& c : cases) {
    TStandInTable table(c.table, c.fields);
    TKestrinConstraintDefs defs;
    if (!c.takenName.empty()) {
      TKestrinConstraintDefCheck* taken = defs.AddCheck();
      taken->Name = c.takenName;
      taken->ThirdName.Name = c.fields[1];
    }
    defs.AddNotNull()->ThirdName.Name = c.fields[0];
    defs.AddNotNull()->ThirdName.Name = c.fields[1];
    defs.AddCheck()->ThirdName.Name = c.fields[0];
    TKestrinTableConstraints constraints(table);
    constraints.Install(defs, false);
    ExpectDistinctNames(constraints.Defs());
    std::vector<std::string> names = Names(constraints.Defs());
    ASSERT_EQ(names.size(), c.expected.size()) << c.table.size();
    for (size_t i = 0; i < names.size(); ++i)
      if (!c.expected[i].empty()) EXPECT_EQ(names[i], c.expected[i]);
    // A name already taken keeps its stem and gains a number.
    if (c.takenName == "$c_notnull$t$a") {
      EXPECT_EQ(names[1].rfind("$C_NotNull$T$A", 0), 0u) << names[1];
      EXPECT_GT(names[1].size(), std::string("$C_NotNull$T$A").size());
    }
  }
}

TEST(TableConstraints, AFreeNameKeepsItsNumberWhenTheStemIsCut) {
  TStandInTable table("T", {"A"});
  TKestrinTableConstraints constraints(table);
  const std::string stem(300, 'K');
  constraints.Defs().AddCheck()->Name = stem.substr(0, 255);
  for (int i = 0; i < 20; ++i) {
    std::string name = constraints.FreeName(stem);
    ASSERT_LE(name.size(), 255u);
    ASSERT_FALSE(constraints.Defs().GetDefByName(name)) << name;
    EXPECT_EQ(name.find_first_not_of('K'), name.find_first_of("0123456789")) << name;
    constraints.Defs().AddCheck()->Name = name;
  }
}

TEST(TableConstraints, APrimaryOrUniqueIndexBringsItsConstraintOnce) {
  struct TCase {
    bool primary, unique, temporary, alreadyNamed;
    std::string takenName;
    std::vector<TKestrinConstraintType> types;  // after AddForIndex
    std::string name;  // of the constraint brought, "" when none or numbered
  } cases[] = {
      {true, false, false, false, "", {ctPK}, "IX"},
      {false, true, false, false, "", {ctUnique}, "IX"},
      {false, false, false, false, "", {}, ""},
      {false, true, true, false, "", {}, ""},           // temporary: none
      {false, true, false, true, "", {ctUnique}, "U"},  // one names it already
      {false, true, false, false, "ix", {ctCheck, ctUnique}, ""},
  };
  for (const TCase& c : cases) {
    TStandInTable table("T", {"A"});
    TKestrinTableConstraints constraints(table);
    if (!c.takenName.empty()) {
      TKestrinConstraintDefCheck* taken = constraints.Defs().AddCheck();
      taken->Name = c.takenName;
      taken->ThirdName.Name = "A";
    }
    if (c.alreadyNamed) {
      TKestrinConstraintDefUnique* unique = constraints.Defs().AddUnique();
      unique->Name = "U";
      unique->ThirdName.Name = "IX";
      unique->Columns.push_back({"A", -1});
    }
    const int32_t index = table.AddIndex("IX", "A", c.primary, c.unique, c.temporary);
    constraints.AddForIndex(index);
    const TKestrinConstraintDefs& defs = constraints.Defs();
    ASSERT_EQ(defs.GetCount(), static_cast<int32_t>(c.types.size())) << c.primary << c.unique << c.temporary;
    for (int32_t i = 0; i < defs.GetCount(); ++i)
      EXPECT_EQ(defs.GetConstraintDef(i)->ConstraintType, c.types[i]);
    ExpectDistinctNames(defs);
    if (c.types.empty() || c.types.back() == ctCheck) continue;
    const TKestrinConstraintDef* brought = defs.GetConstraintDef(defs.GetCount() - 1);
    if (!c.name.empty()) EXPECT_EQ(brought->Name, c.name);
    else EXPECT_EQ(brought->Name.rfind("IX", 0), 0u) << brought->Name;
    // Linked to the index and its field, and it goes with the index.
    EXPECT_EQ(brought->ThirdName.ObjectID, index);
    const auto* key = static_cast<const TKestrinConstraintDefUnique*>(brought);
    ASSERT_EQ(key->Columns.size(), 1u);
    EXPECT_EQ(key->Columns[0].ObjectID, table.FieldDefs().GetFieldDef(0)->ObjectID);
    constraints.DeleteForIndex(index);
    EXPECT_EQ(constraints.Defs().GetCount(), static_cast<int32_t>(c.types.size()) - 1);
  }
}

TEST(TableConstraints, ARecordCheckReportsTheFirstBrokenConstraint) {
  // Constraints in this order: not null A, primary key over B (index PK),
  // check B >= 0, foreign key over A.
  struct TCase {
    bool aNull, bNull;
    int32_t b;
    bool keyFree, foreignKeyFails, skipForeignKeys;
    int32_t code;
  } cases[] = {
      {false, false, 1, true, false, false, 0},
      {true, true, 1, false, true, false, 30026},   // not null comes first
      {false, true, 1, false, false, false, 30330},  // a key column is null
      {false, false, 1, false, false, false, 30319},
      {false, false, -1, true, true, false, 30029},
      {false, false, 1, true, true, false, 11420},
      {false, false, 1, true, true, true, 0},
  };
  for (const TCase& c : cases) {
    TStandInTable table("T", {"A", "B"});
    table.AddIndex("PK", "B", true, true);
    TKestrinConstraintDefs defs;
    defs.AddNotNull()->ThirdName.Name = "A";
    TKestrinConstraintDefPrimary* primary = defs.AddPK();
    primary->ThirdName.Name = "PK";
    primary->Columns.push_back({"B", -1});
    TKestrinConstraintDefCheck* check = defs.AddCheck();
    check->ThirdName.Name = "B";
    check->MinValue->SetDataAsSignedInt32(0);
    TKestrinConstraintDefForeignKey* key = defs.AddFK();
    key->FirstName.Name = "M";
    key->Columns.push_back({"A", -1});
    TKestrinTableConstraints constraints(table);
    constraints.Install(defs, false);
    table.keyFree = c.keyFree;
    table.foreignKeyFails = c.foreignKeyFails;

    std::vector<uint8_t> record(static_cast<size_t>(table.FieldDefs().GetMemoryRecordBufferSize()), 0);
    const int32_t a = 7;
    SetFieldData(0, table.FieldDefs(), c.aNull ? nullptr : &a, record.data());
    SetFieldData(1, table.FieldDefs(), c.bNull ? nullptr : &c.b, record.data());
    EXPECT_EQ(CodeOf([&] { constraints.Check(0, true, nullptr, record.data(), c.skipForeignKeys); }), c.code)
        << c.aNull << c.bNull << c.b << c.keyFree << c.foreignKeyFails << c.skipForeignKeys;
  }
}

}  // namespace
}  // namespace kestrin::storage_test
