// The batch move: copies the records of a source dataset into a table.
// batCopy first gives the destination the source's structure (or the
// mapped part of it) as a new empty table and then appends; batAppend
// appends to the table as it is; batUpdate changes the records whose key
// in the destination's current index matches a source record (and
// batAppendUpdate appends the others); batDelete deletes the destination
// records whose paired fields equal a source record's.  Field pairs come from the mapping lines
// ("DEST=SOURCE", or one name for both) or, without mappings, by position.
// A record whose values do not survive the copy (trimmed or converted)
// is a problem, one the destination refuses to post a key violation:
// either aborts the run, or the source record goes to a side table of that
// kind and the run goes on.  Counters tell what happened.  CopyDatasets is
// the plain record copier by field names that writes a log instead.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kestrin {

class TKestrinDataSet;
class TKestrinField;
class TKestrinTable;

enum TKestrinBatchMode : uint8_t { batAppend, batUpdate, batAppendUpdate, batCopy, batDelete };

// Asked with the percentage done; setting `abort` at 0 stops the copy.
using TKestrinCopyProgress = std::function<void(int32_t percent, bool& abort)>;

// Appends every record of the open `source` to the open `destination`:
// each non-null source field whose name the destination has is copied
// (64-bit integers by value, byte fields through their text).  A field
// that fails stays null and a record that does not post is skipped; both
// are logged ("Error copying table. Record #%d …" lines).  Returns the log,
// empty when everything was copied; "Operation aborted" when `progress`
// aborts at 0.  The source's position is kept.
std::string CopyDatasets(TKestrinDataSet& source, TKestrinDataSet& destination,
                         const TKestrinCopyProgress& progress = {});

class TKestrinBatchMove {
 public:
  TKestrinDataSet* Source = nullptr;
  TKestrinTable* Destination = nullptr;
  TKestrinBatchMode Mode = batAppend;
  std::vector<std::string> Mappings;
  // Records to process; 0 = all.
  int64_t RecordCount = 0;
  bool AbortOnKeyViol = true;
  bool AbortOnProblem = true;
  // Side tables made in the destination's database when named.
  std::string ProblemTableName;
  std::string KeyViolTableName;
  // Receives each destination record as it was before an update or delete.
  std::string ChangedTableName;
  // Asked after each record with the share processed (0..1); setting
  // `abort` stops the run.
  std::function<void(double progress, bool& abort)> OnProgress;

  // Runs one batch.  "Invalid batch move parameters" without source or
  // destination or when both are one component; the abort errors of a
  // key violation or problem.  The datasets are left open or closed as
  // they were (the source on its record), in every case.  batUpdate and
  // batAppendUpdate need a current index on the destination ("Invalid
  // batch move - destination table should have active index for this
  // mode").
  void Execute();

  int64_t MovedCount() const { return moved_; }
  int64_t ProblemCount() const { return problems_; }
  int64_t KeyViolCount() const { return keyViols_; }
  int64_t ChangedCount() const { return changed_; }

 private:
  struct TFieldPair {
    TKestrinField* Destination;
    TKestrinField* Source;
  };
  // Gives the closed destination the source's (mapped) fields and indexes
  // and creates it empty.
  void CreateDestination();
  std::vector<TFieldPair> FieldPairs() const;
  // An open side table `name` of the source's fields, or null without a
  // name.
  std::unique_ptr<TKestrinTable> SideTable(const std::string& name) const;
  // Appends the current record of `from` to `side` field by field.
  static void CopyToSide(const TKestrinDataSet& from, TKestrinTable& side);
  // The side tables of one run.
  struct TSideTables {
    std::unique_ptr<TKestrinTable> Problems, KeyViols, Changed;
  };
  // The fields of the destination's current index.
  std::vector<std::string> KeyFields() const;
  // Fills the destination record being inserted or edited from the
  // source and posts it, or handles the problem or key violation.
  void WriteRecord(const std::vector<TFieldPair>& pairs, TSideTables& sides);
  // A key violation: abort with `error`, or the source record goes aside.
  void KeyViolation(const std::exception& error, TSideTables& sides);
  // The destination record goes to the changed table (when named).
  void RecordChange(TSideTables& sides);
  void UpdateRecord(const std::vector<TFieldPair>& pairs, const std::vector<std::string>& keyFields,
                    TSideTables& sides);
  void DeleteRecord(const std::vector<TFieldPair>& pairs, TSideTables& sides);
  void CopyRecords();

  int64_t moved_ = 0;
  int64_t problems_ = 0;
  int64_t keyViols_ = 0;
  int64_t changed_ = 0;
  // The mode records are handled in (a copy appends).
  TKestrinBatchMode runMode_ = batAppend;
};

}  // namespace kestrin
