// The shell's ".import FILE TABLE": a CSV file (tools/shell/Csv.h) whose
// first record names the columns, read into a table of the in-memory
// database, all or nothing.
//
// Into an existing table, each header name must be one of its fields (in
// any order; fields left out take no value).  Otherwise a new table of the
// header's columns is made: VARCHAR as wide as the column's longest value
// (at least 1; a character reference counts as its length), MEMO for a
// column with a value longer than 255.
// Values are UTF-8 and stored as engine text (platform/StoredText.h); an
// empty field, quoted or not, is NULL; other text converts to the field's
// type as the table component converts it.  Should anything fail (the
// file, its CSV, a header name, a value, a key), the table is left as it
// was and a new one is not left behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrin::shell {

// The longest field .import reads, in bytes.
inline constexpr std::size_t kMaxCsvField = std::size_t{16} << 20;

// Imports `file` (a path) into table `table` (engine text) and returns the
// rows added.  Throws EKestrinException for the engine's refusals and
// zemlato::AppError for the file's (kCannotRead, ReadCsv's, kCsvNoHeader,
// kCsvEmptyColumnName, kCsvColumnTwice, kCsvNoSuchColumn).
int64_t ImportCsvFile(const std::string& file, const std::string& table);

}  // namespace kestrin::shell
