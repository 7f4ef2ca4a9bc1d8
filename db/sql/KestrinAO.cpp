// The operator base: columns, filtering, result fields and materialization
// into result tables; see the header.
#include "db/sql/KestrinAO.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "db/sql/KestrinSQLHost.h"
#include "db/sql/KestrinSQLNames.h"
#include "db/storage/btree/KestrinTemporaryIndex.h"
#include "db/storage/tables/KestrinScopeGuard.h"
#include "db/storage/tables/KestrinTempEngine.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinVariant.h"

namespace kestrin {

namespace {

// The declared type a result field of a column of `type` gets: the plain
// integer types stand for the auto-increment ones.
TKestrinAdvancedFieldType ResultFieldType(TKestrinAdvancedFieldType type) {
  switch (type) {
    case aftAutoInc:
    case aftAutoIncInteger:
      return aftInteger;
    case aftAutoIncShortint:
      return aftShortint;
    case aftAutoIncSmallint:
      return aftSmallint;
    case aftAutoIncLargeint:
      return aftLargeint;
    case aftAutoIncByte:
      return aftByte;
    case aftAutoIncWord:
      return aftWord;
    case aftAutoIncCardinal:
      return aftCardinal;
    case aftUnknown:
      return aftString;
    default:
      return type;
  }
}

// Declared size of a result field: strings need at least one character;
// an expression that cannot tell its length gets 255.
int32_t ResultFieldSize(TKestrinAdvancedFieldType type, int32_t size) {
  bool text = type == aftChar || type == aftString || type == aftWideChar || type == aftWideString;
  return text && size <= 0 ? 255 : size;
}

// The rows a distinct result holds already, over its first fields.  They
// are looked up in an index over the fields that are not large objects
// (nulls equal, text case-sensitive); large objects, which no index orders,
// and, when the index would not fit its pages, as few of the widest fields
// as make it fit, are compared byte for byte, and a hash of them finds the
// rows worth comparing.
class TDistinctRows {
 public:
  TDistinctRows(TKestrinSQLTableCursor& cursor, int32_t distinctCount) : cursor_(cursor) {
    const TKestrinFieldDefs& defs = cursor.Table().FieldDefs();
    std::vector<int32_t> indexed;
    for (int32_t i = 0; i < distinctCount; ++i) {
      if (IsBLOBFieldType(defs.GetFieldDef(i)->BaseFieldType))
        largeObjects_.push_back(i);
      else
        indexed.push_back(i);
    }
    std::stable_sort(indexed.begin(), indexed.end(), [&](int32_t a, int32_t b) {
      return defs.GetFieldDef(a)->DataSize > defs.GetFieldDef(b)->DataSize;
    });
    // The index over the fields after the `skipped` widest.
    auto indexAfter = [&](size_t skipped) {
      std::vector<TKestrinIndexColumn> columns;
      for (size_t i = skipped; i < indexed.size(); ++i) {
        columns.emplace_back();
        columns.back().Name = defs.GetFieldDef(indexed[i])->Name;
      }
      return columns;
    };
    // Fewer fields never make a wider key: halving finds the fewest to skip.
    size_t low = 0, high = indexed.size();
    while (low < high) {
      size_t middle = (low + high) / 2;
      if (TemporaryIndexFits(cursor.Table(), indexAfter(middle)))
        high = middle;
      else
        low = middle + 1;
    }
    largeObjects_.insert(largeObjects_.end(), indexed.begin(), indexed.begin() + static_cast<std::ptrdiff_t>(low));
    std::vector<TKestrinIndexColumn> index = indexAfter(low);
    keyed_ = !index.empty();
    cursor.SetIndex(keyed_ ? CreateTemporaryIndex(cursor.Table(), cursor.State(), index) : -1);
  }

  // Whether the row in the cursor's record buffer equals a row stored
  // already.  The buffer is kept.
  bool Holds() {
    std::vector<uint8_t> row = cursor_.Buffer();
    objects_.clear();
    hash_ = 0;
    for (int32_t field : largeObjects_) {
      objects_.push_back(Bytes(row.data(), field));
      hash_ = hash_ * 31 + (objects_.back() ? std::hash<std::string>{}(*objects_.back()) : 1);
    }
    bool found = false;
    if (largeObjects_.empty()) {
      found = cursor_.FindEqual(row.data(), 0);
    } else if (keyed_) {
      // Only a row whose large objects were seen before can be a duplicate.
      if (byHash_.count(hash_) > 0)
        for (bool on = cursor_.FindEqual(row.data(), 0); on && !found;
             on = cursor_.Next() && cursor_.KeyEquals(row.data(), 0))
          found = SameObjects();
    } else {
      auto [from, to] = byHash_.equal_range(hash_);
      for (auto it = from; it != to && !found; ++it) found = cursor_.ReadRecord(it->second) && SameObjects();
    }
    cursor_.Buffer() = row;
    cursor_.State().RecordBuffer = cursor_.Buffer().data();
    return found;
  }
  // Notes the row just appended.
  void Added() {
    if (!largeObjects_.empty()) byHash_.emplace(hash_, cursor_.State().RecordID);
  }

 private:
  // The bytes of a large object of `buffer` (the current record when
  // null); none for null.
  std::optional<std::string> Bytes(const uint8_t* buffer, int32_t field) {
    cursor_.ReadField(field, value_, buffer);
    if (value_.GetIsNull()) return std::nullopt;
    return std::string(value_.Data(), static_cast<size_t>(value_.DataSize()));
  }
  // Whether the current record's large objects are those of the row.
  bool SameObjects() {
    for (size_t i = 0; i < largeObjects_.size(); ++i)
      if (Bytes(nullptr, largeObjects_[i]) != objects_[i]) return false;
    return true;
  }

  TKestrinSQLTableCursor& cursor_;
  std::vector<int32_t> largeObjects_;
  bool keyed_ = false;
  std::unordered_multimap<size_t, TKestrinRecordID> byHash_;
  std::vector<std::optional<std::string>> objects_;
  size_t hash_ = 0;
  TKestrinVariant value_;
};

// Whether a field of `table` is a large object.
bool HoldsLargeObjects(const TKestrinTableData& table) {
  const TKestrinFieldDefs& fields = table.FieldDefs();
  for (int32_t i = 0; i < fields.GetCount(); ++i)
    if (IsBLOBFieldType(fields.GetFieldDef(i)->BaseFieldType)) return true;
  return false;
}

}  // namespace

TKestrinAO::~TKestrinAO() = default;

const TKestrinFieldLink& TKestrinAO::Column(int32_t n) const {
  if (n < 0 || n >= ColumnCount())
    throw EKestrinException(codes::kInvalidFieldNumberFieldNoInColumn,
                            "Invalid field number - FieldNo = %d, FieldCount = %d", n, ColumnCount());
  return columns_[static_cast<size_t>(n)];
}

void TKestrinAO::SetIndex(std::vector<TKestrinSortColumn> sort) {
  for (const TKestrinSortColumn& column : sort) CheckKeyColumn(column.Column);
  sort_ = std::move(sort);
}

void TKestrinAO::CheckKeyColumn(int32_t column) const {
  const TKestrinFieldLink& link = Column(column);
  if (IsBLOBFieldType(link.Type))
    throw EKestrinException(codes::kLargeObjectColumnCannotUsed,
                            "Large object column '%s' cannot be used to sort, group or join rows",
                            link.DisplayName);
}

void TKestrinAO::SetFilter(std::unique_ptr<TKestrinExpression> filter) {
  if (filter_ && !filter_->IsEmpty())
    filter_->AndWith(*filter);
  else
    filter_ = std::move(filter);
}

void TKestrinAO::First() {
  InternalFirst();
  SkipFiltered();
}

void TKestrinAO::Next() {
  InternalNext();
  SkipFiltered();
}

void TKestrinAO::SkipFiltered() {
  if (!filter_ || FilterAppliedByScan()) return;
  while (!InternalGetEof() && !filter_->GetResult()) InternalNext();
}

std::vector<int32_t> TKestrinAO::FindColumns(const std::string& fieldName, const std::string& tableName) {
  std::vector<int32_t> found;
  for (int32_t i = 0; i < ColumnCount(); ++i) {
    const TKestrinFieldLink& link = columns_[static_cast<size_t>(i)];
    // A table given an alias is named by its alias only.
    if (!tableName.empty() && !SameSQLName(link.TableAlias.empty() ? link.TableName : link.TableAlias, tableName))
      continue;
    if (link.Expression && tableName.empty() && !SameSQLName(link.Name, fieldName)) continue;
    if (fieldName == "*" ? !link.Expression
                         : SameSQLName(link.Name, fieldName) || SameSQLName(link.SourceName, fieldName))
      found.push_back(i);
  }
  // A name is a column of the input before it is a computed column's
  // alias: select a + 1 as a, a * 2 reads the input's a twice.
  if (found.size() > 1) {
    std::vector<int32_t> input;
    for (int32_t c : found)
      if (!columns_[static_cast<size_t>(c)].Expression) input.push_back(c);
    if (!input.empty()) found = input;
  }
  return found;
}

std::vector<int32_t> TKestrinAO::FieldExists(const std::string& fieldName, const std::string& tableName) {
  return FindColumns(fieldName, tableName);
}

void TKestrinAO::GetFieldValue(TKestrinVariant& value, int32_t column) {
  const TKestrinFieldLink& link = Column(column);
  if (link.Expression)
    value.Assign(link.Expression->GetValue(true), true);
  else
    GetSourceValue(value, column);
}

void TKestrinAO::SetResultFields(const std::vector<TKestrinSelectListItem>& items, bool distinct) {
  distinct_ = distinct;
  projection_.clear();
  resultNames_.clear();
  auto choose = [&](int32_t column, const std::string& name) {
    projection_.push_back(column);
    resultNames_.push_back(name);
  };
  if (items.empty()) {
    for (int32_t i = 0; i < ColumnCount(); ++i)
      if (!columns_[static_cast<size_t>(i)].Expression)
        choose(i, columns_[static_cast<size_t>(i)].DisplayName);
  }
  // A computed column without an alias is named "Expr" and its place in the
  // select list, the same on every run, so that readers of the result can
  // name it; should a column of that name be there already, "_2", "_3"...
  // follows.
  auto positionalName = [&](size_t position) {
    const std::string base = "Expr" + std::to_string(position);
    std::string name = base;
    for (int n = 2; !FindColumns(name, "").empty(); ++n) name = base + "_" + std::to_string(n);
    return name;
  };
  for (size_t position = 1; position <= items.size(); ++position) {
    const TKestrinSelectListItem& item = items[position - 1];
    if (item.IsExpression) {
      TKestrinFieldLink link;
      link.Expression = item.Expression;
      link.Expression->AssignAO(this);
      link.Name = item.Pseudonym.empty() ? positionalName(position) : item.Pseudonym;
      link.DisplayName = link.SourceName = link.Name;
      link.Type = link.Expression->GetDataType();
      link.Size = link.Expression->GetDataSize();
      link.Precision = link.Expression->GetPrecision();
      link.IsAggregated = link.Expression->IsAggregated();
      link.Hidden = false;
      columns_.push_back(std::move(link));
      choose(ColumnCount() - 1, columns_.back().Name);
      continue;
    }
    std::vector<int32_t> found = FindColumns(item.AllFieldsOfTable ? "*" : item.FieldName, item.TableName);
    if (found.empty())
      throw EKestrinException(
          codes::kCannotFindFieldInSetResultFields, "Cannot find field %s",
          item.TableName.empty() ? item.FieldName : item.TableName + "." + item.FieldName);
    if (!item.AllFieldsOfTable && found.size() > 1)
      throw EKestrinException(codes::kAmbiguousFirstJoinColumn, "Ambiguous field reference to '%s'",
                              item.FieldName);
    for (int32_t column : found) {
      columns_[static_cast<size_t>(column)].Hidden = false;
      choose(column,
             item.Pseudonym.empty() ? columns_[static_cast<size_t>(column)].DisplayName : item.Pseudonym);
    }
  }
  // A name the list gives twice (select a, a; select a, b as a) is made
  // unique as clashing join columns are: a, a_1.
  resultNames_ = UniqueSQLNames(resultNames_);
}

std::vector<TKestrinExpression*> TKestrinAO::AggregatedExpressions() {
  std::vector<TKestrinExpression*> found;
  for (TKestrinFieldLink& link : columns_)
    if (link.Expression && link.IsAggregated) found.push_back(link.Expression.get());
  if (filter_ && filter_->IsAggregated()) found.push_back(filter_.get());
  return found;
}

void TKestrinAO::Execute(bool materialize) {
  BindFilter();
  if (!materialize) return;
  const std::vector<std::string>& names = resultNames_;
  // Rows that must be sorted here are all kept until they are: TOP takes
  // its rows from the sorted ones, into a table of their own.  So it does
  // from distinct rows when it starts past the first: the rows it skips
  // are distinct rows too, whether or not they come sorted.
  const bool sortHere = !sort_.empty() && !RowsComeSorted();
  const bool topAfterSort =
      (sortHere || (distinct_ && topFirst_ > 1)) && (topFirst_ > 1 || topCount_ >= 0);
  const bool intoResult = target_ && !topAfterSort;
  result_ = CreateResultTable(projection_, names, intoResult ? &*target_ : nullptr);
  resultFields_.clear();
  for (size_t i = 0; i < projection_.size(); ++i) resultFields_.push_back(static_cast<int32_t>(i));
  {
    // A temporary table goes with its cursor; a permanent one is dropped.
    TKestrinOnFailure dropTarget([&] {
      if (intoResult) DropResultTable(result_);
    });
    Fill(*result_, projection_, distinct_ ? static_cast<int32_t>(projection_.size()) : 0, !topAfterSort);
    if (sortHere) {
      std::vector<TKestrinIndexColumn> index;
      for (const TKestrinSortColumn& s : sort_) {
        auto at = std::find(projection_.begin(), projection_.end(), s.Column);
        if (at == projection_.end())
          throw EKestrinException(codes::kColumnFromOrderClauseNot,
                                  "Column '%s' from ORDER BY clause not found", Column(s.Column).Name);
        TKestrinIndexColumn column;
        column.Name = names[static_cast<size_t>(at - projection_.begin())];
        column.Descending = s.Descending;
        column.CaseInsensitive = s.NoCase;
        index.push_back(column);
      }
      // A temporary result read in that order once is cheaper rewritten in
      // it than indexed; large objects, which live beside the records, and
      // a permanent target keep the index.
      if (!intoResult && !HoldsLargeObjects(result_->Table()))
        result_ = CopyInOrder(*result_, ReadInIndexOrder(result_->Table(), result_->State(), index), names);
      else
        result_->SetIndex(CreateTemporaryIndex(result_->Table(), result_->State(), index));
    }
  }
  // Rows that came sorted are read in the order they were stored, not in
  // that of the index duplicate removal made.
  if (!sortHere) result_->SetIndex(-1);
  if (topAfterSort) result_ = CopyTopRows(names);
  ReleaseInputs();
}

std::unique_ptr<TKestrinSQLTableCursor> TKestrinAO::MaterializeAll() {
  std::vector<int32_t> columns;
  for (int32_t i = 0; i < ColumnCount(); ++i) columns.push_back(i);
  return MaterializeColumns(columns);
}

std::unique_ptr<TKestrinSQLTableCursor> TKestrinAO::MaterializeColumns(const std::vector<int32_t>& columns) {
  std::vector<std::string> names;
  for (int32_t column : columns) names.push_back(Column(column).Name);
  auto cursor = CreateResultTable(columns, UniqueSQLNames(names));
  Fill(*cursor, columns, 0, false);
  cursor->SetIndex(-1);
  return cursor;
}

void TKestrinAO::CopyResultInto(const TKestrinResultTarget& target) {
  std::unique_ptr<TKestrinSQLTableCursor> copy =
      CreateResultTable(projection_, resultNames_, &target);
  try {
    TKestrinSQLTableCursor& rows = *Result();
    const std::vector<int32_t>& fields = ResultFields();
    TKestrinVariant value;
    for (bool on = rows.First(); on; on = rows.Next()) {
      copy->ClearBuffer();
      for (size_t i = 0; i < fields.size(); ++i) {
        rows.ReadField(fields[i], value);
        copy->WriteField(static_cast<int32_t>(i), value);
      }
      copy->Append();
    }
  } catch (const std::exception& e) {
    DropResultTable(copy);
    throw EKestrinException(codes::kImportingTableCannotCopyData,
                            "Error importing table. Cannot copy data due to error: %s\r\n",
                            std::string(e.what()));
  }
}

void TKestrinAO::DropResultTable(std::unique_ptr<TKestrinSQLTableCursor>& cursor) {
  TKestrinTableData& table = cursor->Table();
  // The row being written may hold large objects of its own.
  cursor->Cancel();
  cursor.reset();
  table.DeleteTable(context_.SessionID, true, false);
}

std::unique_ptr<TKestrinSQLTableCursor> TKestrinAO::CreateResultTable(const std::vector<int32_t>& columns,
                                                                      const std::vector<std::string>& names,
                                                                      const TKestrinResultTarget* target) {
  TKestrinFieldDefs fields;
  for (size_t i = 0; i < columns.size(); ++i) {
    const TKestrinFieldLink& link = Column(columns[i]);
    TKestrinFieldDef* def = fields.InternalAddCreated();
    def->Name = names[i];
    TKestrinAdvancedFieldType type = ResultFieldType(link.Type);
    def->SetFieldDefDataType(type, ResultFieldSize(type, link.Size));
  }
  TKestrinDatabaseData* database = &context_.Host.ResultDatabase();
  TKestrinCursorState state;
  state.SessionID = context_.SessionID;
  if (target) {
    database = context_.Host.FindDatabaseData(target->DatabaseName, target->InMemory);
    if (!database)
      throw EKestrinException(codes::kTableNotFoundTableInOpenTableByFieldDefs,
                              "Table not found, table name = %s", target->TableName);
  }
  std::lock_guard guard(database->Lock());
  if (target) {
    if (database->TableExists(target->TableName))
      throw EKestrinException(codes::kCannotCreateTableTableAlready,
                              "Cannot create table. Table '%s' already exists", target->TableName);
    state.TableName = target->TableName;
  } else {
    do {
      state.TableName = GetTemporaryName(KestrinTemporaryTablePrefix);
    } while (database->TableExists(state.TableName));
  }
  TKestrinTableData* table = database->CreateTableData(state);
  {
    TKestrinOnFailure freeTable([&] { database->FreeTableData(table); });
    table->CreateTable(state, fields, TKestrinIndexDefs(), TKestrinConstraintDefs());
  }
  return std::make_unique<TKestrinSQLTableCursor>(*table, context_.SessionID, context_.Session);
}

void TKestrinAO::CountRow(int64_t& rows) {
  if (++rows > KestrinMaxIntermediateRows)
    throw EKestrinException(codes::kQueryResultTooLargeMore, "Query result too large - more than %d rows",
                            KestrinMaxIntermediateRows);
}

std::unique_ptr<TKestrinSQLTableCursor> TKestrinAO::CopyTopRows(const std::vector<std::string>& names) {
  std::unique_ptr<TKestrinSQLTableCursor> top = CreateResultTable(projection_, names, target_ ? &*target_ : nullptr);
  {
    TKestrinOnFailure dropTarget([&] {
      if (target_) DropResultTable(top);
    });
    TKestrinVariant value;
    int64_t n = 0, taken = 0;
    for (bool on = result_->First(); on && (topCount_ < 0 || taken < topCount_); on = result_->Next()) {
      if (++n < topFirst_) continue;
      top->ClearBuffer();
      for (int32_t i = 0; i < top->FieldCount(); ++i) {
        result_->ReadField(i, value);
        top->WriteField(i, value);
      }
      top->Append();
      ++taken;
    }
  }
  top->SetIndex(-1);
  return top;
}

std::unique_ptr<TKestrinSQLTableCursor> TKestrinAO::CopyInOrder(TKestrinSQLTableCursor& rows,
                                                                const TKestrinIndexOrder& order,
                                                                const std::vector<std::string>& names) {
  std::unique_ptr<TKestrinSQLTableCursor> copy = CreateResultTable(projection_, names);
  const size_t size = rows.Buffer().size();
  for (const TKestrinRecordID& id : order.Ids) {
    const uint8_t* record = rows.ReadRecordInPlace(id);
    if (!record) throw EKestrinException(codes::kTempRecordUnreadable, "Error retreiving record");
    std::copy(record, record + size, copy->Buffer().begin());
    copy->Append();
  }
  copy->SetIndex(-1);
  return copy;
}

void TKestrinAO::Fill(TKestrinSQLTableCursor& cursor, const std::vector<int32_t>& columns,
                      int32_t distinctCount, bool applyTop) {
  std::optional<TDistinctRows> distinct;
  if (distinctCount > 0) distinct.emplace(cursor, distinctCount);
  // Rows of a table's fields that keep their kind and size are copied
  // field by field.
  std::vector<int32_t> fields;
  TKestrinSQLTableCursor* source = FieldSource(columns, fields);
  if (source && !cursor.CanCopyFields(source->Table(), fields)) source = nullptr;
  TKestrinVariant value;
  int64_t seen = 0, stored = 0;
  for (First(); !GetEof(); Next()) {
    if (applyTop && topCount_ >= 0 && stored >= topCount_) break;
    if (applyTop && ++seen < topFirst_) continue;
    if (source) {
      cursor.CopyFields(source->Buffer().data(), source->Table().FieldDefs(), fields);
    } else {
      cursor.ClearBuffer();
      for (size_t i = 0; i < columns.size(); ++i) {
        GetFieldValue(value, columns[i]);
        cursor.WriteField(static_cast<int32_t>(i), value);
      }
    }
    if (distinct && distinct->Holds()) {
      // Frees what the row's large objects took.
      cursor.Cancel();
      continue;
    }
    cursor.Append();
    if (distinct) distinct->Added();
    CountRow(stored);
  }
}

}  // namespace kestrin
