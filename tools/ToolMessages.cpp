// The tools' texts of the message identifiers.
#include "tools/ToolMessages.h"

namespace zemlato {
namespace {

// The text of `id`, placeholders still in it.
const char* Pattern(MessageId id) {
  // Each MessageId has its own case and there is no default, so a compiler that checks switches
  // over enums can flag an identifier added to the enum but not given a text here.
  switch (id) {
    case MessageId::kSavingTables:
      return "Saving the tables...";
    case MessageId::kBuildingTitleIndex:
      return "Building the title index...";
    case MessageId::kRecognising:
      return "Working...";
    case MessageId::kRecognisingLine:
      // The line break puts %2's text on a second line under the figure in %1.
      return "Working... %1%\n%2";
    case MessageId::kRecognisingVariants:
      // Like the line above, but the second line labels %2 as the variants.
      return "Working... %1%\nVariants: %2";
    case MessageId::kRequestingSiteList:
      return "Asking Sorabane for its list...";
    case MessageId::kImportingTitleDump:
      return "Importing the AniDB title dump...";
    case MessageId::kImportingPages:
      return "Importing pages...";
    case MessageId::kConnectingToSearch:
      return "Connecting to AnimeNfo ....";
    case MessageId::kConnectingToDatabase:
      return "Connecting to database ....";
    case MessageId::kRequestInProgress:
      return "request in progress...";
    // The title view's note and the site list's report keep the words the
    // tools have always printed.
    case MessageId::kOfferNote:
      // These two texts stay in Russian even though the rest of this switch is English.
      return "<-- можно скачать из UA-IX!";
    case MessageId::kRatingCaption:
      return "AniDB rating:";
    case MessageId::kRating:
      // %1 is the rating value that follows the caption of kRatingCaption.
      return "AniDB rating: %1";
    case MessageId::kSiteListOffered:
      // Two placeholders: %1 is the count of titles and %2 is where they are offered.
      return "%1 заголовков доступно для скачивания, на %2";
    case MessageId::kNoPages:
      return "This folder not contain *.htm* files";
    case MessageId::kCannotProcess:
      // %1 names what could not be processed.
      return "Can not process %1";
    case MessageId::kTableNesting:
      return "table parenthesis error near [%1";
    case MessageId::kSkippedFolder:
      return "a folder";
    case MessageId::kSkippedNotRegular:
      return "not a regular file";
    case MessageId::kSkippedUnexaminable:
      // %1 carries the reason the entry could not be examined.
      return "cannot be examined: %1";
    case MessageId::kSkippedTooLarge:
      // The limit in %1 is a count of MiB, while kTooLarge below counts bytes.
      return "larger than %1 MiB";
    case MessageId::kSkippedUnreadable:
      return "cannot be read";
    case MessageId::kCannotCreateSocket:
      return "Error: Cannot create socket";
    case MessageId::kCannotConnect:
      return "Error: Cannot connect to server";
    case MessageId::kCannotSend:
      return "Error: Cannot send query";
    case MessageId::kQueryTooLong:
      return "Error: Query is too long";
    case MessageId::kEmptyQuery:
      return "Error: Empty query";
    case MessageId::kErroneousReply:
      return "Server returned erroneous result. Please try your query again";
    case MessageId::kServerError:
      // %1 is the server's error number and %2 is where to read about it.
      return "Server returned error #%1, Please check %2 for more details";
    case MessageId::kNoResults:
      return "No results found";
    case MessageId::kFieldTitle:
      return "Title:";
    case MessageId::kFieldCategory:
      return "Category:";
    case MessageId::kFieldTotal:
      return "Total:";
    case MessageId::kFieldGenre:
      return "Genre:";
    case MessageId::kFieldYear:
      return "Year:";
    case MessageId::kFieldStudio:
      return "Studio:";
    case MessageId::kFieldDistribution:
      return "US Distribution:";
    case MessageId::kFieldRating:
      return "Rating:";
    case MessageId::kFieldLink:
      return "URL:";
    case MessageId::kFieldUpdated:
      return "Updated:";
    case MessageId::kFieldDescription:
      return "Description:";
    case MessageId::kFoundTitles:
      return "Found";
    case MessageId::kFoundOrMore:
      return "results or more";
    case MessageId::kTitleListHint:
      return "copy title (click it) to search field above and repeat search to obtain title description";
    case MessageId::kReportAnime:
      return "Anime #%1";
    case MessageId::kReportTitle:
      return "Title:%1";
    case MessageId::kReportUnknownRow:
      // The two values are joined by a literal "||" with nothing around it.
      return "%1||%2";
    case MessageId::kReportNotAnimePage:
      return "This is not AniDB anime description html";
    case MessageId::kReportLayoutFailed:
      // %1 follows "failed" with no space, so any separator must come with the value itself.
      return "failed%1: %2";
    case MessageId::kGzipDamaged:
      return "damaged gzip data";
    case MessageId::kTooLarge:
      return "data larger than %1 bytes";
    case MessageId::kCannotRead:
      return "cannot read %1";
    case MessageId::kCannotWrite:
      return "cannot write %1";
    case MessageId::kCannotReplace:
      return "cannot replace %1: %2";
    case MessageId::kOptionNeedsFolder:
      return "%1 needs a folder";
    case MessageId::kCannotLoadCatalogue:
      return "cannot load the catalogue: %1";
    case MessageId::kUnknownLanguage:
      return "Unknown language \"%1\": use --lang en or --lang ru";
    case MessageId::kUnclosedQuote:
      return "A quoted argument is not closed: %1";
    case MessageId::kUnknownDotCommand:
      return "Unknown command or wrong arguments: '%1' (see .help)";
    case MessageId::kUnknownCompression:
      return "Unknown compression '%1': NONE, ZLIB, BZIP or PPM";
    case MessageId::kBadCompressionLevel:
      return "Invalid compression level '%1': 0 to 9";
    case MessageId::kUnknownOutputMode:
      return "Unknown mode '%1': table, json or csv";
    case MessageId::kReadTooDeep:
      // %1 is the depth limit and %2 is the file at which it was passed.
      return ".read files read each other more than %1 deep: %2";
    case MessageId::kCsvUnclosedQuote:
      // Every CSV message starts with %1 as the file and %2 as the line number.
      return "%1: line %2: a quoted field is not closed";
    case MessageId::kCsvFieldTooLong:
      // %3 is the field length limit in bytes.
      return "%1: line %2: a field is longer than %3 bytes";
    case MessageId::kCsvTextAfterQuote:
      return "%1: line %2: text after the closing quote of a field";
    case MessageId::kCsvQuoteInField:
      return "%1: line %2: a quote inside a field that does not start with one";
    case MessageId::kCsvFieldCount:
      // %3 is this line's field count and %4 is the first record's; for example 5 and 4 give "5
      // fields where the first record has 4".
      return "%1: line %2: %3 fields where the first record has %4";
    case MessageId::kCsvNoHeader:
      return "%1: no header line";
    case MessageId::kCsvEmptyColumnName:
      return "%1: the header has an empty column name";
    case MessageId::kCsvColumnTwice:
      return "%1: the header names column '%2' twice";
    case MessageId::kCsvNoSuchColumn:
      return "%1: table %2 has no column '%3'";
  }
  // This is reached only by a value that no case names, such as an integer cast to MessageId; it
  // then yields an empty pattern.
  return "";
}

}  // namespace

// The id alone chooses the pattern; message.values are only put into its placeholders by FilledIn,
// so a missing value cannot change which text is printed.
std::string ToolText(const Message& message) { return FilledIn(Pattern(message.id), message.values); }

}  // namespace zemlato
