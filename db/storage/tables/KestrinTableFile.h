// The table file: one memory table - its name, definitions, index pages,
// records and blob values - written into a stream and read back, and the
// file-level wrappers the table component uses.
//
// Layout (little-endian): a 43-byte header ("ZQM1", format version 3.01 as
// a double, record count, uncompressed body size, a reserved word, stored
// body size, compression algorithm and level, name length), the table name,
// the database's object-id counter, then the body - stored as it is, or
// compressed in one piece.  The body holds the sequences, the field,
// constraint and index definitions, the memory page manager with the index
// pages, and, when there are records, the record store header with its
// deleted-slot bitmap followed by every live record, each followed by its
// blob records.
//
// Loading trusts nothing in the input: every count, size and position is
// checked against what the input can hold before anything is allocated,
// and a load that fails leaves the table empty (no definitions, no records)
// rather than half-loaded.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "db/storage/compression/KestrinCompression.h"

namespace kestrin {

class TKestrinStream;
class TKestrinTableData;
class TKestrinMemoryTableData;

inline constexpr char KestrinTableFileSignature[] = "ZQM1";
inline constexpr double KestrinTableFileVersion = 3.01;
inline constexpr int32_t KestrinTableFileHeaderSize = 43;
// The largest record buffer a loaded table may have.  Every cursor on the
// table allocates one, so a forged field size must not reach memory even
// when the file holds no record that would show it false.
inline constexpr int64_t KestrinMaxLoadedRecordSize = int64_t{64} << 20;

// The table file's header, name, object-id counter and compressed body;
// the table, its page manager and its record store write and read their
// own parts of the body (TKestrinMemoryTableData::WriteBodyTo and
// ReadBodyFrom).
class TKestrinTableFile {
 public:
  // Writes `table` at the stream's position.  A level of 0 is written as 1.
  // With an algorithm other than acaNone the body is compressed in memory
  // first, so that a compression failure (10158) writes nothing; without
  // one, the header's stored-size field holds `blockSize`.  Errors: 10153
  // while a cursor has the table open, the write codes of the format
  // (10156, 10157, 10416, 10205, 10444-10448, 10197-10200) and 10159 for the
  // compressed body.
  static void Save(TKestrinMemoryTableData& table, TKestrinStream& stream, TKestrinCompressionAlgorithm algorithm,
                   uint8_t level, int32_t blockSize);
  // Replaces `table` with the table read at the stream's position and
  // leaves the stream after it.  Errors: 10152 while a cursor has the table
  // open, 10161 for a bad signature, 10162 / 10443 / 10454 / 10455 for a
  // version outside 1.020001-3.0101, the read codes of the format (10160,
  // 10163, 10417, 10218, 10449-10453, 10201-10204), 10131 / 10164 / 10421
  // for unusable field definitions (10164 also for a record size above
  // KestrinMaxLoadedRecordSize), 10394 / 10165 for a damaged page manager,
  // 20043 for an index on an unknown field.  On any failure the table is
  // left empty: no definitions, no records, no index pages.
  static void Load(TKestrinMemoryTableData& table, TKestrinStream& stream);
};

// How old a temporary file of a save must be before another save of the
// same file takes it for the leftover of a save that was killed: far longer
// than any save writes without touching its file.
inline constexpr std::chrono::seconds KestrinStaleTemporaryAge{600};

// Saves `table` into the file `fileName`; when that is a symbolic link,
// into the file the link leads to (the link stays).  The file is written
// under a temporary name "<name>.XXXXXX" in the same folder, flushed and
// then renamed over the target, so that an existing file is replaced only
// by a complete one; a failed save leaves any previous file as it was and
// no temporary file behind.  Temporary files of the same target left by
// killed saves (RemoveStaleTemporaryFiles with KestrinStaleTemporaryAge) are
// removed first.  Errors as TKestrinTableData::SaveTableToStream (a full
// disk says so and how many bytes were written), 10104 when the file cannot
// be created (with the system's reason), when `fileName` is a chain of
// symbolic links that does not end, or when it names anything but a regular
// file (a named pipe, a device, a folder: it is left as it was), and 10168 when it cannot be flushed or renamed, or when the
// folder cannot be flushed after the rename (the new file is then in place
// but may not survive a power loss).
void SaveTableToFile(TKestrinTableData& table, const std::string& fileName, TKestrinCompressionAlgorithm algorithm,
                     uint8_t level, int32_t blockSize);

// The file-replacing part of SaveTableToFile for any content: `write` fills
// the temporary file, which then replaces `fileName` (same errors; a
// failure of `write` leaves the old file and no temporary one).
void ReplaceFileWith(const std::string& fileName, const std::function<void(TKestrinStream&)>& write);

// Removes the regular files named "<name>.XXXXXX" (X a letter or digit)
// beside the file a save of `fileName` replaces, when they were last
// written at least `minimumAge` ago: temporary files of saves that never
// finished.  Younger ones may belong to a save running now and are kept.
// Never throws for files it cannot inspect or remove; 10104 when `fileName`
// is a chain of symbolic links that does not end.
void RemoveStaleTemporaryFiles(const std::string& fileName, std::chrono::seconds minimumAge);

// Loads `table` from the file `fileName` (opened for reading, others denied
// writing; 10105 when it cannot be opened).  Errors as
// TKestrinTableData::LoadTableFromStream.
void LoadTableFromFile(TKestrinTableData& table, const std::string& fileName);

}  // namespace kestrin
