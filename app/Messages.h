// What the core and the tools have to say, without the words: every text
// they show (progress, notes, failures) is a MessageId with the values that
// go into it.  The words belong to whoever shows them: the window turns a
// Message into its language (window/MessageTexts.h), the command-line tools
// into their own English (tools/ToolMessages.h).  A failure of the core or
// the tools is an AppError carrying its Message; engine errors stay
// kestrin::EKestrinException (docs/errors.md).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zemlato {

// Each id lists the values its text takes, in order.
enum class MessageId {
  // Progress of long operations.
  kSavingTables,          // the catalogue's tables are being saved
  kBuildingTitleIndex,    // the title index is being built
  kRecognising,           // title recognition has started
  kRecognisingLine,       // {percent done, the step under way}
  kRecognisingVariants,   // {percent done, candidates found for the line}
  kRequestingSiteList,    // the partner site is being asked for its list
  kImportingTitleDump,    // the title dump is being imported
  kImportingPages,        // saved pages are being imported
  kConnectingToSearch,    // the search server is being reached (progress)
  kConnectingToDatabase,  // the search has started (result view)
  kRequestInProgress,     // the site list request has started (its memo)
  // What the views show.
  kOfferNote,        // the partner site offers the shown title
  kRatingCaption,    // the rating field of a title without a rating
  kRating,           // {rating}
  kSiteListOffered,  // {count of titles offered, the site's address}
  // The page import.
  kNoPages,        // the chosen folder holds no saved page
  kCannotProcess,  // {file}: a page that cannot be read
  kTableNesting,   // {page text after a stray "</table"}
  // Why the folder import passed an entry by.
  kSkippedFolder,
  kSkippedNotRegular,
  kSkippedUnexaminable,  // {the system's reason}
  kSkippedTooLarge,      // {limit in MiB}
  kSkippedUnreadable,
  // The online exchanges.
  kCannotCreateSocket,
  kCannotConnect,
  kCannotSend,
  kQueryTooLong,
  kEmptyQuery,
  kErroneousReply,  // the search server's reply is malformed
  kServerError,     // {the server's error number, the search service's home}
  kNoResults,
  // The search's result view: the labels of a title's fields...
  kFieldTitle,
  kFieldCategory,
  kFieldTotal,
  kFieldGenre,
  kFieldYear,
  kFieldStudio,
  kFieldDistribution,
  kFieldRating,
  kFieldLink,
  kFieldUpdated,
  kFieldDescription,
  // ...and the words around a list of titles: "Found", the count, "results
  // or more", the titles, then the hint on clicking one.
  kFoundTitles,
  kFoundOrMore,
  kTitleListHint,
  // The page parser's report lines.
  kReportAnime,         // {AID}
  kReportTitle,         // {title}
  kReportUnknownRow,    // {the row's label cell, its value}
  kReportNotAnimePage,  // the page has no anime id
  kReportLayoutFailed,  // {the step's number, the table looked for}
  // Files.
  kGzipDamaged,          // gzip data that does not unpack
  kTooLarge,             // {limit in bytes}
  kCannotRead,           // {file}
  kCannotWrite,          // {file}
  kCannotReplace,        // {file, the system's reason}
  kOptionNeedsFolder,    // {option}
  kCannotLoadCatalogue,  // {the engine's message}
  kUnknownLanguage,      // {the value of "--lang", "" when it has none}
  // The SQL shell.
  kUnclosedQuote,        // {rest of the line}
  kUnknownDotCommand,    // {line}
  kUnknownCompression,   // {name}
  kBadCompressionLevel,  // {level}
  kUnknownOutputMode,    // {mode}
  kReadTooDeep,          // {deepest nesting, file}
  kCsvUnclosedQuote,     // {file, line}
  kCsvFieldTooLong,      // {file, line, longest field}
  kCsvTextAfterQuote,    // {file, line}
  kCsvQuoteInField,      // {file, line}
  kCsvFieldCount,        // {file, line, fields, fields of the first record}
  kCsvNoHeader,          // {file}
  kCsvEmptyColumnName,   // {file}
  kCsvColumnTwice,       // {file, column}
  kCsvNoSuchColumn,      // {file, table, column}
};

// The last id, for walking them all.
inline constexpr MessageId kLastMessageId = MessageId::kCsvNoSuchColumn;

// One thing to say: what, and the values that go into it (UTF-8).
struct Message {
  MessageId id;
  std::vector<std::string> values;

  bool operator==(const Message&) const = default;
};

// `pattern` with its placeholders "%1" to "%9" replaced by `values` (the
// first, the ninth) in one pass, so a value holding "%2" stays as it is; a
// placeholder without a value is left out, and a "%" before anything else
// stays.
inline std::string FilledIn(std::string_view pattern, const std::vector<std::string>& values) {
  std::string text;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      const auto index = static_cast<std::size_t>(pattern[++i] - '1');
      if (index < values.size()) text += values[index];
    } else {
      text += pattern[i];
    }
  }
  return text;
}

// A failure of the core or the tools.  what() is a diagnostic form (the
// id's number and the values), not a text for people: show Content() in
// the words of the window or of the tool.
class AppError : public std::runtime_error {
 public:
  explicit AppError(Message message)
      : std::runtime_error(DiagnosticForm(message)), message_(std::move(message)) {}
  AppError(MessageId id, std::vector<std::string> values = {}) : AppError(Message{id, std::move(values)}) {}

  // What failed and its values.
  const zemlato::Message& Content() const { return message_; }

 private:
  static std::string DiagnosticForm(const zemlato::Message& message) {
    std::string text = "message " + std::to_string(static_cast<int>(message.id));
    for (const std::string& value : message.values) text += " [" + value + "]";
    return text;
  }

  zemlato::Message message_;
};

}  // namespace zemlato
