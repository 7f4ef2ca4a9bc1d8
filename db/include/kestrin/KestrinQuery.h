// The query component: the dataset that runs SQL text.  It hands the text
// and its parameters to an SQL processor and, for a statement that yields
// rows, shows the processor's result through its own cursor, so the rows
// are browsed, located and bound like a table's.  A result copied into a
// temporary table refuses changes; a live result (a request-live query
// over one table that needs no copy) is the base table itself, read
// through a cursor carrying the statement's filter and index.  The query
// is also what the SQL engine asks for tables: those of its session's
// databases, with results in "TEMP".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/values/KestrinErrorCodes.h"
#include "kestrin/KestrinDataSet.h"
#include "kestrin/KestrinDataSource.h"

namespace kestrin {

class TKestrinLocalSQLProcessor;
class TKestrinSQLParam;
class TKestrinSQLParams;
class TKestrinStream;

// Code of "No SQL statement available" when opening without text.
inline constexpr int32_t KestrinErrNoSQLOnOpen = codes::kNoSQLStatementOrLeafLinkInvalid;
// Codes of preparing an open query and preparing without text.
inline constexpr int32_t KestrinErrPrepareOpen = codes::kPrepareOnOpenDataset;
inline constexpr int32_t KestrinErrNoSQLOnPrepare = codes::kNoSQLStatementToPrepare;

class TKestrinQuery : public TKestrinDataSet {
 public:
  TKestrinQuery();
  ~TKestrinQuery() override;

  // The statement text.  A different text closes and unprepares the
  // query; with ParamCheck the parameters are listed anew from the text,
  // keeping the values of those whose names stay.
  const std::string& SQL() const { return sql_; }
  void SetSQL(const std::string& text);
  bool ParamCheck = true;
  bool RequestLive = false;

  // The master: on opening, parameters named like its fields take their
  // values from its current record, and the open query runs again when the
  // master opens or moves to another record (not in set-key state).
  // "Circular datalinks are not allowed" when the master follows this
  // query.
  void SetDataSource(TKestrinDataSource* source);
  TKestrinDataSource* GetDataSource() const override { return masterLink_.DataSource(); }

  // Parameters by name (ignoring case): null when the text names none.
  // The parameters themselves are the SQL layer's (its parameter header).
  TKestrinSQLParam* ParamByName(const std::string& name) const;
  TKestrinSQLParams& Params() { return *params_; }
  int32_t GetParamsCount() const;

  // The parameters' stored form ("ParamData"): the list's stream form
  // (count, then each parameter's name and value).  Reading replaces the
  // parameters only when the whole list reads; a damaged or short stream
  // raises its coded error and leaves the parameters as they were.
  void WriteParamData(TKestrinStream& stream) const;
  void ReadParamData(TKestrinStream& stream);

  // One link of this query to its master: the master's field and this
  // query's field of the same name (null while the query has none).
  struct TDetailLinkField {
    TKestrinField* Master = nullptr;
    TKestrinField* Detail = nullptr;
  };
  // The links, in parameter order, for each parameter whose name is a field
  // of the master; empty without a master.
  std::vector<TDetailLinkField> GetDetailLinkFields() const;

  // Preparing needs a closed query (30141) and at least two characters of
  // text (30142 "No SQL statement available"); it makes the processor.
  // A failure leaves the query unprepared.
  void Prepare();
  void UnPrepare();
  bool Prepared() const { return processor_ != nullptr; }

  // Runs the text without keeping a result (closed query; prepares first).
  void ExecSQL();
  // Rows of the last statement that changed rows: the processor's count
  // while prepared, else the one kept at unprepare; -1 before any.
  int64_t RowsAffected() const;

 protected:
  // Opens the result: 20034 "No SQL statement available" without text;
  // prepares, runs the text and makes the cursor on its result.
  std::unique_ptr<TKestrinLocalCursor> CreateHandle() override;

 private:
  // Follows the master's record.
  class TMasterLink : public TKestrinDataLink {
   public:
    explicit TMasterLink(TKestrinQuery& query) : query_(query) {}

   protected:
    void ActiveChanged() override { query_.MasterChanged(); }
    void RecordChanged(TKestrinField* field) override {
      if (!field) query_.MasterChanged();
    }
    void CheckBrowseMode() override { query_.CheckBrowseMode(); }

   private:
    TKestrinQuery& query_;
  };

  // Runs the open query again for the master's new record.
  void MasterChanged();
  // Parameters named like master fields take the master's values.
  void FillParamsFromMaster();

  // What the SQL engine asks of the query: the tables of its session's
  // databases, and "TEMP" for results.
  class THost;

  // A cursor on the processor's last result, showing its columns under
  // their result names; null when the text yields no rows.
  std::unique_ptr<TKestrinLocalCursor> ResultCursor();

  std::string sql_;
  std::unique_ptr<TKestrinSQLParams> params_;
  std::unique_ptr<THost> host_;
  std::unique_ptr<TKestrinLocalSQLProcessor> processor_;
  int64_t rowsAffected_ = -1;
  TMasterLink masterLink_{*this};
};

}  // namespace kestrin
