// Writing a memory table into its table file and reading it back, with the
// checks that keep a damaged or forged file from reaching memory unchecked.
#include "db/storage/tables/KestrinTableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>
#include <vector>

#include "db/storage/search/KestrinSubstringIndex.h"
#include "db/storage/streams/KestrinStream.h"
#include "db/storage/tables/KestrinMemEngine.h"
#include "db/storage/tables/KestrinScopeGuard.h"
#include "db/values/KestrinErrorCodes.h"
#include "db/values/KestrinException.h"
#include "platform/TempFiles.h"

namespace kestrin {

namespace {

// Codes of the individual writes and reads, in file order.
constexpr int32_t kHeaderWrite = codes::kTableFileHeaderWrite;
constexpr int32_t kNameWrite = codes::kTableFileNameWrite;
constexpr int32_t kCounterWrite = codes::kTableFileCounterWrite;
constexpr int32_t kHeaderRead = codes::kTableFileHeaderRead;
constexpr int32_t kNameRead = codes::kTableFileNameRead;
constexpr int32_t kCounterRead = codes::kTableFileCounterRead;
constexpr int32_t kSequenceCountRead = codes::kTableFileSequenceCountRead;
constexpr int32_t kRecordRead = codes::kTableFileRecordRead;
constexpr int32_t kCompressFailed = codes::kTableFileCompressFailed;
constexpr int32_t kBodyWrite = codes::kTableFileBodyWrite;
constexpr int32_t kBadDefinition = codes::kTableFileBadDefinition;
constexpr int32_t kFileReplace = codes::kTableFileFileReplace;

// Symbolic links followed to the file a save replaces, as the system does.
constexpr int kMaxLinkHops = 40;
// The random part of a temporary file's name.
constexpr size_t kTemporarySuffixLength = 6;


// A read-only stream over bytes held elsewhere (the body being loaded).
class TByteSpanStream : public TKestrinStream {
 public:
  TByteSpanStream(const uint8_t* data, int64_t size) : data_(data), size_(size) { BlockSize = DefaultMemoryBlockSize; }

  void SetSize(int64_t) override {}
  int64_t Read(void* buffer, int64_t count) override {
    if (count < 1 || position_ >= size_) return 0;
    int64_t n = std::min(count, size_ - position_);
    std::memcpy(buffer, data_ + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
  }
  int64_t Write(const void*, int64_t) override { return 0; }
  int64_t Seek(int64_t offset, TKestrinSeekOrigin origin) override {
    int64_t base = origin == soFromBeginning ? 0 : origin == soFromCurrent ? position_ : size_;
    if (offset < -base || offset > INT64_MAX - base) return position_;
    position_ = base + offset;
    return position_;
  }
  int64_t GetSize() override { return size_; }

 private:
  const uint8_t* data_;
  int64_t size_;
  int64_t position_ = 0;
};

// The 43-byte header in file order.
struct THeader {
  double Version = KestrinTableFileVersion;
  int64_t RecordCount = 0;
  int64_t UncompressedSize = 0;
  int32_t StoredSize = 0;
  uint8_t Algorithm = acaNone;
  uint8_t Level = 1;
  uint8_t NameLength = 0;

  void Encode(uint8_t* out) const {
    std::memset(out, 0, KestrinTableFileHeaderSize);
    std::memcpy(out, KestrinTableFileSignature, 4);
    std::memcpy(out + 4, &Version, 8);
    std::memcpy(out + 12, &RecordCount, 8);
    std::memcpy(out + 20, &UncompressedSize, 8);
    // Offset 28: reserved, 0.
    std::memcpy(out + 36, &StoredSize, 4);
    out[40] = Algorithm;
    out[41] = Level;
    out[42] = NameLength;
  }
  void Decode(const uint8_t* in) {
    std::memcpy(&Version, in + 4, 8);
    std::memcpy(&RecordCount, in + 12, 8);
    std::memcpy(&UncompressedSize, in + 20, 8);
    std::memcpy(&StoredSize, in + 36, 4);
    Algorithm = in[40];
    Level = in[41];
    NameLength = in[42];
  }
};

// Raises the version errors for `version` (accepted: 1.020001 to 3.0101).
void CheckVersion(double version) {
  const char* message = "Invalid version number = %f. Should be %f";
  // A version that is not a number passes no comparison: refuse it too.
  if (!(version <= 3.0101)) throw EKestrinException(codes::kTableFileVersionTooNew, message, version, KestrinTableFileVersion);
  if (version < 1.0001) throw EKestrinException(codes::kTableFileVersionBefore1_0001, message, version, KestrinTableFileVersion);
  if (version < 1.010001) throw EKestrinException(codes::kTableFileVersionBefore1_010001, message, version, KestrinTableFileVersion);
  if (version < 1.020001) throw EKestrinException(codes::kTableFileVersionBefore1_020001, message, version, KestrinTableFileVersion);
}


}  // namespace

// ---------------------------------------------------------------------------
// Saving

void TKestrinTableFile::Save(TKestrinMemoryTableData& table, TKestrinStream& stream,
                             TKestrinCompressionAlgorithm algorithm, uint8_t level, int32_t blockSize) {
  std::lock_guard guard(table.Lock());
  if (table.OpenCursorCount() > 0)
    throw EKestrinException(codes::kCannotSaveTableTableOpen, "Cannot save table '%s'. Table is open by another dataset", table.TableName());
  const std::string& name = table.TableName();
  if (name.size() > 255)
    throw EKestrinException(kNameWrite, "Invalid table name length = %d. Limit is %d", name.size(), 255);
  THeader header;
  header.RecordCount = table.RecordManager() ? table.RecordManager()->GetRecordCount() : 0;
  header.Algorithm = algorithm;
  header.Level = level == 0 ? 1 : level;
  header.NameLength = static_cast<uint8_t>(name.size());
  const int64_t counter = table.Database()->ObjectIdCounter();
  int64_t bodyStart = stream.GetPosition() + KestrinTableFileHeaderSize + static_cast<int64_t>(name.size()) + 8;

  // The body is built in memory first: compressed, it must be complete
  // before its size is known; stored as it is, one write is much cheaper
  // than one per record.  Blob positions count from the start of the
  // uncompressed body, or of the output stream when it is stored as it is.
  TKestrinMemoryStream body;
  table.WriteBodyTo(body, algorithm == acaNone ? bodyStart : 0);
  const uint8_t* out = body.Memory();
  int64_t outSize = body.GetSize();
  std::vector<uint8_t> packed;
  if (algorithm == acaNone) {
    header.StoredSize = blockSize;
  } else {
    if (!KestrinInternalCompressBuffer(algorithm, header.Level, body.Memory(), static_cast<size_t>(body.GetSize()),
                                       packed) ||
        packed.size() > static_cast<size_t>(INT32_MAX))
      throw EKestrinException(kCompressFailed, "Compress buffer failed. CompAlg = %d, CompMode = %d, InSize = %d",
                              algorithm, header.Level, body.GetSize());
    header.StoredSize = static_cast<int32_t>(packed.size());
    header.UncompressedSize = body.GetSize();
    out = packed.data();
    outSize = static_cast<int64_t>(packed.size());
  }
  uint8_t encoded[KestrinTableFileHeaderSize];
  header.Encode(encoded);
  SaveDataToStream(encoded, KestrinTableFileHeaderSize, stream, kHeaderWrite);
  SaveDataToStream(name.data(), static_cast<int64_t>(name.size()), stream, kNameWrite);
  SaveValueToStream<int64_t>(stream, counter, kCounterWrite);
  SaveDataToStream(out, outSize, stream, kBodyWrite);
}

// ---------------------------------------------------------------------------
// Loading

void TKestrinTableFile::Load(TKestrinMemoryTableData& table, TKestrinStream& stream) {
  std::lock_guard guard(table.Lock());
  if (table.OpenCursorCount() > 0)
    throw EKestrinException(codes::kCannotLoadTableTableOpen, "Cannot load table '%s'. Table is open by another dataset", table.TableName());
  table.ResetContents();
  try {
    // Whatever fails leaves the table empty rather than half-loaded.
    TKestrinOnFailure reset([&] { table.ResetContents(); });
    uint8_t encoded[KestrinTableFileHeaderSize];
    LoadDataFromStream(encoded, KestrinTableFileHeaderSize, stream, kHeaderRead);
    if (std::memcmp(encoded, KestrinTableFileSignature, 4) != 0) {
      std::string read(reinterpret_cast<const char*>(encoded),
                       strnlen(reinterpret_cast<const char*>(encoded), KestrinTableFileHeaderSize));
      throw EKestrinException(codes::kInvalidTableFileSignature, "Invalid signature = %s. Should be %s", read, KestrinTableFileSignature);
    }
    THeader header;
    header.Decode(encoded);
    CheckVersion(header.Version);
    if (header.RecordCount < 0 || header.RecordCount > INT32_MAX)
      throw EKestrinException(kHeaderRead, "Invalid record count = %d. Limit is %d", header.RecordCount, INT32_MAX);
    if (header.Algorithm > acaPPM)
      throw EKestrinException(kHeaderRead, "Invalid compression algorithm = %d", header.Algorithm);
    std::string name(header.NameLength, '\0');
    LoadDataFromStream(name.data(), header.NameLength, stream, kNameRead);
    int64_t counter = LoadValueFromStream<int64_t>(stream, kCounterRead);
    if (counter < 0 || counter > INT32_MAX)
      throw EKestrinException(kCounterRead, "Invalid object id counter = %d. Limit is %d", counter, INT32_MAX);

    std::vector<uint8_t> stored;
    std::unique_ptr<uint8_t[]> unpacked;
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    int64_t base = 0;
    if (header.Algorithm == acaNone) {
      // The body runs to the end of the stream; positions in it are stream
      // positions.
      base = stream.GetPosition();
      LoadCheckedFromStream(stream, stored, StreamRemaining(stream), kSequenceCountRead);
      bytes = stored.data();
      size = stored.size();
    } else {
      std::vector<uint8_t> packed;
      LoadCheckedFromStream(stream, packed, header.StoredSize, kSequenceCountRead);
      // A body that does not decompress is empty: the first read fails.
      size = header.UncompressedSize > 0 ? static_cast<size_t>(header.UncompressedSize) : 0;
      if (packed.empty() || header.UncompressedSize < 0 ||
          !KestrinInternalDecompressBuffer(static_cast<TKestrinCompressionAlgorithm>(header.Algorithm), packed.data(),
                                           packed.size(), size, unpacked))
        size = 0;
      bytes = unpacked.get();
    }
    TByteSpanStream body(bytes, static_cast<int64_t>(size));
    table.ReadBodyFrom(body, base, header.RecordCount);
    if (header.Algorithm == acaNone) SetStreamPosition(stream, kRecordRead, base + body.GetPosition());

    table.TakeLoadedName(name);
    table.Database()->RaiseObjectIdCounter(counter);
  } catch (const EKestrinException&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw EKestrinException(kBadDefinition, "Not enough memory to load table '%s'", table.TableName());
  } catch (const std::exception& e) {
    // Range and index errors of damaged definitions.
    throw EKestrinException(kBadDefinition, "Invalid table file: %s", e.what());
  }
}

// ---------------------------------------------------------------------------
// Table data and files

void TKestrinMemoryTableData::SaveTableToStream(TKestrinStream& stream, TKestrinCompressionAlgorithm algorithm,
                                                uint8_t level, int32_t blockSize) {
  TKestrinTableFile::Save(*this, stream, algorithm, level, blockSize);
}

void TKestrinMemoryTableData::LoadTableFromStream(TKestrinStream& stream) {
  // Whatever the load leaves, the substring indexes follow it.
  TKestrinSubstringRebuild rebuild(*this);
  TKestrinTableFile::Load(*this, stream);
}

namespace {

// Flushes the file or folder `path` to the disk.
void SyncPath(const std::string& path, int flags, const char* what) {
  int fd = ::open(path.c_str(), flags);
  int result = fd < 0 ? -1 : ::fsync(fd);
  const int error = errno;
  if (fd >= 0) ::close(fd);
  if (result != 0)
    throw EKestrinException(kFileReplace, "Cannot flush %s %s: %s", what, path, std::strerror(error));
}

[[noreturn]] void RaiseCannotCreate(const std::string& fileName, const std::string& reason) {
  throw EKestrinException(codes::kCannotCreateFileFileName, "Cannot create file. FileName = %s%s", fileName,
                          reason.empty() ? std::string() : ". " + reason);
}

// The file a save replaces: `fileName`, or the file its chain of symbolic
// links ends at, so that the link stays and the file behind it changes.  A
// chain that does not end (a loop, or more links than the system follows)
// is refused rather than replaced by a regular file.
std::filesystem::path SaveTarget(const std::string& fileName) {
  std::filesystem::path target = fileName;
  std::error_code error;
  int hops = 0;
  for (; std::filesystem::is_symlink(target, error); ++hops) {
    if (hops == kMaxLinkHops) RaiseCannotCreate(fileName, std::strerror(ELOOP));
    std::filesystem::path next = std::filesystem::read_symlink(target, error);
    if (error) RaiseCannotCreate(fileName, error.message());
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target;
}

// Refuses to replace anything but a regular file (or nothing): renaming
// over a named pipe, a device or a folder would destroy it, not save over it.
void CheckReplaceable(const std::filesystem::path& target, const std::string& fileName) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(target, error);
  if (status.type() != std::filesystem::file_type::not_found && status.type() != std::filesystem::file_type::regular &&
      !error)
    RaiseCannotCreate(fileName, "not a regular file");
}

// True when `name` is "<baseName>.XXXXXX", the name of one of our
// temporary files for that target.
bool IsTemporaryName(const std::string& name, const std::string& baseName) {
  if (name.size() != baseName.size() + 1 + kTemporarySuffixLength || name.compare(0, baseName.size(), baseName) != 0 ||
      name[baseName.size()] != '.')
    return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(baseName.size()) + 1, name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

void RemoveStaleTemporaryFiles(const std::string& fileName, std::chrono::seconds minimumAge) {
  const std::filesystem::path target = SaveTarget(fileName);
  const std::string baseName = target.filename().string();
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  const auto now = std::filesystem::file_time_type::clock::now();
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::filesystem::directory_entry& entry = *it;
    std::error_code entryError;
    if (!IsTemporaryName(entry.path().filename().string(), baseName) || !entry.is_regular_file(entryError) ||
        entry.is_symlink(entryError))
      continue;
    const auto written = entry.last_write_time(entryError);
    if (!entryError && now - written >= minimumAge) std::filesystem::remove(entry.path(), entryError);
  }
}

void SaveTableToFile(TKestrinTableData& table, const std::string& fileName, TKestrinCompressionAlgorithm algorithm,
                     uint8_t level, int32_t blockSize) {
  ReplaceFileWith(fileName,
                  [&](TKestrinStream& stream) { table.SaveTableToStream(stream, algorithm, level, blockSize); });
}

void ReplaceFileWith(const std::string& fileName, const std::function<void(TKestrinStream&)>& write) {
  const std::filesystem::path target = SaveTarget(fileName);
  const std::string targetName = target.string();
  const std::string folder = target.has_parent_path() ? target.parent_path().string() + "/" : std::string("./");
  CheckReplaceable(target, fileName);
  RemoveStaleTemporaryFiles(targetName, KestrinStaleTemporaryAge);
  std::string temporary;
  try {
    temporary = platform::CreateUniqueTempFile(folder, target.filename().string() + ".");
  } catch (const std::system_error& error) {
    RaiseCannotCreate(fileName, error.code().message());
  }
  {
    TKestrinOnFailure removeTemporary([&] { ::unlink(temporary.c_str()); });
    {
      TKestrinFileStream stream(temporary, fmCreate);
      write(stream);
    }
    // The new file takes the old one's permissions, else the usual ones.
    struct stat old;
    ::chmod(temporary.c_str(), ::stat(targetName.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
    SyncPath(temporary, O_RDONLY, "file");
    if (std::rename(temporary.c_str(), targetName.c_str()) != 0)
      throw EKestrinException(kFileReplace, "Cannot rename file %s to %s: %s", temporary, targetName,
                              std::strerror(errno));
  }
  // The new file is in place; until the folder is flushed the rename may
  // not survive a power loss, and the caller must hear of it.
  SyncPath(folder, O_RDONLY | O_DIRECTORY, "folder");
}

void LoadTableFromFile(TKestrinTableData& table, const std::string& fileName) {
  TKestrinFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  table.LoadTableFromStream(stream);
}

}  // namespace kestrin
