// The query component: text and parameters, the processor's life, the
// cursor on its result, and the tables the SQL engine asks it for.
#include "kestrin/KestrinQuery.h"

#include <mutex>

#include "db/access/KestrinAccessEngine.h"
#include "db/access/KestrinDatabase.h"
#include "db/access/KestrinDatabaseError.h"
#include "db/access/KestrinDatabaseUse.h"
#include "db/access/KestrinEngineSession.h"
#include "db/access/KestrinErrorBoundary.h"
#include "db/access/KestrinLocalCursor.h"
#include "db/sql/KestrinAO.h"
#include "db/sql/KestrinSQLHost.h"
#include "db/sql/KestrinSQLParams.h"
#include "db/sql/KestrinSQLProcessor.h"
#include "db/storage/tables/KestrinScopeGuard.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "kestrin/KestrinField.h"
#include "kestrin/KestrinSQLText.h"

namespace kestrin {

// What the SQL engine asks of its host, answered from the query's
// database and the process-wide database list.
class TKestrinQuery::THost : public TKestrinSQLHost {
 public:
  explicit THost(TKestrinQuery& query) : query_(query) {}

  int32_t GetSessionID() const override {
    TKestrinDatabase* database = query_.databaseUse_->Database();
    return database && database->Handle() ? database->Handle()->SessionID : 0;
  }

  TKestrinSessionSequences* SessionSequences() const override {
    TKestrinDatabase* database = query_.databaseUse_->Database();
    return database ? database->Handle() : nullptr;
  }

  TKestrinDatabaseData* FindDatabaseData(const std::string& databaseName, bool inMemory) override {
    std::string name =
        inMemory ? std::string("MEMORY") : databaseName.empty() ? query_.DatabaseName() : databaseName;
    std::lock_guard guard(KestrinAccess().DBDataList.Lock());
    return TKestrinLocalSession::FindDatabaseData(name, name);
  }

  TKestrinTableData* FindTableData(const std::string& databaseName, const std::string& tableName,
                                   bool inMemory) override {
    TKestrinDatabaseData* database = FindDatabaseData(databaseName, inMemory);
    if (!database) return nullptr;
    TKestrinCursorState state;
    state.TableName = tableName;
    std::lock_guard guard(database->Lock());
    return database->FindTableData(state);
  }

  TKestrinDatabaseData& ResultDatabase() override {
    std::lock_guard guard(KestrinAccess().DBDataList.Lock());
    TKestrinDatabaseData* temp = TKestrinLocalSession::FindDatabaseData("TEMP", "");
    if (!temp)
      throw EKestrinException(codes::kEngineSessionDatabaseNotFound, "Database '%s' not found",
                              std::string("TEMP"));
    return *temp;
  }

  std::string DefaultDatabaseName() const override { return query_.DatabaseName(); }

 private:
  TKestrinQuery& query_;
};

TKestrinQuery::TKestrinQuery()
    : params_(std::make_unique<TKestrinSQLParams>()), host_(std::make_unique<THost>(*this)) {}

TKestrinQuery::~TKestrinQuery() {
  // The result cursor reads tables the processor owns: it goes first.
  Close();
  UnPrepare();
}

// Setting the same text again returns at once, so a prepared processor and an open cursor survive;
// any other text closes the cursor and drops the processor before the text changes.
void TKestrinQuery::SetSQL(const std::string& text) {
  if (text == sql_) return;
  Close();
  UnPrepare();
  sql_ = text;
  // With ParamCheck on, the parameter list is rebuilt in the order the names first appear in the
  // text, and each parameter takes the value of an old one that GetParamByName finds under its
  // name; for old A and B and new text ":B and :C", B keeps its value, C is new and A is dropped.
  if (!ParamCheck) return;
  TKestrinSQLParams listed;
  for (const std::string& name : SQLParameterNames(sql_)) {
    TKestrinSQLParam* param = listed.AddCreated();
    if (const TKestrinSQLParam* old = params_->GetParamByName(name)) param->Assign(*old, true);
    // The name is set after Assign so the parameter carries the spelling used in the text.
    param->Name = name;
  }
  params_->Assign(listed);
}

TKestrinSQLParam* TKestrinQuery::ParamByName(const std::string& name) const { return params_->GetParamByName(name); }

int32_t TKestrinQuery::GetParamsCount() const { return params_->GetCount(); }

void TKestrinQuery::WriteParamData(TKestrinStream& stream) const { params_->SaveToStream(stream); }

// The stream is read into a separate list first, and the query's parameters are replaced only
// after the whole list has loaded.
void TKestrinQuery::ReadParamData(TKestrinStream& stream) {
  TKestrinSQLParams read;
  read.LoadFromStream(stream);
  params_->Assign(read);
}

// An open query cannot be prepared, and a query that already has a processor is left unchanged;
// text shorter than two characters, including empty text, is refused.
void TKestrinQuery::Prepare() {
  if (Active()) throw EKestrinException(KestrinErrPrepareOpen, std::string(SDataSetOpen));
  if (processor_) return;
  if (sql_.size() < 2) throw EKestrinException(KestrinErrNoSQLOnPrepare, "No SQL statement available");
  KestrinBoundary([&] {
    // The query stays prepared (holding its database) only when the
    // processor is made.
    TKestrinDBFlagHold prepared(*databaseUse_, dbfPrepared);
    // If building or setting up the processor throws, the half-made processor is dropped, so
    // Prepare can be called again.
    TKestrinOnFailure noProcessor([&] { processor_.reset(); });
    processor_ = std::make_unique<TKestrinLocalSQLProcessor>(*host_, sql_, params_.get());
    processor_->DatabaseName = DatabaseName();
    processor_->InMemory = InMemory();
    processor_->RequestLive = RequestLive;
    prepared.Keep();
  });
}

// The processor's row count is saved before the processor is freed, so RowsAffected still reports
// the last statement after UnPrepare.
void TKestrinQuery::UnPrepare() {
  if (!processor_) return;
  Close();
  rowsAffected_ = processor_->RowsAffected();
  processor_.reset();
  databaseUse_->SetDBFlag(dbfPrepared, false);
}

// The dbfExecute flag is held only while OpenQuery runs; the processor and the dbfPrepared flag
// stay in place for later runs.
void TKestrinQuery::ExecSQL() {
  CheckInactive();
  Prepare();
  FillParamsFromMaster();
  KestrinBoundary([&] {
    TKestrinDBFlagHold running(*databaseUse_, dbfExecute);
    processor_->OpenQuery();
  });
}

// While prepared, the count comes from the processor; otherwise it is the count saved by the last
// UnPrepare, which starts at the member's initial value.
int64_t TKestrinQuery::RowsAffected() const { return processor_ ? processor_->RowsAffected() : rowsAffected_; }

std::unique_ptr<TKestrinLocalCursor> TKestrinQuery::CreateHandle() {
  // Only empty text is caught here; text of a single character is refused by Prepare.
  if (sql_.empty()) throw EKestrinException(KestrinErrNoSQLOnOpen, "No SQL statement available");
  Prepare();
  FillParamsFromMaster();
  return ResultCursor();
}

void TKestrinQuery::SetDataSource(TKestrinDataSource* source) {
  // The circular-master check runs before the link changes, so a refused source leaves the old
  // link as it was.
  CheckMasterNotCircular(source, this);
  masterLink_.SetDataSource(source);
}

void TKestrinQuery::MasterChanged() {
  TKestrinDataSetBase* master = masterLink_.DataSet();
  // The query reopens only when it and its master are both open and the master is not in dsSetKey;
  // in every other case this does nothing.
  if (!Active() || !master || !master->Active() || master->State() == dsSetKey) return;
  Close();
  Open();
}

// Parameters are matched to master fields by name; a parameter with no such field keeps its value,
// and nothing changes when there is no master or the master is closed.
void TKestrinQuery::FillParamsFromMaster() {
  TKestrinDataSetBase* master = masterLink_.DataSet();
  if (!master || !master->Active()) return;
  for (int32_t i = 0; i < params_->GetCount(); ++i) {
    TKestrinSQLParam& param = *params_->GetValue(i);
    const TKestrinField* field = master->FindField(param.Name);
    if (!field) continue;
    TKestrinVariant value;
    field->GetValue(value);
    param.Assign(value, true);
  }
}

// Unlike FillParamsFromMaster, this needs a master but not an open one; each pair holds the
// master's field and the query's own field of the same name.
std::vector<TKestrinQuery::TDetailLinkField> TKestrinQuery::GetDetailLinkFields() const {
  std::vector<TDetailLinkField> links;
  TKestrinDataSetBase* master = masterLink_.DataSet();
  if (!master) return links;
  for (int32_t i = 0; i < params_->GetCount(); ++i) {
    const std::string& name = params_->GetValue(i)->Name;
    if (TKestrinField* field = master->FindField(name)) links.push_back({field, FindField(name)});
  }
  return links;
}

std::unique_ptr<TKestrinLocalCursor> TKestrinQuery::ResultCursor() {
  // OpenQuery runs the statement; a missing result object or result table fails with "Error
  // creating cursor handle".
  TKestrinAO* result = processor_->OpenQuery();
  if (!result || !result->Result()) throw EKestrinDatabaseError("Error creating cursor handle");
  TKestrinSQLTableCursor& rows = *result->Result();
  auto cursor = std::make_unique<TKestrinLocalCursor>();
  cursor->Session = databaseUse_->Database()->Handle();
  cursor->InMemory = InMemory();
  // A copy refuses edits, deletes and cancels; a live result is the base
  // table and takes them.
  cursor->Temporary = !result->IsLive();
  cursor->ReadOnly = processor_->ReadOnly();
  // The table has to be open before the loop below, which turns the result's field numbers into
  // names through the cursor's FieldDefs.
  cursor->OpenTable(rows.Table());
  // The result's order (its index) and, for a live result, the
  // statement's condition, as the processor's own cursor reads them.
  cursor->IndexID = rows.State().IndexID;
  cursor->SetSQLFilter(rows.State().SQLFilter);
  std::vector<std::string> fieldNames;
  for (int32_t fieldNo : result->ResultFields()) fieldNames.push_back(cursor->FieldDefs.GetFieldDef(fieldNo)->Name);
  cursor->ApplyProjection(fieldNames, result->ResultNames());
  // The dataset's own read-only state follows the processor's, whatever the result was.
  SetReadOnly(processor_->ReadOnly());
  return cursor;
}

}  // namespace kestrin
