// Filling the catalogue from saved anime pages: the single-page trial run,
// "SearchNextTag", one page, and the import of a whole folder with its
// summary.  A stored page becomes one AnimeInfo row and one AnimeDesc row.
#include <algorithm>
#include <exception>
#include <system_error>

#include "app/AnimeInfoFields.h"
#include "app/Catalogue.h"
#include "app/FolderPages.h"
#include "app/ImportSummary.h"
#include "app/PageParser.h"
#include "app/PostOrCancel.h"
#include "kestrin/KestrinField.h"
#include "platform/Codepage.h"
#include "platform/StoredText.h"

namespace zemlato {

namespace {

// A folder entry's name as catalogue text: UTF-8 names keep their
// characters (those outside Windows-1251 as references), bytes that are
// not UTF-8 show as the replacement character.
std::string EntryNameText(const std::filesystem::path& entry) {
  return platform::Utf8ToStored(entry.filename().string()).bytes;
}

// Why `entry` cannot be read as a page, or nothing when it can.
std::optional<Message> NotAPageFile(const std::filesystem::path& entry) {
  std::error_code error;
  std::filesystem::file_status status = std::filesystem::status(entry, error);
  if (error) return Message{MessageId::kSkippedUnexaminable, {error.message()}};
  if (std::filesystem::is_directory(status)) return Message{MessageId::kSkippedFolder, {}};
  // Pipes and devices could block the import or never end.
  if (!std::filesystem::is_regular_file(status)) return Message{MessageId::kSkippedNotRegular, {}};
  std::uintmax_t size = std::filesystem::file_size(entry, error);
  if (error) return Message{MessageId::kSkippedUnexaminable, {error.message()}};
  if (size > kMaxPageFileBytes)
    return Message{MessageId::kSkippedTooLarge, {std::to_string(kMaxPageFileBytes >> 20)}};
  return std::nullopt;
}

}  // namespace

bool TCatalogue::TryPage(const std::filesystem::path& file, ParseReport& report, const SplitQuestion& ask) {
  AnimeRecord record;
  return ParsePage(file, record, report, ask);
}

std::size_t TCatalogue::SearchNextTag(std::string_view text, std::size_t caret, std::string_view tag,
                                      const TagWarning& warn) {
  return FindCloseTag(text.substr(std::min(caret, text.size())), tag, warn);
}

bool TCatalogue::ImportPage(const std::filesystem::path& file, ParseReport& report,
                            const SplitQuestion& ask) {
  AnimeRecord record;
  if (!ParsePage(file, record, report, ask) || record.AID == 0) return false;
  StorePage(record);
  RefreshCatalogueList();
  return true;
}

FolderImport TCatalogue::ImportFolder(const std::filesystem::path& folder, ParseReport& report,
                                      const SplitQuestion& ask, const ImportProgress& progress) {
  std::vector<std::filesystem::path> entries;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder))
    if (IsPageFileName(entry.path().filename().string())) entries.push_back(entry.path());
  std::sort(entries.begin(), entries.end());

  FolderImport outcome;
  outcome.noPages = entries.empty();
  ImportSummary summary;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::filesystem::path& entry = entries[i];
    AnimeRecord record;
    if (std::optional<Message> reason = NotAPageFile(entry)) {
      outcome.skipped.push_back({entry.filename().string(), *reason});
    } else if (!ParsePage(entry, record, report, ask)) {
      outcome.skipped.push_back({entry.filename().string(), {MessageId::kSkippedUnreadable, {}}});
    } else if (record.AID != 0) {
      try {
        StorePage(record);
      } catch (const std::exception& error) {
        outcome.error = error.what();
        break;
      }
      summary.AddStored(record);
      ++outcome.stored;
    } else {
      std::string name = EntryNameText(entry);
      summary.AddFailed(name);
      outcome.untitled.push_back(std::move(name));
    }
    if (progress) progress(i + 1, entries.size());
  }
  outcome.summary = summary.Lines();
  RefreshCatalogueList();
  return outcome;
}

void TCatalogue::InsertInfo(const AnimeInfoRow& row) {
  kestrin::TKestrinTable& info = AnimeInfo();
  info.Insert();
  PostOrCancel(info, [&] { WriteInfoRow(info, row); });
}

void TCatalogue::StorePage(const AnimeRecord& record) {
  const AnimeInfoRow row = StoredRow(record);
  InsertInfo(row);
  AddExtraNames(record.AID, ExtraNamesOf(record, row));
  kestrin::TKestrinTable& desc = AnimeDesc();
  desc.Insert();
  PostOrCancel(desc, [&] {
    desc.FieldByName("AID").SetAsInteger(record.AID);
    desc.FieldByName("Desc").SetAsString(record.Desc);
  });
}

}  // namespace zemlato
