// Reading a CSV file into a table, undoing every row on failure.
#include "tools/shell/CsvImport.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "app/BestEffort.h"
#include "app/Messages.h"
#include "kestrin/KestrinDataSetTypes.h"
#include "kestrin/KestrinField.h"
#include "kestrin/KestrinPublicTypes.h"
#include "kestrin/KestrinTable.h"
#include "platform/StoredText.h"
#include "platform/TextCase.h"
#include "tools/shell/Csv.h"

namespace kestrin::shell {

namespace {

// The widest VARCHAR a new table's column gets before it becomes MEMO.
constexpr std::size_t kWidestVarchar = 255;

// The file is read in binary mode so CR LF line ends reach ReadCsv unchanged. A file that cannot
// be opened, or a stream that goes bad while being copied, throws kCannotRead with the path.
std::string ReadFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw zemlato::AppError(zemlato::MessageId::kCannotRead, {file});
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw zemlato::AppError(zemlato::MessageId::kCannotRead, {file});
  return text.str();
}

// Takes back what an import did unless it is kept: the rows it appended
// and, when it made the table, the table.
class TImportUndo {
 public:
  TImportUndo(TKestrinTable& table, bool created) : table_(table), created_(created) {}
  // The steps run in this order. A pending insert or edit is cancelled first, so a row whose Post
  // failed is not left open. A table this import created is closed and dropped whole. Otherwise
  // each appended row is deleted by its bookmark, newest first.
  ~TImportUndo() {
    if (kept_) return;
    // On an engine error nothing more can be taken back; the import's own
    // error is reported.
    zemlato::BestEffort([this] {
      if (table_.State() == dsInsert || table_.State() == dsEdit) table_.Cancel();
      if (created_) {
        table_.Close();
        table_.DeleteTable();
        return;
      }
      for (auto row = added_.rbegin(); row != added_.rend(); ++row) {
        table_.GotoBookmark(*row);
        table_.Delete();
      }
    });
  }
  TImportUndo(const TImportUndo&) = delete;
  TImportUndo& operator=(const TImportUndo&) = delete;

  // This bookmarks the current record, so it must be called right after Post, while the cursor is
  // still on the row just posted.
  void Added() { added_.push_back(table_.GetBookmark()); }
  void Keep() { kept_ = true; }

 private:
  TKestrinTable& table_;
  bool created_;
  bool kept_ = false;
  std::vector<TKestrinBookmark> added_;
};

// Declares a new table's columns from the header and the values under it.
void DeclareColumns(TKestrinTable& table, const std::vector<std::string>& names,
                    const std::vector<TCsvRecord>& records) {
  for (std::size_t column = 0; column < names.size(); ++column) {
    // The width starts at 1, so a column with only empty values, or no rows at all, still gets
    // VARCHAR(1). Widths are measured in stored bytes. A 255-byte value gives VARCHAR(255); a
    // 256-byte value gives MEMO.
    std::size_t widest = 1;
    for (std::size_t row = 1; row < records.size(); ++row)
      widest = std::max(widest, platform::Utf8ToStored(records[row][column]).bytes.size());
    if (widest > kWidestVarchar)
      table.FieldDefs().Add(names[column], ftMemo);
    else
      table.FieldDefs().Add(names[column], ftString, static_cast<int32_t>(widest));
  }
}

}  // namespace

int64_t ImportCsvFile(const std::string& file, const std::string& tableName) {
  // Empty text yields no records at all, which is reported as a missing header.
  const std::vector<TCsvRecord> records = ReadCsv(ReadFile(file), kMaxCsvField, file);
  if (records.empty()) throw zemlato::AppError(zemlato::MessageId::kCsvNoHeader, {file});
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const std::string& name : records[0]) {
    // The emptiness check looks at the UTF-8 name. Duplicate names are compared after
    // AnsiUpperCase, so "id" and "ID" count as the same column.
    names.push_back(platform::Utf8ToStored(name).bytes);
    if (name.empty()) throw zemlato::AppError(zemlato::MessageId::kCsvEmptyColumnName, {file});
    if (!seen.insert(platform::AnsiUpperCase(names.back())).second)
      throw zemlato::AppError(zemlato::MessageId::kCsvColumnTwice, {file, name});
  }

  TKestrinTable table;
  table.SetTableName(tableName);
  // Whether the table existed is decided before any columns are declared, and the undo object uses
  // that answer.
  const bool created = !table.Exists();
  if (created) {
    DeclareColumns(table, names, records);
    table.CreateTable();
  }
  table.Open();
  std::vector<TKestrinField*> fields;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Fields are looked up by name, so the header may list them in any order; fields[i] always
    // belongs to header column i.
    fields.push_back(table.FindField(names[i]));
    if (!fields.back())
      throw zemlato::AppError(zemlato::MessageId::kCsvNoSuchColumn, {file, platform::ShownUtf8(tableName), records[0][i]});
  }
  TImportUndo undo(table, created);
  for (std::size_t row = 1; row < records.size(); ++row) {
    try {
      table.Append();
      for (std::size_t i = 0; i < fields.size(); ++i)
        if (!records[row][i].empty()) fields[i]->SetAsString(platform::Utf8ToStored(records[row][i]).bytes);
      table.Post();
    } catch (const EKestrinException& error) {
      throw EKestrinException::WithMessage(
          error.NativeError(),
          platform::Utf8ToStored(file).bytes + ": record " + std::to_string(row + 1) + ": " + error.what());
    }
    undo.Added();
  }
  // Keep is set before Close, so the undo destructor that runs on return leaves the rows in place.
  // The count excludes the header: 3 records give 2 rows.
  undo.Keep();
  table.Close();
  return static_cast<int64_t>(records.size() - 1);
}

}  // namespace kestrin::shell
