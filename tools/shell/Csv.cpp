// Writing and strictly reading RFC 4180 comma-separated values.
#include "tools/shell/Csv.h"

#include "app/Messages.h"
#include "platform/Codepage.h"

namespace kestrin::shell {

// A field is quoted only when needed, and any quote inside it is doubled. For example, `a,b`
// becomes `"a,b"` and `say "hi"` becomes `"say ""hi"""`.
std::string CsvField(std::string_view text) {
  // A field that starts like a byte-order mark is quoted too, or at the
  // start of a text a reader would take it for one.
  if (text.find_first_of(",\"\r\n") == std::string_view::npos &&
      !text.starts_with(platform::kUtf8ByteOrderMark))
    return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

// Fields are joined by commas and the record ends with CRLF, so an empty record is just "\r\n".
std::string CsvRecord(const TCsvRecord& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) line.push_back(',');
    line += CsvField(fields[i]);
  }
  return line + "\r\n";
}

// A strict reader: every record must have as many fields as the first, and any irregularity throws
// an AppError naming `source` and the line.
std::vector<TCsvRecord> ReadCsv(std::string_view text, std::size_t maxField, std::string_view source) {
  // Why `text` is not CSV, found at `line`, with the values that follow it.
  const auto refused = [source](zemlato::MessageId why, std::size_t line,
                                std::vector<std::string> more = {}) {
    more.insert(more.begin(), {std::string(source), std::to_string(line)});
    return zemlato::AppError(why, std::move(more));
  };
  text = platform::WithoutByteOrderMark(text);
  std::vector<TCsvRecord> records;
  std::size_t line = 1, i = 0;
  const std::size_t n = text.size();
  // A lone '\r' is not a line end, so it stays inside an unquoted field.
  auto lineEndAt = [&](std::size_t at) {
    return at < n && (text[at] == '\n' || (text[at] == '\r' && at + 1 < n && text[at + 1] == '\n'));
  };
  // Text ending with a line end gives no empty last record, and empty text gives no records.
  while (i < n) {
    const std::size_t recordLine = line;
    TCsvRecord record;
    for (;;) {
      std::string field;
      if (i < n && text[i] == '"') {
        const std::size_t opened = line;
        // Inside quotes, "" stands for one quote character. Line breaks are kept in the field, and
        // `line` still counts them so later messages point at the right line.
        for (++i;; ++i) {
          if (i >= n) throw refused(zemlato::MessageId::kCsvUnclosedQuote, opened);
          if (text[i] == '"') {
            if (i + 1 < n && text[i + 1] == '"') {
              ++i;
            } else {
              ++i;
              break;
            }
          } else if (text[i] == '\n') {
            ++line;
          }
          field.push_back(text[i]);
          // The length is checked on each character, so an oversized quoted field fails as soon as
          // it passes maxField.
          if (field.size() > maxField)
            throw refused(zemlato::MessageId::kCsvFieldTooLong, opened, {std::to_string(maxField)});
        }
        // After the closing quote only a comma, a line end or the end of the text may follow, so
        // `"a"b` is refused.
        if (i < n && text[i] != ',' && !lineEndAt(i))
          throw refused(zemlato::MessageId::kCsvTextAfterQuote, line);
      } else {
        const std::size_t start = i;
        while (i < n && text[i] != ',' && !lineEndAt(i)) {
          // A quote inside an unquoted field is refused rather than kept.
          if (text[i] == '"') throw refused(zemlato::MessageId::kCsvQuoteInField, line);
          ++i;
        }
        if (i - start > maxField)
          throw refused(zemlato::MessageId::kCsvFieldTooLong, line, {std::to_string(maxField)});
        field.assign(text.substr(start, i - start));
      }
      record.push_back(std::move(field));
      if (i < n && text[i] == ',') {
        ++i;
        continue;
      }
      break;
    }
    if (i < n) {  // a line end
      // CRLF takes two characters and a bare LF one.
      i += text[i] == '\r' ? 2 : 1;
      ++line;
    }
    // A 3-field record after a 4-field first record throws with both counts, at the line where the
    // record began.
    if (!records.empty() && record.size() != records.front().size())
      throw refused(zemlato::MessageId::kCsvFieldCount, recordLine,
                    {std::to_string(record.size()), std::to_string(records.front().size())});
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace kestrin::shell
