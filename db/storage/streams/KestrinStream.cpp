// The engine's streams: bulk copies of the base stream, the memory, file and
// temporary kinds, the checked block read and write, and temporary names.
#include "db/storage/streams/KestrinStream.h"
#include "db/storage/tables/KestrinScopeGuard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>
#include <vector>

#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinMemory.h"
#include "platform/TempFiles.h"

namespace kestrin {

namespace {

// Local names for the error codes each operation reports.
constexpr int32_t kSaveBlockSizeZero = codes::kStreamSaveBlockSizeZero;
constexpr int32_t kLoadBlockSizeZero = codes::kStreamLoadBlockSizeZero;
constexpr int32_t kSaveReadFailed = codes::kStreamSaveReadFailed;
constexpr int32_t kSaveWriteFailed = codes::kStreamSaveWriteFailed;
constexpr int32_t kLoadReadFailed = codes::kStreamLoadReadFailed;
constexpr int32_t kLoadWriteFailed = codes::kStreamLoadWriteFailed;
constexpr int32_t kCannotCreateFile = codes::kCannotCreateFileFileName;
constexpr int32_t kCannotOpenFile = codes::kStreamCannotOpenFile;

// The largest block the memory manager hands out (its sizes are 32-bit).
constexpr int64_t kMaxMemoryStreamSize = std::numeric_limits<int32_t>::max() - 64;

// Saves and restores a stream's position around an operation.
class PositionKeeper {
 public:
  // The position is captured at construction and restored in the destructor, also when the guarded
  // copy throws.
  explicit PositionKeeper(TKestrinStream& stream) : stream_(stream), position_(stream.GetPosition()) {}
  ~PositionKeeper() { stream_.SetPosition(position_); }

 private:
  TKestrinStream& stream_;
  int64_t position_;
};

}  // namespace

// ---------------------------------------------------------------------------
// TKestrinStream

void TKestrinStream::Lock() { lock_.lock(); }

void TKestrinStream::Unlock() { lock_.unlock(); }

int64_t TKestrinStream::GetSize() {
  // The size is found by seeking to the end and back, which restores the position for kinds that
  // do not override GetSize.
  int64_t position = Seek(0, soFromCurrent);
  int64_t size = Seek(0, soFromEnd);
  Seek(position, soFromBeginning);
  return size;
}

void TKestrinStream::CopyBlocks(TKestrinStream& source, TKestrinStream& destination, int64_t size,
                                int32_t readError, int32_t writeError) {
  // Aborted is cleared first, so an earlier abort does not linger.
  Aborted = false;
  bool abort = false;
  // The callback may set abort to stop the copy between blocks; its first call reports 0 percent.
  if (OnProgress) OnProgress(this, 0.0, abort);
  // The buffer is at most BlockSize bytes and at least 1, e.g. BlockSize 65536 and size 100000
  // give a 65536-byte buffer and steps of 65536 and 34464.
  std::vector<uint8_t> block(static_cast<size_t>(std::min<int64_t>(BlockSize, std::max<int64_t>(size, 1))));
  int64_t done = 0;
  while (done < size && !abort) {
    int64_t step = std::min<int64_t>(static_cast<int64_t>(block.size()), size - done);
    LoadDataFromStream(block.data(), step, source, readError);
    SaveDataToStream(block.data(), step, destination, writeError);
    done += step;
    // Progress is the percentage copied after each block; in the example, about 65.5 and then 100.
    if (OnProgress) OnProgress(this, static_cast<double>(done) * 100.0 / static_cast<double>(size), abort);
  }
  // An abort returns without the final 100 percent call, and the bytes already copied stay in the
  // destination.
  if (abort) {
    Aborted = true;
    return;
  }
  // The final call may also set abort, which Aborted then reports.
  if (OnProgress) OnProgress(this, 100.0, abort);
  Aborted = abort;
}

void TKestrinStream::SaveToStream(TKestrinStream& destination) {
  // A block size of 0 would give CopyBlocks an empty buffer and steps of 0 bytes, so it is refused
  // here.
  if (BlockSize <= 0) throw EKestrinException(kSaveBlockSizeZero, "Stream block size = 0 is not allowed");
  PositionKeeper keepOwn(*this);
  PositionKeeper keepDestination(destination);
  // The copy starts from the beginning whatever the current position; the keepers restore both
  // positions afterwards.
  SetPosition(0);
  CopyBlocks(*this, destination, GetSize(), kSaveReadFailed, kSaveWriteFailed);
}

void TKestrinStream::LoadFromStream(TKestrinStream& source) {
  // The whole source is loaded, from its start.
  LoadFromStreamWithPosition(source, source.GetSize(), 0);
}

void TKestrinStream::LoadFromStreamWithPosition(TKestrinStream& source, int64_t size, int64_t position) {
  if (BlockSize <= 0) throw EKestrinException(kLoadBlockSizeZero, "Stream block size = 0 is not allowed");
  PositionKeeper keepOwn(*this);
  PositionKeeper keepSource(source);
  // The stream is emptied first, so nothing of its old content survives past the loaded size.
  SetSize(0);
  SetPosition(0);
  source.SetPosition(position);
  // A negative size loads nothing.
  CopyBlocks(source, *this, std::max<int64_t>(size, 0), kLoadReadFailed, kLoadWriteFailed);
}

void TKestrinStream::SaveToFile(const std::string& fileName) {
  // fmCreate truncates an existing file.
  TKestrinFileStream file(fileName, fmCreate);
  SaveToStream(file);
}

void TKestrinStream::LoadFromFile(const std::string& fileName) {
  TKestrinFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

// ---------------------------------------------------------------------------
// TKestrinMemoryStream

TKestrinMemoryStream::TKestrinMemoryStream() { BlockSize = DefaultMemoryBlockSize; }

// The stream adopts the block from the memory manager and frees it in its destructor unless
// ReleaseBuffer hands it out.
TKestrinMemoryStream::TKestrinMemoryStream(void* buffer, int64_t size) : TKestrinMemoryStream() {
  buffer_ = static_cast<uint8_t*>(buffer);
  if (!buffer_) return;
  int64_t blockSize = MemoryManager.GetMemoryBufferSize(buffer_);
  // A negative size, or one beyond the block's capacity, means the whole block, e.g. for a
  // 4096-byte block, size 100 gives 100, and -1 or 5000 gives 4096.
  size_ = (size < 0 || size > blockSize) ? blockSize : size;
}

TKestrinMemoryStream::~TKestrinMemoryStream() {
  try {
    MemoryManager.FreeAndNilMem(buffer_);
  } catch (...) {
    // A damaged block is reported by the manager; a destructor cannot.
  }
}

void TKestrinMemoryStream::SetSize(int64_t newSize) {
  newSize = std::max<int64_t>(newSize, 0);
  // Size 0 frees the buffer; otherwise the buffer is reallocated only beyond the block's capacity,
  // so shrinking keeps the allocation.
  if (newSize == 0) {
    MemoryManager.FreeAndNilMem(buffer_);
  } else if (!buffer_ || newSize > MemoryManager.GetMemoryBufferSize(buffer_)) {
    MemoryManager.ReallocMem(buffer_, newSize);
  }
  // Newly exposed bytes are zeroed, since the block may hold older content or uninitialised memory
  // there.
  if (newSize > size_) std::memset(buffer_ + size_, 0, static_cast<size_t>(newSize - size_));
  size_ = newSize;
  position_ = std::min(position_, size_);
}

int64_t TKestrinMemoryStream::Read(void* buffer, int64_t count) {
  if (count < 1 || position_ >= size_) return 0;
  int64_t n = std::min(count, size_ - position_);
  std::memcpy(buffer, buffer_ + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

int64_t TKestrinMemoryStream::Write(const void* buffer, int64_t count) {
  if (count < 1) return 0;
  // A write that would pass the largest addressable block returns 0 instead of throwing.
  if (count > kMaxMemoryStreamSize - position_) return 0;
  int64_t end = position_ + count;
  if (end > size_) {
    int64_t capacity = buffer_ ? MemoryManager.GetMemoryBufferSize(buffer_) : 0;
    if (end > capacity) {
      // Grow geometrically so that writing a value piece by piece stays
      // linear; ReleaseBuffer trims the slack.
      int64_t grown = std::min(kMaxMemoryStreamSize, std::max(end, capacity + capacity / 2));
      MemoryManager.ReallocMem(buffer_, grown);
    }
    // A position past the end, left by Seek, opens a gap that is zeroed before the data goes in.
    if (position_ > size_) std::memset(buffer_ + size_, 0, static_cast<size_t>(position_ - size_));
    size_ = end;
  }
  std::memcpy(buffer_ + position_, buffer, static_cast<size_t>(count));
  position_ = end;
  return count;
}

int64_t TKestrinMemoryStream::Seek(int64_t offset, TKestrinSeekOrigin origin) {
  int64_t base = origin == soFromBeginning ? 0 : origin == soFromCurrent ? position_ : size_;
  // A target before the start (or past what a block can address) is refused
  // and the position stays.
  if ((offset < 0 && base + offset < 0) || (offset > 0 && offset > kMaxMemoryStreamSize - base))
    return position_;
  position_ = base + offset;
  return position_;
}

void* TKestrinMemoryStream::ReleaseBuffer() {
  // The block is trimmed to the data's size before being handed over; the caller then owns it, and
  // the stream is left empty.
  if (buffer_ && size_ != MemoryManager.GetMemoryBufferSize(buffer_))
    MemoryManager.ReallocMem(buffer_, size_);
  void* result = buffer_;
  buffer_ = nullptr;
  size_ = 0;
  position_ = 0;
  return result;
}

// ---------------------------------------------------------------------------
// TKestrinFileStream

TKestrinFileStream::TKestrinFileStream(int handle) : handle_(handle), mode_(fmCreate) {
  // This stream takes over an open handle and closes it in its destructor.
  BlockSize = DefaultFileBlockSize;
}

std::unique_ptr<TKestrinFileStream> TKestrinFileStream::CreateTemporary() {
  // The temporary folder is looked up on first use.
  if (KestrinDefaultTempDir.empty()) GetDefaultTempFileName();
  try {
    return std::unique_ptr<TKestrinFileStream>(
        new TKestrinFileStream(platform::OpenNamelessTempFile(KestrinDefaultTempDir)));
  } catch (const std::system_error&) {
    // A platform failure becomes the engine's create-file error, naming the folder.
    throw EKestrinException(kCannotCreateFile, "Cannot create file. FileName = %s", KestrinDefaultTempDir);
  }
}

TKestrinFileStream::TKestrinFileStream(const std::string& fileName, uint32_t mode)
    : fileName_(fileName), mode_(mode) {
  BlockSize = DefaultFileBlockSize;
  if (mode == fmCreate) {
    // fmCreate creates or truncates the file with read-write access and permissions 0644.
    handle_ = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (handle_ < 0)
      throw EKestrinException(kCannotCreateFile, "Cannot create file. FileName = %s", fileName);
    return;
  }
  // The low two bits of the mode choose the access, and any other value opens read-only.
  int access = O_RDONLY;
  if ((mode & 3) == fmOpenWrite) access = O_WRONLY;
  if ((mode & 3) == fmOpenReadWrite) access = O_RDWR;
  handle_ = ::open(fileName.c_str(), access | O_CLOEXEC);
  if (handle_ >= 0) {
    struct stat info;
    // Only regular files are streams (a folder opens but cannot be read).
    if (::fstat(handle_, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(handle_);
      handle_ = -1;
    }
  }
  if (handle_ < 0)
    throw EKestrinException(kCannotOpenFile, "Cannot open file. FileName = %s, Mode = %d", fileName,
                            static_cast<int64_t>(mode));
}

TKestrinFileStream::~TKestrinFileStream() {
  if (handle_ >= 0) ::close(handle_);
}

void TKestrinFileStream::SetSize(int64_t newSize) {
  int64_t position = GetPosition();
  // Negative sizes and ftruncate errors return without change; callers such as TruncateUnderlying
  // check the size afterwards.
  if (newSize < 0 || ::ftruncate(handle_, newSize) != 0) return;
  // ftruncate does not move the file offset, so a position past the new end is pulled back.
  if (position > newSize) Seek(newSize, soFromBeginning);
}

int64_t TKestrinFileStream::Read(void* buffer, int64_t count) {
  int64_t done = 0;
  while (done < count) {
    // The loop runs because read may return fewer bytes than asked; a return of 0 means end of
    // file and ends the loop early.
    ssize_t n = ::read(handle_, static_cast<uint8_t*>(buffer) + done, static_cast<size_t>(count - done));
    // An interrupted call is retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // An error returns 0 even when part was read; lastErrno_ keeps the cause for LastErrorText.
      lastErrno_ = errno;
      return 0;
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

int64_t TKestrinFileStream::Write(const void* buffer, int64_t count) {
  int64_t done = 0;
  while (done < count) {
    ssize_t n =
        ::write(handle_, static_cast<const uint8_t*>(buffer) + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 bytes is taken as a full disk, so the message still has a cause.
      lastErrno_ = n < 0 ? errno : ENOSPC;
      break;
    }
    done += n;
  }
  return done;
}

std::string TKestrinFileStream::LastErrorText() const { return lastErrno_ != 0 ? std::strerror(lastErrno_) : ""; }

int64_t TKestrinFileStream::Seek(int64_t offset, TKestrinSeekOrigin origin) {
  int whence = origin == soFromBeginning ? SEEK_SET : origin == soFromCurrent ? SEEK_CUR : SEEK_END;
  off_t result = ::lseek(handle_, offset, whence);
  // A failed lseek leaves the offset unchanged, so the current offset is returned;
  // SetStreamPosition detects this by comparing with the target.
  if (result < 0) return ::lseek(handle_, 0, SEEK_CUR);
  return result;
}

int64_t TKestrinFileStream::GetSize() {
  struct stat info;
  // fstat gives the size without moving the offset, unlike the base GetSize.
  if (::fstat(handle_, &info) != 0) return 0;
  return info.st_size;
}

// ---------------------------------------------------------------------------
// TKestrinTemporaryStream

TKestrinTemporaryStream::TKestrinTemporaryStream() : memory_(std::make_unique<TKestrinMemoryStream>()) {
  // The stream starts in memory and moves to a file once its data would pass Limit.
  BlockSize = DefaultTemporaryBlockSize;
}

TKestrinTemporaryStream::~TKestrinTemporaryStream() = default;

TKestrinStream& TKestrinTemporaryStream::Current() {
  // Once a file exists, every call goes to it and memory_ is already released.
  if (file_) return *file_;
  return *memory_;
}

void TKestrinTemporaryStream::MoveToFile() {
  {
    // A file that did not take every byte goes; the bytes stay in memory.
    TKestrinOnFailure dropFile([&] { file_.reset(); });
    // If creating or filling the file throws, the guard resets file_, so Current() keeps using
    // memory.
    file_ = TKestrinFileStream::CreateTemporary();
    int64_t position = memory_->GetPosition();
    // The whole memory content goes to the file, and the position is carried over.
    SaveDataToStream(memory_->Memory(), memory_->GetSize(), *file_, kSaveWriteFailed);
    file_->SetPosition(position);
  }
  // Memory is freed only after the file holds every byte.
  memory_.reset();
}

void TKestrinTemporaryStream::SetSize(int64_t newSize) {
  // Growing past Limit moves the data to a file first; shrinking never moves it back.
  if (!file_ && newSize > Limit) MoveToFile();
  Current().SetSize(newSize);
}

int64_t TKestrinTemporaryStream::Read(void* buffer, int64_t count) { return Current().Read(buffer, count); }

int64_t TKestrinTemporaryStream::Write(const void* buffer, int64_t count) {
  // The test uses the write's end, e.g. Limit 1000, position 900 and 200 bytes give 1100, so the
  // data moves to a file before the write.
  if (!file_ && count > 0 && memory_->GetPosition() + count > Limit) MoveToFile();
  return Current().Write(buffer, count);
}

int64_t TKestrinTemporaryStream::Seek(int64_t offset, TKestrinSeekOrigin origin) {
  return Current().Seek(offset, origin);
}

int64_t TKestrinTemporaryStream::GetSize() { return Current().GetSize(); }

// ---------------------------------------------------------------------------
// Checked block read and write

void SaveDataToStream(const void* data, int64_t size, TKestrinStream& stream, int32_t errorCode) {
  // The position is taken before the write, so the message shows where the block began.
  int64_t position = stream.GetPosition();
  int64_t written = size > 0 ? stream.Write(data, size) : 0;
  // A short write or a negative size throws; a size of 0 writes nothing and succeeds.
  if (written != std::max<int64_t>(size, 0) || size < 0) {
    const std::string reason = stream.LastErrorText();
    throw EKestrinException(errorCode,
                            "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, "
                            "Bytes Write = %d%s",
                            position, stream.GetSize(), size, written, reason.empty() ? "" : ". " + reason);
  }
}

namespace {

[[noreturn]] void RaiseShortRead(TKestrinStream& stream, int64_t position, int64_t size, int64_t read,
                                 int32_t errorCode) {
  throw EKestrinException(errorCode,
                          "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, "
                          "Bytes Read = %d",
                          position, stream.GetSize(), size, read);
}

}  // namespace

void LoadDataFromStream(void* data, int64_t size, TKestrinStream& stream, int32_t errorCode) {
  int64_t position = stream.GetPosition();
  int64_t read = size > 0 ? stream.Read(data, size) : 0;
  // As with writing, a short read or a negative size throws, and a size of 0 succeeds.
  if (read != std::max<int64_t>(size, 0) || size < 0) RaiseShortRead(stream, position, size, read, errorCode);
}

int64_t StreamRemaining(TKestrinStream& stream) {
  // The result is never negative, also when the position lies beyond the end.
  return std::max<int64_t>(0, stream.GetSize() - stream.GetPosition());
}

void CheckStreamHolds(TKestrinStream& stream, int64_t size, int32_t errorCode) {
  // The check runs before anything is allocated, so a size read from damaged data cannot make
  // LoadCheckedFromStream reserve more than the stream holds.
  if (size < 0 || size > StreamRemaining(stream)) RaiseShortRead(stream, stream.GetPosition(), size, 0, errorCode);
}

void LoadCheckedFromStream(TKestrinStream& stream, std::vector<uint8_t>& data, int64_t size, int32_t errorCode) {
  CheckStreamHolds(stream, size, errorCode);
  data.resize(static_cast<size_t>(size));
  LoadDataFromStream(data.data(), size, stream, errorCode);
}

void SetStreamPosition(TKestrinStream& stream, int32_t errorCode, int64_t position) {
  int64_t before = stream.GetPosition();
  // Both the seek's result and the position afterwards must equal the target, since the stream
  // kinds here return the unchanged position when they refuse a seek.
  if (stream.Seek(position, soFromBeginning) != position || stream.GetPosition() != position)
    throw EKestrinException(errorCode, "Cannot set stream position to %d. Position = %d, Size = %d", position,
                            before, stream.GetSize());
}

// ---------------------------------------------------------------------------
// Temporary file names

std::string KestrinDefaultTempDir;

void GetDefaultTempFileName() { KestrinDefaultTempDir = platform::SystemTempDir(); }

std::string GetTempFileName() {
  // The folder is looked up on first use.
  if (KestrinDefaultTempDir.empty()) GetDefaultTempFileName();
  try {
    return platform::CreateUniqueTempFile(KestrinDefaultTempDir, "Kestrin");
  } catch (const std::system_error&) {
    // The message names the folder plus the prefix, since no file name exists yet.
    throw EKestrinException(kCannotCreateFile, "Cannot create file. FileName = %s",
                            KestrinDefaultTempDir + "Kestrin");
  }
}

}  // namespace kestrin
