// The summary of a folder import: for the title, the alternative titles and
// the stored Japanese title, the longest text met and the page that gave
// it, so that the lengths can be checked against the field sizes; and the
// pages that gave no title.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/AnimeRecord.h"

namespace zemlato {

class ImportSummary {
 public:
  // Takes in a stored page's record: each measure (length of Title, of
  // Synonyms, of EncodeJapanese(Jap)) keeps this record when its length is
  // strictly greater than the longest so far, so among equal lengths the
  // first page wins.
  void AddStored(const AnimeRecord& record);

  // Notes the page file `name` that gave no title.
  void AddFailed(std::string_view name);

  // The four lines of the report (Windows-1251):
  //   AID " Title: " length ": " title
  //   AID " Names: " length ": " synonyms
  //   AID " Kanji: " length ": " the Japanese title as stored text (platform/StoredText.h)
  //   the failed pages' names, each followed by "\n"
  // Before anything was added: "0 Title: 0: ", "0 Names: 0: ", "0 Kanji: 0: "
  // and "".
  std::vector<std::string> Lines() const;

 private:
  struct Longest {
    int32_t aid = 0;
    std::size_t length = 0;
    std::string text;
  };
  static void Take(Longest& longest, int32_t aid, std::size_t length, std::string_view text);

  Longest title_, names_, kanji_;
  std::string failed_;
};

}  // namespace zemlato
