// Test helper: one message of every MessageId with as many values as its
// text takes, in the order of the ids, for the checks of the window's and
// the tools' texts.  Each value is a word found in no text, so a text that
// shows it has its placeholder filled.
#pragma once

#include <string>
#include <vector>

#include "app/Messages.h"

namespace zemlato::testing {

struct MessageArity {
  MessageId id;
  int values;
};

inline constexpr MessageArity kMessageArities[] = {
    {MessageId::kSavingTables, 0},
    {MessageId::kBuildingTitleIndex, 0},
    {MessageId::kRecognising, 0},
    {MessageId::kRecognisingLine, 2},
    {MessageId::kRecognisingVariants, 2},
    {MessageId::kRequestingSiteList, 0},
    {MessageId::kImportingTitleDump, 0},
    {MessageId::kImportingPages, 0},
    {MessageId::kConnectingToSearch, 0},
    {MessageId::kConnectingToDatabase, 0},
    {MessageId::kRequestInProgress, 0},
    {MessageId::kOfferNote, 0},
    {MessageId::kRatingCaption, 0},
    {MessageId::kRating, 1},
    {MessageId::kSiteListOffered, 2},
    {MessageId::kNoPages, 0},
    {MessageId::kCannotProcess, 1},
    {MessageId::kTableNesting, 1},
    {MessageId::kSkippedFolder, 0},
    {MessageId::kSkippedNotRegular, 0},
    {MessageId::kSkippedUnexaminable, 1},
    {MessageId::kSkippedTooLarge, 1},
    {MessageId::kSkippedUnreadable, 0},
    {MessageId::kCannotCreateSocket, 0},
    {MessageId::kCannotConnect, 0},
    {MessageId::kCannotSend, 0},
    {MessageId::kQueryTooLong, 0},
    {MessageId::kEmptyQuery, 0},
    {MessageId::kErroneousReply, 0},
    {MessageId::kServerError, 2},
    {MessageId::kNoResults, 0},
    {MessageId::kFieldTitle, 0},
    {MessageId::kFieldCategory, 0},
    {MessageId::kFieldTotal, 0},
    {MessageId::kFieldGenre, 0},
    {MessageId::kFieldYear, 0},
    {MessageId::kFieldStudio, 0},
    {MessageId::kFieldDistribution, 0},
    {MessageId::kFieldRating, 0},
    {MessageId::kFieldLink, 0},
    {MessageId::kFieldUpdated, 0},
    {MessageId::kFieldDescription, 0},
    {MessageId::kFoundTitles, 0},
    {MessageId::kFoundOrMore, 0},
    {MessageId::kTitleListHint, 0},
    {MessageId::kReportAnime, 1},
    {MessageId::kReportTitle, 1},
    {MessageId::kReportUnknownRow, 2},
    {MessageId::kReportNotAnimePage, 0},
    {MessageId::kReportLayoutFailed, 2},
    {MessageId::kGzipDamaged, 0},
    {MessageId::kTooLarge, 1},
    {MessageId::kCannotRead, 1},
    {MessageId::kCannotWrite, 1},
    {MessageId::kCannotReplace, 2},
    {MessageId::kOptionNeedsFolder, 1},
    {MessageId::kCannotLoadCatalogue, 1},
    {MessageId::kUnknownLanguage, 1},
    {MessageId::kUnclosedQuote, 1},
    {MessageId::kUnknownDotCommand, 1},
    {MessageId::kUnknownCompression, 1},
    {MessageId::kBadCompressionLevel, 1},
    {MessageId::kUnknownOutputMode, 1},
    {MessageId::kReadTooDeep, 2},
    {MessageId::kCsvUnclosedQuote, 2},
    {MessageId::kCsvFieldTooLong, 3},
    {MessageId::kCsvTextAfterQuote, 2},
    {MessageId::kCsvQuoteInField, 2},
    {MessageId::kCsvFieldCount, 4},
    {MessageId::kCsvNoHeader, 1},
    {MessageId::kCsvEmptyColumnName, 1},
    {MessageId::kCsvColumnTwice, 2},
    {MessageId::kCsvNoSuchColumn, 3},
};

// The message of `arity` with its values: "qx1", "qx2"...
inline Message SampleMessage(const MessageArity& arity) {
  Message message{arity.id, {}};
  for (int i = 1; i <= arity.values; ++i) message.values.push_back("qx" + std::to_string(i));
  return message;
}

}  // namespace zemlato::testing
