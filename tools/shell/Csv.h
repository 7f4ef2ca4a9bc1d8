// Comma-separated values as RFC 4180 writes them, for spreadsheets and
// scripts: records end in CR LF; a field holding a comma, a quote, CR or LF
// (or starting with the bytes of a byte-order mark) is put in quotes, with
// each quote inside doubled.  Text is UTF-8.
//
// Reading is strict, so that a damaged file is refused rather than read
// wrongly: a byte-order mark at the very start is skipped; records end in
// CR LF or LF; every record must have as many fields as the first; a quote
// may only open a field or, doubled, stand inside a quoted one; a quoted
// field must be closed.  The last record's line end may be missing, and one
// line end at the end of the text ends it (it does not start a record).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin::shell {

using TCsvRecord = std::vector<std::string>;

// A field as CSV writes it (quoted only when it must be).
std::string CsvField(std::string_view text);
// A record: its fields joined by commas, ended by CR LF.
std::string CsvRecord(const TCsvRecord& fields);

// The records of `text` (at least one when the text is not empty), by the
// rules above.  A field longer than `maxField` bytes is refused.  Throws
// zemlato::AppError kCsvUnclosedQuote, kCsvFieldTooLong, kCsvTextAfterQuote,
// kCsvQuoteInField or kCsvFieldCount, whose values start with `source` (the
// text's name, a file name) and the line (from 1) where reading stopped.
std::vector<TCsvRecord> ReadCsv(std::string_view text, std::size_t maxField, std::string_view source);

}  // namespace kestrin::shell
