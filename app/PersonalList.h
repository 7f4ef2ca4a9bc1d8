// The personal list: the MyList table (one row per listed title, its AID and
// a comment line) together with MyListAids, the plain list of the AIDs it
// holds that the catalogue views ask for membership, and the list's table
// file "myanime.ctb".  The table component is the catalogue's own; this
// object only keeps the two in step.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/AidMarks.h"
#include "app/AnimeInfoRow.h"
#include "kestrin/KestrinTable.h"

namespace zemlato {

// The personal list's table file in the data folder.
inline constexpr std::string_view kMyListFileName = "myanime.ctb";

// Longest comment the MyList table keeps, in bytes.
inline constexpr std::size_t kMyListCommentSize = 2048;

// One row of MyList.
struct MyListRow {
  int32_t AID = 0;
  std::string Comment;

  bool operator==(const MyListRow&) const = default;
};

class PersonalList {
 public:
  // `table` is the MyList table component (declared, open) and `aids`
  // MyListAids; both must outlive this object.
  PersonalList(kestrin::TKestrinTable& table, AidList& aids) : table_(table), aids_(aids) {}

  // True when MyListAids holds `aid`.
  bool Has(int32_t aid) const { return ListHasAid(aids_, aid); }

  // Appends the row (aid, comment) to MyList and adds `aid` to MyListAids;
  // a comment longer than the field keeps its first kMyListCommentSize
  // bytes.  The same AID may be added any number of times.  When the row
  // cannot be posted it is cancelled, MyListAids stays, and the error
  // propagates.
  void Add(int32_t aid, std::string_view comment);

  // The single-title addition: adds `aid` with its export line built from
  // `row` (the catalogue record shown for it).
  void AddTitle(int32_t aid, const AnimeInfoRow& row);

  // Every row of MyList from the first, in the table's current order.
  std::vector<MyListRow> Rows();

  // Writes MyList to `file` (zlib, level 9, block size 0).  The table is
  // written to a file beside it first and put in its place only when
  // complete, so a failed save leaves the previous file as it was; the table
  // is open again afterwards either way.  Engine and file errors propagate.
  void Save(const std::filesystem::path& file);

  // When `file` exists: replaces MyList by its content and MyListAids by the
  // AIDs of the loaded rows, and returns true.  A missing file changes
  // nothing and returns false.  A file that cannot be read throws, with
  // MyList open again as the engine left it and MyListAids unchanged.
  bool Load(const std::filesystem::path& file);

  const AidList& Aids() const { return aids_; }

 private:
  // Reopens the table when the work of its scope is done, also on an error.
  class ReopenOnExit;

  kestrin::TKestrinTable& table_;
  AidList& aids_;
};

}  // namespace zemlato
