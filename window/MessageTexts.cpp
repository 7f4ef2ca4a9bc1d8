// The texts of the message identifiers and the filling of their
// placeholders.
#include "window/MessageTexts.h"

#include <QCoreApplication>

namespace zemlato {
namespace {

// The translated text of `id`, placeholders still in it.
QString Pattern(MessageId id) {
  const auto text = [](const char* source) { return QCoreApplication::translate("MessageTexts", source); };
  switch (id) {
    case MessageId::kSavingTables: return text("Сохранение таблиц...");
    case MessageId::kBuildingTitleIndex: return text("Создание списка наименований...");
    case MessageId::kRecognising: return text("Обработка...");
    case MessageId::kRecognisingLine: return text("Обработка... %1%\n%2");
    case MessageId::kRecognisingVariants: return text("Обработка... %1%\nVariants: %2");
    case MessageId::kRequestingSiteList: return text("Запрос списка Sorabane...");
    case MessageId::kImportingTitleDump: return text("Импорт списка наименований AniDB...");
    case MessageId::kImportingPages: return text("Импорт страниц...");
    case MessageId::kConnectingToSearch: return text("Connecting to AnimeNfo ....");
    case MessageId::kConnectingToDatabase: return text("Connecting to database ....");
    case MessageId::kRequestInProgress: return text("request in progress...");
    case MessageId::kOfferNote: return text("<-- можно скачать из UA-IX!");
    case MessageId::kRatingCaption: return text("AniDB оценка:");
    case MessageId::kRating: return text("AniDB оценка: %1");
    case MessageId::kSiteListOffered: return text("%1 заголовков доступно для скачивания, на %2");
    case MessageId::kNoPages: return text("This folder not contain *.htm* files");
    case MessageId::kCannotProcess: return text("Can not process %1");
    case MessageId::kTableNesting: return text("table parenthesis error near [%1");
    case MessageId::kSkippedFolder: return text("a folder");
    case MessageId::kSkippedNotRegular: return text("not a regular file");
    case MessageId::kSkippedUnexaminable: return text("cannot be examined: %1");
    case MessageId::kSkippedTooLarge: return text("larger than %1 MiB");
    case MessageId::kSkippedUnreadable: return text("cannot be read");
    case MessageId::kCannotCreateSocket: return text("Error: Cannot create socket");
    case MessageId::kCannotConnect: return text("Error: Cannot connect to server");
    case MessageId::kCannotSend: return text("Error: Cannot send query");
    case MessageId::kQueryTooLong: return text("Error: Query is too long");
    case MessageId::kEmptyQuery: return text("Error: Empty query");
    case MessageId::kErroneousReply: return text("Server returned erroneous result. Please try your query again");
    case MessageId::kServerError: return text("Server returned error #%1, Please check %2 for more details");
    case MessageId::kNoResults: return text("No results found");
    case MessageId::kGzipDamaged: return text("damaged gzip data");
    case MessageId::kTooLarge: return text("data larger than %1 bytes");
    case MessageId::kCannotRead: return text("cannot read %1");
    case MessageId::kCannotWrite: return text("cannot write %1");
    case MessageId::kCannotReplace: return text("cannot replace %1: %2");
    case MessageId::kOptionNeedsFolder: return text("%1 needs a folder");
    case MessageId::kCannotLoadCatalogue: return text("cannot load the catalogue: %1");
    case MessageId::kUnclosedQuote: return text("A quoted argument is not closed: %1");
    case MessageId::kUnknownDotCommand: return text("Unknown command or wrong arguments: '%1' (see .help)");
    case MessageId::kUnknownCompression: return text("Unknown compression '%1': NONE, ZLIB, BZIP or PPM");
    case MessageId::kBadCompressionLevel: return text("Invalid compression level '%1': 0 to 9");
    case MessageId::kUnknownOutputMode: return text("Unknown mode '%1': table, json or csv");
    case MessageId::kReadTooDeep: return text(".read files read each other more than %1 deep: %2");
    case MessageId::kCsvUnclosedQuote: return text("%1: line %2: a quoted field is not closed");
    case MessageId::kCsvFieldTooLong: return text("%1: line %2: a field is longer than %3 bytes");
    case MessageId::kCsvTextAfterQuote: return text("%1: line %2: text after the closing quote of a field");
    case MessageId::kCsvQuoteInField: return text("%1: line %2: a quote inside a field that does not start with one");
    case MessageId::kCsvFieldCount: return text("%1: line %2: %3 fields where the first record has %4");
    case MessageId::kCsvNoHeader: return text("%1: no header line");
    case MessageId::kCsvEmptyColumnName: return text("%1: the header has an empty column name");
    case MessageId::kCsvColumnTwice: return text("%1: the header names column '%2' twice");
    case MessageId::kCsvNoSuchColumn: return text("%1: table %2 has no column '%3'");
  }
  return {};
}

}  // namespace

QString MessageText(const Message& message) {
  return QString::fromStdString(FilledIn(Pattern(message.id).toStdString(), message.values));
}

}  // namespace zemlato
