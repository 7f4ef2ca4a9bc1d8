// The engine's byte streams: the abstract TKestrinStream with its bulk
// copies and progress event, the memory, file and temporary kinds, the
// checked block read and write every stored structure goes through
// (SaveDataToStream, LoadDataFromStream, SetStreamPosition), and the names of
// the engine's temporary files.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "db/values/KestrinVariant.h"

namespace kestrin {

// Bulk-copy block sizes of the stream kinds, and how many bytes a temporary
// stream keeps in memory before it moves to a file.
inline constexpr int32_t DefaultMemoryBlockSize = 102400;
inline constexpr int32_t DefaultFileBlockSize = 102400;
inline constexpr int32_t DefaultTemporaryBlockSize = 102400;
inline constexpr int64_t DefaultTemporaryLimit = 1048576;

// Where Seek counts from.
enum TKestrinSeekOrigin : uint8_t { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };

class TKestrinStream;

// Called by bulk copies with the percentage done (0 before the first block,
// after each block, 100 at the end).  Setting `abort` stops the copy early.
using TKestrinProgressEvent = std::function<void(TKestrinStream* sender, double percent, bool& abort)>;

// A random-access byte stream (the byte transport of the variant's stream
// form, with positions).  Positions and sizes are 64-bit; a stream is used
// by one thread at a time (Lock/Unlock are there for callers that share one;
// no operation takes the lock itself).
class TKestrinStream : public TKestrinByteStream {
 public:
  TKestrinStream() = default;
  TKestrinStream(const TKestrinStream&) = delete;
  TKestrinStream& operator=(const TKestrinStream&) = delete;
  ~TKestrinStream() override = default;

  // Makes the stream `newSize` bytes long (new bytes are zero); a position
  // beyond the new end is pulled back to it.
  virtual void SetSize(int64_t newSize) = 0;
  // Copies up to `count` bytes from the position into `buffer` and advances
  // the position; returns the bytes copied (0 at the end or for count < 1).
  int64_t Read(void* buffer, int64_t count) override = 0;
  // Writes `count` bytes at the position (growing the stream as needed) and
  // advances the position; returns the bytes written.
  int64_t Write(const void* buffer, int64_t count) override = 0;
  // Moves the position and returns the new one.
  virtual int64_t Seek(int64_t offset, TKestrinSeekOrigin origin) = 0;
  virtual void Lock();
  virtual void Unlock();

  // The stream's length in bytes.  The default seeks to the end and back.
  virtual int64_t GetSize();
  // Why the last Read or Write fell short, in the system's words; empty when
  // the stream kind does not say (a memory stream only runs out of memory).
  virtual std::string LastErrorText() const { return {}; }
  int64_t GetPosition() { return Seek(0, soFromCurrent); }
  void SetPosition(int64_t position) { Seek(position, soFromBeginning); }

  // Copies this stream's whole content into `destination` at its current
  // position.  Fails with 10418 when BlockSize is 0 and with 10146 / 10147
  // on a short read / write.  Both positions are restored afterwards.
  void SaveToStream(TKestrinStream& destination);
  // Replaces this stream's content with `source`'s whole content.  Fails
  // with 10419 when BlockSize is 0 and 10148 / 10149 on a short read / write.
  void LoadFromStream(TKestrinStream& source);
  // Replaces this stream's content with `size` bytes of `source` starting at
  // `position`.  Errors as LoadFromStream.
  void LoadFromStreamWithPosition(TKestrinStream& source, int64_t size, int64_t position);
  // SaveToStream / LoadFromStream through a file stream (errors 10104 /
  // 10105 when the file cannot be created / opened).
  void SaveToFile(const std::string& fileName);
  void LoadFromFile(const std::string& fileName);

  // Bytes moved per step by the bulk copies (set by each kind).
  int32_t BlockSize = 0;
  TKestrinProgressEvent OnProgress;
  // Set by writers of blob streams.
  bool Modified = false;
  // Set when a progress handler asked a copy to stop.
  bool Aborted = false;

 private:
  // Copies `size` bytes from `source` (at its position) to `destination` (at
  // its position) in BlockSize steps, reporting progress.
  void CopyBlocks(TKestrinStream& source, TKestrinStream& destination, int64_t size, int32_t readError,
                  int32_t writeError);

  std::recursive_mutex lock_;
};

// Bytes in one memory-manager buffer.  The stream owns its buffer.
class TKestrinMemoryStream : public TKestrinStream {
 public:
  // An empty stream.
  TKestrinMemoryStream();
  // Takes ownership of `buffer` (a memory-manager block, or null).  The
  // stream holds `size` bytes of it, or, when `size` is -1, as many as the
  // memory manager says the block has.
  TKestrinMemoryStream(void* buffer, int64_t size);
  ~TKestrinMemoryStream() override;

  void SetSize(int64_t newSize) override;
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TKestrinSeekOrigin origin) override;
  int64_t GetSize() override { return size_; }

  // The stream's bytes (null when empty); valid until the next write or
  // SetSize.
  uint8_t* Memory() const { return buffer_; }
  // Hands the buffer to the caller and leaves the stream empty.
  void* ReleaseBuffer();

 private:
  uint8_t* buffer_ = nullptr;
  int64_t size_ = 0;
  int64_t position_ = 0;
};

// Open modes of file streams: fmCreate creates or truncates; other values
// combine one access mode with one sharing mode.
inline constexpr uint32_t fmCreate = 0xFFFF;
inline constexpr uint32_t fmOpenRead = 0x0000;
inline constexpr uint32_t fmOpenWrite = 0x0001;
inline constexpr uint32_t fmOpenReadWrite = 0x0002;
inline constexpr uint32_t fmShareExclusive = 0x0010;
inline constexpr uint32_t fmShareDenyWrite = 0x0020;
inline constexpr uint32_t fmShareDenyNone = 0x0040;

// A file.  A failed read counts 0 bytes; a failed write counts the bytes
// that reached the file before it failed.  Either keeps the system's reason
// for LastErrorText.
class TKestrinFileStream : public TKestrinStream {
 public:
  // Opens `fileName` with `mode`; fails with 10104 "Cannot create file.
  // FileName = %s" (fmCreate) or 10105 "Cannot open file. FileName = %s,
  // Mode = %d".
  TKestrinFileStream(const std::string& fileName, uint32_t mode);
  ~TKestrinFileStream() override;
  // A read-write stream on a new file in KestrinDefaultTempDir that no name
  // leads to: nothing of it stays behind once the stream goes or the
  // process ends, however it ends.  FileName is empty.  Fails with 10104
  // "Cannot create file. FileName = %s" (the folder) when it cannot.
  static std::unique_ptr<TKestrinFileStream> CreateTemporary();

  void SetSize(int64_t newSize) override;
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TKestrinSeekOrigin origin) override;
  int64_t GetSize() override;
  std::string LastErrorText() const override;

  const std::string& FileName() const { return fileName_; }
  uint32_t Mode() const { return mode_; }

 private:
  // Takes the open read-write `handle`.
  explicit TKestrinFileStream(int handle);

  int handle_ = -1;
  std::string fileName_;
  uint32_t mode_;
  int lastErrno_ = 0;
};

// Memory up to Limit bytes; the write that would make it longer moves the
// content and position to a new nameless temporary file
// (TKestrinFileStream::CreateTemporary), which goes with the stream.
class TKestrinTemporaryStream : public TKestrinStream {
 public:
  TKestrinTemporaryStream();
  ~TKestrinTemporaryStream() override;

  void SetSize(int64_t newSize) override;
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TKestrinSeekOrigin origin) override;
  int64_t GetSize() override;

  // True once the content lives in the temporary file.
  bool InFile() const { return file_ != nullptr; }

  int64_t Limit = DefaultTemporaryLimit;

 private:
  TKestrinStream& Current();
  // Moves the memory content and position into a new temporary file.
  void MoveToFile();

  std::unique_ptr<TKestrinMemoryStream> memory_;
  std::unique_ptr<TKestrinFileStream> file_;
};

// Writes exactly `size` bytes from `data` to `stream`; otherwise fails with
// `errorCode` and "Cannot write to stream. Position = %d, Stream size = %d,
// Block size = %d, Bytes Write = %d".
void SaveDataToStream(const void* data, int64_t size, TKestrinStream& stream, int32_t errorCode);

// Reads exactly `size` bytes from `stream` into `data`; otherwise fails with
// `errorCode` and "Cannot read from stream. Position = %d, Stream size = %d,
// Block size = %d, Bytes Read = %d".
void LoadDataFromStream(void* data, int64_t size, TKestrinStream& stream, int32_t errorCode);

// Writes the bytes of `value` (host order, which is little-endian) with
// SaveDataToStream.
template <typename T>
void SaveValueToStream(TKestrinStream& stream, T value, int32_t errorCode) {
  SaveDataToStream(&value, sizeof value, stream, errorCode);
}

// Reads a value written by SaveValueToStream with LoadDataFromStream.
template <typename T>
T LoadValueFromStream(TKestrinStream& stream, int32_t errorCode) {
  T value;
  LoadDataFromStream(&value, sizeof value, stream, errorCode);
  return value;
}

// Bytes from the stream's position to its end (0 when past the end).
int64_t StreamRemaining(TKestrinStream& stream);

// Refuses, before anything is read, a read of `size` bytes that the rest of
// `stream` cannot hold (or a negative size): LoadDataFromStream's failure
// with nothing read.  Keeps a forged size from driving an allocation.
void CheckStreamHolds(TKestrinStream& stream, int64_t size, int32_t errorCode);
// Reads `size` bytes into `data` (resized to them) after CheckStreamHolds.
void LoadCheckedFromStream(TKestrinStream& stream, std::vector<uint8_t>& data, int64_t size, int32_t errorCode);

// Seeks `stream` to `position`; unless it is then there, fails with
// `errorCode` and "Cannot set stream position to %d. Position = %d,
// Size = %d" (wanted position, position before, stream size).
void SetStreamPosition(TKestrinStream& stream, int32_t errorCode, int64_t position);

// The folder of the engine's temporary files, with a trailing "/".  Empty
// until GetDefaultTempFileName (or the first GetTempFileName) fills it.
extern std::string KestrinDefaultTempDir;

// Fills KestrinDefaultTempDir with the system's temporary folder.
void GetDefaultTempFileName();

// Creates a new, empty, uniquely named file "Kestrin..." in
// KestrinDefaultTempDir and returns its path; fails with 10104 when it
// cannot.
std::string GetTempFileName();

}  // namespace kestrin
