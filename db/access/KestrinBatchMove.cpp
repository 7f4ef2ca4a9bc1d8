// The batch move: structure for batCopy, field pairs, the append of one
// record with its value check, side tables and the restoring of both
// datasets.
#include "kestrin/KestrinBatchMove.h"

#include "db/access/KestrinControlsDisabled.h"
#include "db/access/KestrinDatabaseError.h"
#include "db/storage/tables/KestrinScopeGuard.h"
#include "db/values/KestrinVariant.h"
#include "kestrin/KestrinField.h"
#include "kestrin/KestrinTable.h"

namespace kestrin {

namespace {

// Copies one value; 64-bit integers go through their 64-bit value, byte
// fields through their text.
void CopyValue(const TKestrinField& from, TKestrinField& to) {
  // A null source clears the destination. 64-bit integers go through AsLargeInt and SetAsLargeInt,
  // byte fields through AsString, and everything else through a variant.
  if (from.IsNull()) {
    to.Clear();
  } else if (from.DataType() == ftLargeint) {
    to.SetAsLargeInt(from.AsLargeInt());
  } else if (from.DataType() == ftBytes || from.DataType() == ftVarBytes) {
    to.SetAsString(from.AsString());
  } else {
    TKestrinVariant value;
    from.GetValue(value);
    to.SetValue(value);
  }
}

// Whether `to` holds what `from` holds.
bool SameValue(const TKestrinField& from, const TKestrinField& to) {
  // The three false flags are passed as they stand. WriteRecord counts a record as a problem when
  // the destination keeps something other than the source value.
  TKestrinVariant a, b;
  from.GetValue(a);
  to.GetValue(b);
  return a.Compare(b, false, false, false) == cmprEqual;
}

// The destination and source names of a mapping line.
std::pair<std::string, std::string> MappingNames(const std::string& line) {
  // Only the first '=' splits the line: "Name=Title" gives {"Name", "Title"}, and "AID" gives
  // {"AID", "AID"}.
  size_t equals = line.find('=');
  if (equals == std::string::npos) return {line, line};
  return {line.substr(0, equals), line.substr(equals + 1)};
}

}  // namespace

// Returns the log of per-record errors, empty when every record copied. Fields are matched by
// name; a destination without the field, or a null source value, leaves that field as Append left
// it.
std::string CopyDatasets(TKestrinDataSet& source, TKestrinDataSet& destination, const TKestrinCopyProgress& progress) {
  bool abort = false;
  if (progress) progress(0, abort);
  if (abort) return "Operation aborted";
  std::string log;
  // Taken before First, so the source goes back to where it was once the copy ends.
  const TKestrinBookmark position = source.GetBookmark();
  try {
    source.First();
  } catch (const std::exception&) {
    return "Cannot retrieve first record";
  }
  const int64_t count = source.RecordCount();
  for (int64_t recNo = 1; !source.Eof(); ++recNo, source.Next()) {
    destination.Append();
    for (int32_t i = 0; i < source.FieldCount(); ++i) {
      const TKestrinField& from = source.Fields(i);
      TKestrinField* to = destination.FindField(from.FieldName());
      if (!to || from.IsNull()) continue;
      try {
        CopyValue(from, *to);
      } catch (const std::exception& e) {
        to->Clear();
        // A value that fails to copy is cleared and logged, and the rest of the record still
        // copies.
        log += EKestrinDatabaseError(
                   "Error copying table. Record #%d, field '%s' was copied with Null value due to error: %s",
                   recNo, from.FieldName(), std::string(e.what()))
                   .what();
        log += "\n";
      }
    }
    try {
      destination.Post();
    } catch (const std::exception& e) {
      // A record that fails to post is cancelled and logged, and the loop moves on to the next.
      destination.Cancel();
      log += EKestrinDatabaseError("Error copying table. Record #%d was not imported due to error: %s", recNo,
                                   std::string(e.what()))
                 .what();
      log += "\n";
    }
    // Percent done: record 50 of 200 reports 25.
    if (progress && count > 0) progress(static_cast<int32_t>(recNo * 100 / count), abort);
  }
  source.GotoBookmark(position);
  if (progress) progress(100, abort);
  return log;
}

// With no mappings, the destination takes the source's field definitions whole. Otherwise it takes
// one field per line, renamed to the destination name with the source's type, size and Required
// flag, and a missing source field throws.
void TKestrinBatchMove::CreateDestination() {
  Destination->Close();
  TFieldDefs& fields = Destination->FieldDefs();
  const TFieldDefs& sourceFields = Source->FieldDefs();
  if (Mappings.empty()) {
    fields = sourceFields;
  } else {
    fields.Clear();
    for (const std::string& line : Mappings) {
      auto [destination, source] = MappingNames(line);
      const TFieldDef* def = sourceFields.Find(source);
      if (!def) throw EKestrinDatabaseError("Field '%s' not found", source);
      fields.Add(destination, def->DataType, def->Size, def->Required);
    }
  }
  Destination->IndexDefs().Clear();
  // Index definitions come over only from a TKestrinTable source, and only when every one of an
  // index's fields exists under its destination name.
  if (auto* table = dynamic_cast<TKestrinTable*>(Source)) {
    // Only indexes whose fields all reach the destination.
    for (int32_t i = 0; i < table->IndexDefs().Count(); ++i) {
      const TIndexDef& index = table->IndexDefs()[i];
      bool kept = true;
      for (const std::string& name : GetNamesList(index.Fields)) kept = kept && fields.Find(name);
      if (kept) Destination->IndexDefs().Add(index.Name, index.Fields, index.Options);
    }
  }
  Destination->CreateTable();
}

// Without mappings, fields pair up by position up to the shorter count: 5 destination and 7 source
// fields give 5 pairs. With mappings, they pair up by name, one pair per line.
std::vector<TKestrinBatchMove::TFieldPair> TKestrinBatchMove::FieldPairs() const {
  std::vector<TFieldPair> pairs;
  if (Mappings.empty()) {
    for (int32_t i = 0; i < Destination->FieldCount() && i < Source->FieldCount(); ++i)
      pairs.push_back({&Destination->Fields(i), &Source->Fields(i)});
    return pairs;
  }
  for (const std::string& line : Mappings) {
    auto [destination, source] = MappingNames(line);
    pairs.push_back({&Destination->FieldByName(destination), &Source->FieldByName(source)});
  }
  return pairs;
}

// An empty name means no side table. Otherwise the side table is created in the destination's
// database with the source's structure, exclusive, and returned open.
std::unique_ptr<TKestrinTable> TKestrinBatchMove::SideTable(const std::string& name) const {
  if (name.empty()) return nullptr;
  auto side = std::make_unique<TKestrinTable>();
  side->SetDatabaseName(Destination->DatabaseName());
  side->SetTableName(name);
  side->Exclusive = true;
  side->FieldDefs() = Source->FieldDefs();
  side->CreateTable();
  side->Open();
  return side;
}

// Fields are copied by position up to the shorter count; a copy that throws passes the error on.
void TKestrinBatchMove::CopyToSide(const TKestrinDataSet& from, TKestrinTable& side) {
  side.Append();
  for (int32_t i = 0; i < from.FieldCount() && i < side.FieldCount(); ++i) CopyValue(from.Fields(i), side.Fields(i));
  side.Post();
}

// IndexFieldNames wins when set; otherwise the fields of the index named by IndexName are used.
// Only the update modes call this, and they throw when neither is set.
std::vector<std::string> TKestrinBatchMove::KeyFields() const {
  if (!Destination->IndexFieldNames().empty()) return GetNamesList(Destination->IndexFieldNames());
  if (const TIndexDef* index = Destination->IndexDefs().Find(Destination->IndexName());
      index && !Destination->IndexName().empty())
    return GetNamesList(index->Fields);
  throw EKestrinDatabaseError("Invalid batch move - destination table should have active index for this mode");
}

// Cancels a pending insert or edit first, so the destination is back in browse mode before the
// throw or the count.
void TKestrinBatchMove::KeyViolation(const std::exception& error, TSideTables& sides) {
  if (Destination->State() != dsBrowse) Destination->Cancel();
  if (AbortOnKeyViol)
    throw EKestrinDatabaseError("Batch move aborted due to key violation in destination table. Error message: %s",
                                std::string(error.what()));
  ++keyViols_;
  if (sides.KeyViols) CopyToSide(*Source, *sides.KeyViols);
}

// Called before Edit or Delete, so the Changed table gets the destination record's contents from
// before the change.
void TKestrinBatchMove::RecordChange(TSideTables& sides) {
  ++changed_;
  if (sides.Changed) CopyToSide(*Destination, *sides.Changed);
}

// The destination must already be in insert or edit state. Every pair is tried even after one
// fails; any failure or mismatch cancels the record, which is then counted as a problem rather
// than posted.
void TKestrinBatchMove::WriteRecord(const std::vector<TFieldPair>& pairs, TSideTables& sides) {
  bool survived = true;
  for (const TFieldPair& pair : pairs) {
    try {
      CopyValue(*pair.Source, *pair.Destination);
      survived = survived && SameValue(*pair.Source, *pair.Destination);
    } catch (const std::exception&) {
      // A value the destination field cannot take is a problem as well.
      survived = false;
    }
  }
  if (!survived) {
    Destination->Cancel();
    if (AbortOnProblem)
      throw EKestrinDatabaseError("Batch move aborted due to problem with fields trimming in destination table");
    ++problems_;
    if (sides.Problems) CopyToSide(*Source, *sides.Problems);
    return;
  }
  try {
    Destination->Post();
    ++moved_;
  } catch (const std::exception& e) {
    KeyViolation(e, sides);
  }
}

// The key values are put in through SetKey, skipping null sources, and GotoKey then finds the
// record. A match is edited; a miss is appended only in batAppendUpdate and skipped in batUpdate.
void TKestrinBatchMove::UpdateRecord(const std::vector<TFieldPair>& pairs, const std::vector<std::string>& keyFields,
                                     TSideTables& sides) {
  Destination->SetKey();
  for (const std::string& name : keyFields)
    for (const TFieldPair& pair : pairs)
      if (SameName(pair.Destination->FieldName(), name) && !pair.Source->IsNull()) CopyValue(*pair.Source, *pair.Destination);
  if (Destination->GotoKey()) {
    RecordChange(sides);
    Destination->Edit();
  } else if (runMode_ == batAppendUpdate) {
    Destination->Append();
  } else {
    return;
  }
  WriteRecord(pairs, sides);
}

// Locates the destination record on all paired fields at once, with names joined as "AID;Title";
// with no match, nothing is deleted or counted.
void TKestrinBatchMove::DeleteRecord(const std::vector<TFieldPair>& pairs, TSideTables& sides) {
  std::string names;
  std::vector<THostVariant> values;
  for (const TFieldPair& pair : pairs) {
    names += (names.empty() ? "" : ";") + pair.Destination->FieldName();
    values.push_back(pair.Source->AsVariant());
  }
  if (!Destination->Locate(names, values, 0)) return;
  RecordChange(sides);
  try {
    Destination->Delete();
    ++moved_;
  } catch (const std::exception& e) {
    KeyViolation(e, sides);
  }
}

// RecordCount above 0 caps how many source records are processed and serves as the base for
// progress. The abort flag is checked after each record.
void TKestrinBatchMove::CopyRecords() {
  std::vector<std::string> keyFields;
  if (runMode_ == batUpdate || runMode_ == batAppendUpdate) keyFields = KeyFields();
  TSideTables sides{SideTable(ProblemTableName), SideTable(KeyViolTableName), SideTable(ChangedTableName)};
  const std::vector<TFieldPair> pairs = FieldPairs();
  Source->First();
  const int64_t total = RecordCount > 0 ? RecordCount : Source->RecordCount();
  for (int64_t processed = 0; !Source->Eof() && (RecordCount <= 0 || processed < RecordCount);) {
    switch (runMode_) {
      case batUpdate:
      case batAppendUpdate:
        UpdateRecord(pairs, keyFields, sides);
        break;
      case batDelete:
        DeleteRecord(pairs, sides);
        break;
      default:
        Destination->Append();
        WriteRecord(pairs, sides);
    }
    Source->Next();
    ++processed;
    bool abort = false;
    if (OnProgress) OnProgress(total > 0 ? static_cast<double>(processed) / static_cast<double>(total) : 1.0, abort);
    if (abort) break;
  }
}

// The source and destination must both be set and must be different datasets; the four counters
// restart at 0 for every run.
void TKestrinBatchMove::Execute() {
  if (!Source || !Destination || static_cast<TKestrinDataSet*>(Destination) == Source)
    throw EKestrinDatabaseError("Invalid batch move parameters");
  moved_ = problems_ = keyViols_ = changed_ = 0;
  const bool sourceWasOpen = Source->Active();
  const bool destinationWasOpen = Destination->Active();
  // Both datasets show nothing of the run and end as they began, however
  // it ends: the destination is restored, then the source, and the
  // controls come back (the source's first), each even when an earlier
  // step fails.
  TKestrinControlsDisabled destinationQuiet(*Destination), sourceQuiet(*Source);
  TKestrinBookmark position;
  TKestrinOnExit restoreSource([&] {
    if (!sourceWasOpen) {
      Source->Close();
    } else if (Source->Active()) {
      Source->GotoBookmark(position);
    }
  });
  TKestrinOnExit restoreDestination([&] {
    if (Destination->Active() && Destination->State() != dsBrowse) Destination->Cancel();
    if (destinationWasOpen && Destination->Active()) Destination->First();
    if (!destinationWasOpen) Destination->Close();
  });
  Source->Open();
  Source->CheckBrowseMode();
  position = Source->GetBookmark();
  // A copy appends to a table made anew.
  runMode_ = Mode == batCopy ? batAppend : Mode;
  if (Mode == batCopy) CreateDestination();
  Destination->Open();
  Destination->CheckBrowseMode();
  CopyRecords();
}

}  // namespace kestrin
