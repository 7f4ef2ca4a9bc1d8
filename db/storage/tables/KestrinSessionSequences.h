// What a session remembers of the sequences it drew from: the last value
// each sequence handed to it.  The table data reports here every value it
// draws for a session and reads it back when that session asks for the
// last value.  The engine session of the access layer implements it, so
// that sessions sharing a session id (every session of the in-memory
// database has id 0) still keep their values apart.
#pragma once

#include <cstdint>
#include <string>

namespace kestrin {

class TKestrinSessionSequences {
 public:
  virtual ~TKestrinSessionSequences() = default;
  // Remembers `value` as the session's last value of `sequenceName`.
  virtual void SetSequenceValue(const std::string& sequenceName, int64_t value) = 0;
  // The session's last value of `sequenceName`; false when it drew none.
  virtual bool GetSequenceValue(const std::string& sequenceName, int64_t& value) const = 0;
};

}  // namespace kestrin
