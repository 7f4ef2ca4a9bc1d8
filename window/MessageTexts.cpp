// The texts of the message identifiers and the filling of their
// placeholders.
#include "window/MessageTexts.h"

#include <QCoreApplication>

namespace zemlato {
namespace {

// The translated text of `id`, placeholders still in it.  Each text is
// written out in its call, where the translation tools find it.
QString Pattern(MessageId id) {
  // QCoreApplication::translate finds a translation by its context, "MessageTexts", together with
  // the exact source text, and gives back the source text when none is loaded. Editing any literal
  // below therefore leaves that message untranslated until the translation files are brought up to
  // date.
  switch (id) {
    case MessageId::kSavingTables:
      return QCoreApplication::translate("MessageTexts", "Сохранение таблиц...");
    case MessageId::kBuildingTitleIndex:
      return QCoreApplication::translate("MessageTexts", "Создание списка наименований...");
    case MessageId::kRecognising:
      return QCoreApplication::translate("MessageTexts", "Обработка...");
    // Two placeholders: %1 is followed by a literal percent sign, and %2 goes on a second line.
    // With the values "40" and a line of text, the first line reads "Обработка... 40%".
    case MessageId::kRecognisingLine:
      return QCoreApplication::translate("MessageTexts", "Обработка... %1%\n%2");
    case MessageId::kRecognisingVariants:
      return QCoreApplication::translate("MessageTexts", "Обработка... %1%\nVariants: %2");
    case MessageId::kRequestingSiteList:
      return QCoreApplication::translate("MessageTexts", "Запрос списка Sorabane...");
    case MessageId::kImportingTitleDump:
      return QCoreApplication::translate("MessageTexts", "Импорт списка наименований AniDB...");
    case MessageId::kImportingPages:
      return QCoreApplication::translate("MessageTexts", "Импорт страниц...");
    case MessageId::kConnectingToSearch:
      return QCoreApplication::translate("MessageTexts", "Connecting to AnimeNfo ....");
    case MessageId::kConnectingToDatabase:
      return QCoreApplication::translate("MessageTexts", "Connecting to database ....");
    case MessageId::kRequestInProgress:
      return QCoreApplication::translate("MessageTexts", "request in progress...");
    case MessageId::kOfferNote:
      return QCoreApplication::translate("MessageTexts", "<-- можно скачать из UA-IX!");
    case MessageId::kRatingCaption:
      return QCoreApplication::translate("MessageTexts", "AniDB оценка:");
    // This is the same caption as kRatingCaption with a value slot after it. kRatingCaption has no
    // placeholder and needs no values.
    case MessageId::kRating:
      return QCoreApplication::translate("MessageTexts", "AniDB оценка: %1");
    // The count goes in %1 and the second value in %2, in that order. A message built for this id
    // needs two values.
    case MessageId::kSiteListOffered:
      return QCoreApplication::translate("MessageTexts", "%1 заголовков доступно для скачивания, на %2");
    case MessageId::kNoPages:
      return QCoreApplication::translate("MessageTexts", "This folder not contain *.htm* files");
    case MessageId::kCannotProcess:
      return QCoreApplication::translate("MessageTexts", "Can not process %1");
    case MessageId::kTableNesting:
      return QCoreApplication::translate("MessageTexts", "table parenthesis error near [%1");
    // These skip texts have no subject of their own. kSkippedUnexaminable and kSkippedTooLarge
    // each take one value in %1.
    case MessageId::kSkippedFolder:
      return QCoreApplication::translate("MessageTexts", "a folder");
    case MessageId::kSkippedNotRegular:
      return QCoreApplication::translate("MessageTexts", "not a regular file");
    case MessageId::kSkippedUnexaminable:
      return QCoreApplication::translate("MessageTexts", "cannot be examined: %1");
    // The value must already be in MiB. kTooLarge below takes its value in bytes, so the same
    // number gives different texts.
    case MessageId::kSkippedTooLarge:
      return QCoreApplication::translate("MessageTexts", "larger than %1 MiB");
    case MessageId::kSkippedUnreadable:
      return QCoreApplication::translate("MessageTexts", "cannot be read");
    case MessageId::kCannotCreateSocket:
      return QCoreApplication::translate("MessageTexts", "Error: Cannot create socket");
    case MessageId::kCannotConnect:
      return QCoreApplication::translate("MessageTexts", "Error: Cannot connect to server");
    case MessageId::kCannotSend:
      return QCoreApplication::translate("MessageTexts", "Error: Cannot send query");
    case MessageId::kQueryTooLong:
      return QCoreApplication::translate("MessageTexts", "Error: Query is too long");
    case MessageId::kEmptyQuery:
      return QCoreApplication::translate("MessageTexts", "Error: Empty query");
    case MessageId::kErroneousReply:
      // This text has no placeholder, so any values the message carries have nowhere to go.
      return QCoreApplication::translate("MessageTexts",
                                         "Server returned erroneous result. Please try your query again");
    case MessageId::kServerError:
      // This text takes two values: %1 comes after the "#" and %2 after "check".
      return QCoreApplication::translate("MessageTexts",
                                         "Server returned error #%1, Please check %2 for more details");
    case MessageId::kNoResults:
      return QCoreApplication::translate("MessageTexts", "No results found");
    case MessageId::kFieldTitle:
      return QCoreApplication::translate("MessageTexts", "Title:");
    case MessageId::kFieldCategory:
      return QCoreApplication::translate("MessageTexts", "Category:");
    case MessageId::kFieldTotal:
      return QCoreApplication::translate("MessageTexts", "Total:");
    case MessageId::kFieldGenre:
      return QCoreApplication::translate("MessageTexts", "Genre:");
    case MessageId::kFieldYear:
      return QCoreApplication::translate("MessageTexts", "Year:");
    case MessageId::kFieldStudio:
      return QCoreApplication::translate("MessageTexts", "Studio:");
    case MessageId::kFieldDistribution:
      return QCoreApplication::translate("MessageTexts", "US Distribution:");
    case MessageId::kFieldRating:
      return QCoreApplication::translate("MessageTexts", "Rating:");
    case MessageId::kFieldLink:
      return QCoreApplication::translate("MessageTexts", "URL:");
    case MessageId::kFieldUpdated:
      return QCoreApplication::translate("MessageTexts", "Updated:");
    case MessageId::kFieldDescription:
      return QCoreApplication::translate("MessageTexts", "Description:");
    // Both texts are plain words with no placeholder, and no number is put into them here.
    case MessageId::kFoundTitles:
      return QCoreApplication::translate("MessageTexts", "Found");
    case MessageId::kFoundOrMore:
      return QCoreApplication::translate("MessageTexts", "results or more");
    case MessageId::kTitleListHint:
      return QCoreApplication::translate(
          "MessageTexts",
          "copy title (click it) to search field above and repeat search to obtain title description");
    case MessageId::kReportAnime:
      return QCoreApplication::translate("MessageTexts", "Anime #%1");
    case MessageId::kReportTitle:
      return QCoreApplication::translate("MessageTexts", "Title:%1");
    // The two values are joined by "||" with nothing else around them. "12" and "x" give "12||x".
    case MessageId::kReportUnknownRow:
      return QCoreApplication::translate("MessageTexts", "%1||%2");
    case MessageId::kReportNotAnimePage:
      return QCoreApplication::translate("MessageTexts", "This is not AniDB anime description html");
    // %1 sits directly after "failed" with no space, and %2 comes after the colon.
    case MessageId::kReportLayoutFailed:
      return QCoreApplication::translate("MessageTexts", "failed%1: %2");
    case MessageId::kGzipDamaged:
      return QCoreApplication::translate("MessageTexts", "damaged gzip data");
    // kTooLarge, kCannotRead, kCannotWrite and kCannotReplace all begin in lower case and end
    // without a full stop.
    case MessageId::kTooLarge:
      return QCoreApplication::translate("MessageTexts", "data larger than %1 bytes");
    case MessageId::kCannotRead:
      return QCoreApplication::translate("MessageTexts", "cannot read %1");
    case MessageId::kCannotWrite:
      return QCoreApplication::translate("MessageTexts", "cannot write %1");
    case MessageId::kCannotReplace:
      return QCoreApplication::translate("MessageTexts", "cannot replace %1: %2");
    // The command-line texts below name the accepted options in the text itself. A change to those
    // options needs the text changed here too.
    case MessageId::kOptionNeedsFolder:
      return QCoreApplication::translate("MessageTexts", "%1 needs a folder");
    case MessageId::kCannotLoadCatalogue:
      return QCoreApplication::translate("MessageTexts", "cannot load the catalogue: %1");
    case MessageId::kUnknownLanguage:
      return QCoreApplication::translate("MessageTexts",
                                         "Unknown language \"%1\": use --lang en or --lang ru");
    case MessageId::kUnclosedQuote:
      return QCoreApplication::translate("MessageTexts", "A quoted argument is not closed: %1");
    case MessageId::kUnknownDotCommand:
      return QCoreApplication::translate("MessageTexts",
                                         "Unknown command or wrong arguments: '%1' (see .help)");
    // The listed names and the range 0 to 9 are only words in the message. This code checks
    // neither.
    case MessageId::kUnknownCompression:
      return QCoreApplication::translate("MessageTexts", "Unknown compression '%1': NONE, ZLIB, BZIP or PPM");
    case MessageId::kBadCompressionLevel:
      return QCoreApplication::translate("MessageTexts", "Invalid compression level '%1': 0 to 9");
    case MessageId::kUnknownOutputMode:
      return QCoreApplication::translate("MessageTexts", "Unknown mode '%1': table, json or csv");
    // %1 is the depth limit and %2 follows the colon.
    case MessageId::kReadTooDeep:
      return QCoreApplication::translate("MessageTexts", ".read files read each other more than %1 deep: %2");
    // Every CSV text starts with %1 and a colon. The texts that name a line take it in %2.
    case MessageId::kCsvUnclosedQuote:
      return QCoreApplication::translate("MessageTexts", "%1: line %2: a quoted field is not closed");
    case MessageId::kCsvFieldTooLong:
      return QCoreApplication::translate("MessageTexts", "%1: line %2: a field is longer than %3 bytes");
    case MessageId::kCsvTextAfterQuote:
      return QCoreApplication::translate("MessageTexts",
                                         "%1: line %2: text after the closing quote of a field");
    case MessageId::kCsvQuoteInField:
      return QCoreApplication::translate("MessageTexts",
                                         "%1: line %2: a quote inside a field that does not start with one");
    case MessageId::kCsvFieldCount:
      return QCoreApplication::translate("MessageTexts",
                                         "%1: line %2: %3 fields where the first record has %4");
    case MessageId::kCsvNoHeader:
      return QCoreApplication::translate("MessageTexts", "%1: no header line");
    case MessageId::kCsvEmptyColumnName:
      return QCoreApplication::translate("MessageTexts", "%1: the header has an empty column name");
    case MessageId::kCsvColumnTwice:
      return QCoreApplication::translate("MessageTexts", "%1: the header names column '%2' twice");
    case MessageId::kCsvNoSuchColumn:
      return QCoreApplication::translate("MessageTexts", "%1: table %2 has no column '%3'");
  }
  // This is reached only for an id that matches none of the cases above. It then returns an empty
  // QString.
  return {};
}

}  // namespace

QString MessageText(const Message& message) {
  return QString::fromStdString(FilledIn(Pattern(message.id).toStdString(), message.values));
}

}  // namespace zemlato
