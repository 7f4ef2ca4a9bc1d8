// The personal list kept in step with MyListAids, and its table file.
#include "app/PersonalList.h"

#include <system_error>

#include "app/BestEffort.h"
#include "app/Messages.h"
#include "app/MyListLine.h"
#include "app/PostOrCancel.h"

namespace zemlato {

class PersonalList::ReopenOnExit {
 public:
  // The constructor closes the table before the save or load of its scope runs, and the destructor
  // tries to open it again when that scope ends, whether the work returned or threw.
  explicit ReopenOnExit(kestrin::TKestrinTable& table) : table_(table) { table_.Close(); }
  // On an engine error the table stays closed: the error of the work
  // itself is the one to report.
  ~ReopenOnExit() {
    BestEffort([&] { table_.Open(); });
  }
  ReopenOnExit(const ReopenOnExit&) = delete;
  ReopenOnExit& operator=(const ReopenOnExit&) = delete;

 private:
  kestrin::TKestrinTable& table_;
};

void PersonalList::Add(int32_t aid, std::string_view comment) {
  // Append starts a new record; PostOrCancel fills it and posts it, or cancels it and rethrows, so
  // the table is back to browsing either way.
  table_.Append();
  PostOrCancel(table_, [&] {
    table_.FieldByName("AID").SetAsInteger(aid);
    table_.FieldByName("Comment").SetAsString(std::string(comment.substr(0, kMyListCommentSize)));
  });
  // The AID joins MyListAids only after the post succeeded, so a failed post leaves MyListAids as
  // it was.
  aids_.push_back(aid);
}

void PersonalList::AddTitle(int32_t aid, const AnimeInfoRow& row) { Add(aid, MyListLine(aid, row)); }

std::vector<MyListRow> PersonalList::Rows() {
  std::vector<MyListRow> rows;
  // The two field references are looked up once and read again for each record the loop moves to.
  kestrin::TKestrinField& aid = table_.FieldByName("AID");
  kestrin::TKestrinField& comment = table_.FieldByName("Comment");
  for (table_.First(); !table_.Eof(); table_.Next())
    rows.push_back({aid.IsNull() ? 0 : aid.AsInteger(), comment.IsNull() ? std::string() : comment.AsString()});
  return rows;
}

void PersonalList::Save(const std::filesystem::path& file) {
  std::filesystem::path partial = file;
  // The partial file sits beside the target: "myanime.ctb" is written as "myanime.ctb.new" first.
  partial += ".new";
  {
    ReopenOnExit reopen(table_);
    table_.SaveTableToFile(partial.string(), kestrin::caZLIB, 9, 0);
  }
  std::error_code error;
  std::filesystem::rename(partial, file, error);
  if (error) {
    // A rename that fails removes the partial file and throws kCannotReplace naming the target.
    std::filesystem::remove(partial, error);
    throw AppError(MessageId::kCannotReplace, {file.string(), error.message()});
  }
}

bool PersonalList::Load(const std::filesystem::path& file) {
  std::error_code error;
  // A directory, or a path whose status cannot be read (the error lands in `error`), counts as a
  // missing file.
  if (!std::filesystem::is_regular_file(file, error)) return false;
  {
    ReopenOnExit reopen(table_);
    table_.LoadTableFromFile(file.string());
  }
  // The AIDs are gathered in a local list and moved in only after Rows has finished, so a throw
  // while reading leaves MyListAids unchanged.
  AidList loaded;
  for (const MyListRow& row : Rows()) loaded.push_back(row.AID);
  aids_ = std::move(loaded);
  return true;
}

}  // namespace zemlato
