// JSON rendering of a parsed page.
#include "app/RecordJson.h"

#include <cstdio>

#include "app/JapaneseForm.h"
#include "platform/Codepage.h"
#include "platform/StoredText.h"

namespace zemlato {

namespace {

// Builds one object by appending each key and value to a single string as it goes; Finish closes
// the brace and is callable only on an rvalue, so it ends the object.
class JsonObject {
 public:
  JsonObject() { out_.push_back('{'); }

  void Number(std::string_view key, int32_t value) { Key(key).append(std::to_string(value)); }
  // A number the record may lack (0): null then.
  void Known(std::string_view key, int32_t value) {
    // Zero stands for a value the page did not give, so it is written as null rather than 0.
    Key(key).append(value ? std::to_string(value) : std::string("null"));
  }
  void Text(std::string_view key, std::string_view utf8) { Key(key).append(JsonString(utf8)); }
  // Stored texts are turned into UTF-8 by ShownUtf8 before JsonString escapes them.
  void Stored(std::string_view key, std::string_view text) { Text(key, platform::ShownUtf8(text)); }
  void Array(std::string_view key, const std::vector<std::u16string>& lines) {
    std::string& out = Key(key);
    out.push_back('[');
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i) out.push_back(',');
      out.append(JsonString(platform::WideToUtf8(lines[i])));
    }
    out.push_back(']');
  }

  std::string Finish() && {
    out_.push_back('}');
    return std::move(out_);
  }

 private:
  // Returns the buffer itself, so the caller appends the value right after the colon.
  std::string& Key(std::string_view key) {
    // Until the first key the buffer holds only "{", so a size above 1 means a member is already
    // there and needs a separating comma.
    if (out_.size() > 1) out_.push_back(',');
    out_.append(JsonString(key));
    out_.push_back(':');
    return out_;
  }

  std::string out_;
};

std::string LowerHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (unsigned char byte : bytes) {
    // High nibble first, then low: the byte 0xA7 gives "a7".
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0xF]);
  }
  return hex;
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  for (char c : text) {
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\b': out.append("\\b"); break;
      case '\f': out.append("\\f"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\t': out.append("\\t"); break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
          out.append(escape);
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
  return out;
}

std::string RecordToJson(std::string_view fileName, const AnimeRecord& record,
                         const std::vector<std::u16string>& reportLines) {
  JsonObject json;
  json.Text("file", fileName);
  json.Known("AID", record.AID);
  json.Known("parts", record.parts);
  json.Known("ryear", record.ryear);
  json.Known("ann", record.ann);
  json.Known("animenfo", record.animenfo);
  json.Known("animeplanet", record.animeplanet);
  json.Known("rating", record.rating);
  // Unlike the fields written with Known, type is written as a number even when it is 0.
  json.Number("type", record.type);
  json.Stored("Title", record.Title);
  json.Stored("Synonyms", record.Synonyms);
  json.Stored("Short", record.Short);
  json.Stored("Producer", record.Producer);
  json.Stored("URL", record.URL);
  json.Stored("Picfile", record.Picfile);
  json.Stored("Desc", record.Desc);
  json.Text("Jap", platform::WideToUtf8(record.Jap));
  // The bytes EncodeJapanese makes from Jap, as lowercase hexadecimal, so the stored form can be
  // compared next to its UTF-8 text.
  json.Text("JapStoredHex", LowerHex(EncodeJapanese(record.Jap)));
  json.Stored("genres", StoredGenres(record));
  json.Array("report", reportLines);
  // Finish is &&-qualified, so the object must be moved to call it.
  return std::move(json).Finish();
}

}  // namespace zemlato
