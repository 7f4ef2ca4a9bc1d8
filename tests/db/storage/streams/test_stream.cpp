// Engine streams: the memory, file and temporary kinds against one contract,
// the temporary stream's move to a file, bulk copies with progress, the
// checked block read/write messages and temporary file names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <numeric>
#include <vector>

#include "db/storage/streams/KestrinStream.h"
#include "db/values/KestrinException.h"
#include "db/values/KestrinMemory.h"
#include "tests/db/storage/streams/test_stream_contents.h"
#include "tests/support/EngineError.h"

namespace kestrin {
namespace {

namespace fs = std::filesystem;

// Each byte is i*31 + seed + i/251, cut to 8 bits. The i/251 term stops the bytes repeating every
// 256 positions: i=0 with seed 1 gives 1, i=1 gives 32, and i=251 gives 7783 mod 256 = 103. A
// different seed, as with the tail below, gives other content for the same size.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed = 1) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + seed + i / 251);
  return bytes;
}

using storage_test::ReadAll;

// A scratch folder removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    // The name carries only the process id, so separate test processes get separate folders, but
    // every TempFolder in one process shares this path. create_directories does not fail when the
    // folder already exists.
    path_ = fs::temp_directory_path() / ("kestrin-stream-test-" + std::to_string(::getpid()));
    fs::create_directories(path_);
  }
  ~TempFolder() { fs::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// ---------------------------------------------------------------------------
// One contract, three kinds.

enum class Kind { Memory, File, Temporary };

// Each TEST_P below runs once for every Kind listed in INSTANTIATE_TEST_SUITE_P, so all three
// stream kinds must pass the same expectations.
class StreamKindTest : public ::testing::TestWithParam<Kind> {
 protected:
  // The file kind numbers its files kind0, kind1 and so on, so two streams made in one test never
  // share a file.
  std::unique_ptr<TKestrinStream> Make() {
    switch (GetParam()) {
      case Kind::Memory:
        return std::make_unique<TKestrinMemoryStream>();
      case Kind::File:
        return std::make_unique<TKestrinFileStream>(folder_.File("kind" + std::to_string(files_++)),
                                                    fmCreate);
      case Kind::Temporary:
        return std::make_unique<TKestrinTemporaryStream>();
    }
    return nullptr;
  }
  TempFolder folder_;
  int files_ = 0;
};

TEST_P(StreamKindTest, WriteSeekReadAndResize) {
  auto stream = Make();
  auto data = Pattern(1000);
  EXPECT_EQ(stream->Write(data.data(), 1000), 1000);
  EXPECT_EQ(stream->GetPosition(), 1000);
  EXPECT_EQ(stream->GetSize(), 1000);
  // A zero-length write returns 0 and leaves both the size and the position at 1000.
  EXPECT_EQ(stream->Write(data.data(), 0), 0);

  // Relative and end-based seeks.
  EXPECT_EQ(stream->Seek(-10, soFromEnd), 990);
  // The seek from the end left the position at 990, so moving back 90 lands at 900.
  EXPECT_EQ(stream->Seek(-90, soFromCurrent), 900);
  uint8_t chunk[200];
  // The read is clamped to what remains: 1000 - 900 = 100 bytes. Nothing is left after it, so the
  // next read returns 0.
  EXPECT_EQ(stream->Read(chunk, 200), 100);  // only 100 left
  EXPECT_EQ(0, std::memcmp(chunk, data.data() + 900, 100));
  EXPECT_EQ(stream->Read(chunk, 10), 0);

  // Writing past the end leaves zero bytes in the gap.
  stream->SetPosition(1010);
  // The position is 10 bytes past the end, so this write grows the size from 1000 to 1015 and
  // fills bytes 1000..1009 with zeros.
  EXPECT_EQ(stream->Write(data.data(), 5), 5);
  auto all = ReadAll(*stream);
  ASSERT_EQ(all.size(), 1015u);
  EXPECT_EQ(std::vector<uint8_t>(all.begin() + 1000, all.begin() + 1010), std::vector<uint8_t>(10, 0));

  // Shrinking pulls the position back; growing adds zero bytes.
  stream->SetPosition(1015);
  // The position was 1015, so cutting the size to 500 also moves it to 500. Growing to 600 then
  // keeps the first 500 pattern bytes and appends 100 zeros.
  stream->SetSize(500);
  EXPECT_EQ(stream->GetSize(), 500);
  EXPECT_EQ(stream->GetPosition(), 500);
  stream->SetSize(600);
  all = ReadAll(*stream);
  EXPECT_EQ(std::vector<uint8_t>(all.begin(), all.begin() + 500),
            std::vector<uint8_t>(data.begin(), data.begin() + 500));
  EXPECT_EQ(std::vector<uint8_t>(all.begin() + 500, all.end()), std::vector<uint8_t>(100, 0));
}

// 250000 bytes are copied. The source sits mid-stream at 1234, so this also checks that the copy
// starts at byte 0 and not at the current position.
TEST_P(StreamKindTest, SaveAndLoadCopyWholeContentAndRestorePositions) {
  auto source = Make();
  auto data = Pattern(250000);
  source->Write(data.data(), static_cast<int64_t>(data.size()));
  source->SetPosition(1234);

  TKestrinMemoryStream destination;
  destination.Write("head", 4);
  // The whole source is appended after "head", at the destination's position 4. Afterwards both
  // positions are back where they were: 1234 and 4.
  source->SaveToStream(destination);
  EXPECT_EQ(source->GetPosition(), 1234);
  EXPECT_EQ(destination.GetPosition(), 4);
  auto copied = ReadAll(destination);
  ASSERT_EQ(copied.size(), data.size() + 4);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), copied.begin() + 4));

  auto loaded = Make();
  // The 21 old bytes must disappear completely. The load replaces the content with the 1000 bytes
  // that start at offset 4 of destination, which skips "head".
  loaded->Write("old content that goes", 21);
  loaded->LoadFromStreamWithPosition(destination, 1000, 4);
  EXPECT_EQ(ReadAll(*loaded), std::vector<uint8_t>(data.begin(), data.begin() + 1000));
  // The source position is still 1234, yet the whole content arrives, so LoadFromStream reads from
  // the source's start.
  loaded->LoadFromStream(*source);
  EXPECT_EQ(ReadAll(*loaded), data);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StreamKindTest, ::testing::Values(Kind::Memory, Kind::File, Kind::Temporary));

// ---------------------------------------------------------------------------
// Memory stream specifics.

TEST(MemoryStream, RefusesPositionsBeforeTheStart) {
  TKestrinMemoryStream stream;
  stream.Write("abc", 3);
  // A move to before byte 0 is refused, whether relative or absolute, and the position stays at 3.
  EXPECT_EQ(stream.Seek(-4, soFromCurrent), 3);
  EXPECT_EQ(stream.Seek(-1, soFromBeginning), 3);
  // EngineError runs the lambda, expects an engine error with the given code and returns its
  // message. The message names the refused target and the current position and size.
  EXPECT_EQ(EngineError(4711, [&] { SetStreamPosition(stream, 4711, -1); }),
            "Cannot set stream position to -1. Position = 3, Size = 3 - Native error:  4711");
}

TEST(MemoryStream, AdoptsAndReleasesMemoryManagerBuffers) {
  char* block = MemoryManager.GetMem(8);
  std::memcpy(block, "ABCDEFGH", 8);
  {
    // A size of -1 takes the whole block. Its size, 8, comes from the memory manager.
    TKestrinMemoryStream whole(block, -1);
    EXPECT_EQ(whole.GetSize(), 8);
    whole.SetPosition(8);
    // Writing past byte 8 grows the adopted buffer to 10 bytes.
    whole.Write("IJ", 2);
    // Releasing hands the buffer back to the caller and leaves the stream empty, with size 0. The
    // caller now owns the 10-byte buffer.
    void* released = whole.ReleaseBuffer();
    EXPECT_EQ(whole.GetSize(), 0);
    ASSERT_EQ(MemoryManager.GetMemoryBufferSize(released), 10);
    EXPECT_EQ(std::string(static_cast<char*>(released), 10), "ABCDEFGHIJ");
    block = static_cast<char*>(released);
  }
  // An explicit size of 3 exposes only the first three bytes of the 10-byte block.
  TKestrinMemoryStream part(block, 3);  // frees the block when done
  EXPECT_EQ(ReadAll(part), (std::vector<uint8_t>{'A', 'B', 'C'}));
}

// ---------------------------------------------------------------------------
// Temporary stream.

// The file a temporary stream moves to lies in the engine's temporary
// folder without a name, so the folder stays empty while the stream lives:
// a process killed meanwhile leaves nothing behind.
TEST(TemporaryStream, MovesToANamelessFileAtTheFirstByteBeyondTheLimit) {
  TempFolder folder;
  const std::string saved = KestrinDefaultTempDir;
  // The engine-wide temporary folder is pointed at the scratch folder, with a trailing slash. It
  // is put back at the end of the test because other tests read it.
  KestrinDefaultTempDir = folder.Path().string() + "/";
  // One byte more than the limit, so exactly one byte lies beyond it.
  auto data = Pattern(DefaultTemporaryLimit + 1);
  {
    TKestrinTemporaryStream stream;
    // Filling the stream exactly to the limit still keeps it in memory.
    EXPECT_EQ(stream.Write(data.data(), DefaultTemporaryLimit), DefaultTemporaryLimit);
    EXPECT_FALSE(stream.InFile());

    EXPECT_EQ(stream.Write(data.data() + DefaultTemporaryLimit, 1), 1);
    ASSERT_TRUE(stream.InFile());
    // The stream is now backed by a file, but the folder holds no named entry.
    EXPECT_TRUE(fs::is_empty(folder.Path()));
    EXPECT_EQ(stream.GetSize(), static_cast<int64_t>(data.size()));
    // The move keeps both the size and the position that memory had: limit + 1.
    EXPECT_EQ(stream.GetPosition(), DefaultTemporaryLimit + 1);
    EXPECT_EQ(ReadAll(stream), data);
  }
  // A folder that cannot take a file refuses the move; the bytes stay.
  KestrinDefaultTempDir = folder.File("gone") + "/";
  {
    TKestrinTemporaryStream stream;
    stream.Limit = 4;
    EXPECT_EQ(stream.Write(data.data(), 4), 4);
    // The fifth byte would exceed Limit = 4. Creating the file fails with the file-creation code
    // 10104, and the four bytes stay in memory.
    EngineError(10104, [&] { stream.Write(data.data() + 4, 1); });
    EXPECT_FALSE(stream.InFile());
    EXPECT_EQ(stream.GetSize(), 4);
  }
  KestrinDefaultTempDir = saved;
}

TEST(TemporaryStream, CarriesAMidStreamPositionIntoTheFile) {
  TKestrinTemporaryStream stream;
  // 80 bytes fit under a limit of 100, so only the write below decides the move.
  stream.Limit = 100;
  auto data = Pattern(80);
  stream.Write(data.data(), 80);
  stream.SetPosition(50);
  // 50 + 60 > 100: the write moves the content, then lands at 50.
  auto tail = Pattern(60, 9);
  // The move is decided by position + count (50 + 60 = 110), not by the current size of 80. Bytes
  // 50..79 are overwritten, so the size ends at 110 and not 140.
  EXPECT_EQ(stream.Write(tail.data(), 60), 60);
  ASSERT_TRUE(stream.InFile());
  EXPECT_EQ(stream.GetPosition(), 110);
  auto all = ReadAll(stream);
  ASSERT_EQ(all.size(), 110u);
  EXPECT_TRUE(std::equal(data.begin(), data.begin() + 50, all.begin()));
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), all.begin() + 50));
}

// ---------------------------------------------------------------------------
// Bulk copies: block size, progress and abort, short transfers.

// Accepts writes up to a capacity, then writes nothing.
class LimitedStream : public TKestrinMemoryStream {
 public:
  explicit LimitedStream(int64_t capacity) : capacity_(capacity) {}
  // All or nothing: any write that would end past the capacity writes no byte and returns 0. With
  // capacity 6 and 5 bytes held, a 3-byte write returns 0.
  int64_t Write(const void* buffer, int64_t count) override {
    if (GetPosition() + count > capacity_) return 0;
    return TKestrinMemoryStream::Write(buffer, count);
  }

 private:
  int64_t capacity_;
};

TEST(StreamCopy, ReportsProgressPerBlockAndStopsWhenAborted) {
  TKestrinMemoryStream source;
  auto data = Pattern(1000);
  source.Write(data.data(), 1000);
  // With 1000 bytes in 300-byte blocks, the copy moves 300, 600, 900 and then 1000 bytes.
  source.BlockSize = 300;

  std::vector<double> seen;
  source.OnProgress = [&](TKestrinStream*, double percent, bool&) { seen.push_back(percent); };
  TKestrinMemoryStream full;
  source.SaveToStream(full);
  // Progress is the copied share of the size: 0 before the first block, then 30, 60, 90 and 100
  // after the blocks, and a final 100 once the copy ends.
  EXPECT_EQ(seen, (std::vector<double>{0, 30, 60, 90, 100, 100}));
  EXPECT_FALSE(source.Aborted);

  seen.clear();
  source.OnProgress = [&](TKestrinStream*, double percent, bool& abort) {
    seen.push_back(percent);
    // Abort is requested at the 30% report, which comes after the first block. The copy stops
    // there, leaving 300 bytes in partial and Aborted set.
    abort = percent >= 30;
  };
  TKestrinMemoryStream partial;
  source.SaveToStream(partial);
  EXPECT_EQ(seen, (std::vector<double>{0, 30}));
  EXPECT_TRUE(source.Aborted);
  EXPECT_EQ(partial.GetSize(), 300);
}

TEST(StreamCopy, FailsWithTheCodeOfEachDirection) {
  TKestrinMemoryStream source;
  source.Write("0123456789", 10);
  TKestrinMemoryStream sink;

  struct Case {
    const char* what;
    std::function<void()> body;
    int32_t code;
  };
  LimitedStream tight(4);
  TKestrinMemoryStream zeroBlock;
  // zeroBlock holds no bytes, so the refusal of block size 0 does not depend on there being
  // anything to copy.
  zeroBlock.BlockSize = 0;
  // Each direction has its own code. Block size 0 gives 10418 for a save and 10419 for a load. A
  // destination that takes no more gives 10147 for a save and 10149 for a load. Asking for 20
  // bytes from a 10-byte source gives 10148.
  const Case cases[] = {
      {"save with block size 0", [&] { zeroBlock.SaveToStream(sink); }, 10418},
      {"load with block size 0", [&] { zeroBlock.LoadFromStream(source); }, 10419},
      {"save into a full stream", [&] { source.SaveToStream(tight); }, 10147},
      {"load from a short range", [&] { sink.LoadFromStreamWithPosition(source, 20, 0); }, 10148},
      {"load into a full stream", [&] { tight.LoadFromStream(source); }, 10149},
  };
  for (const auto& c : cases) {
    // SCOPED_TRACE labels any failure with the case that produced it.
    SCOPED_TRACE(c.what);
    EngineError(c.code, c.body);
  }
  EXPECT_EQ(EngineError(10418, [&] { zeroBlock.SaveToStream(sink); }),
            "Stream block size = 0 is not allowed - Native error: 10418");
}

TEST(StreamRoutines, ShortTransfersNameWhereAndHowMuch) {
  TKestrinMemoryStream stream;
  stream.Write("abcde", 5);
  stream.SetPosition(3);
  char buffer[4];
  // From position 3 in 5 bytes, a 4-byte read gets only 2. The message reports Position = 3, as it
  // stood before the call, along with the size, the requested block and the bytes actually read.
  EXPECT_EQ(EngineError(10201, [&] { LoadDataFromStream(buffer, 4, stream, 10201); }),
            "Cannot read from stream. Position = 3, Stream size = 5, Block size = 4, Bytes Read = 2 - Native "
            "error: 10201");

  LimitedStream tight(6);
  tight.Write("abcde", 5);
  // 5 + 3 = 8 exceeds capacity 6, so LimitedStream writes nothing and the message reports 0 bytes
  // written.
  EXPECT_EQ(EngineError(10156, [&] { SaveDataToStream("xyz", 3, tight, 10156); }),
            "Cannot write to stream. Position = 5, Stream size = 5, Block size = 3, Bytes Write = 0 - Native "
            "error: 10156");

  // Exact transfers pass, including empty ones.
  stream.SetPosition(0);
  LoadDataFromStream(buffer, 4, stream, 1);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  // A null buffer with a count of 0 counts as an exact transfer and raises nothing.
  SaveDataToStream(nullptr, 0, stream, 1);
}

// ---------------------------------------------------------------------------
// Files and temporary names.

TEST(FileStream, CreateOpenAndTheirFailures) {
  TempFolder folder;
  std::string name = folder.File("table.ctb");
  TKestrinMemoryStream content;
  content.Write("file body", 9);
  // Round trip: the memory content written to a file and read back must match byte for byte.
  content.SaveToFile(name);
  TKestrinMemoryStream back;
  back.LoadFromFile(name);
  EXPECT_EQ(ReadAll(back), ReadAll(content));

  // A read-only stream writes nothing.
  TKestrinFileStream readOnly(name, fmOpenRead | fmShareDenyWrite);
  // A stream opened read-only returns 0 from Write instead of raising, and its size stays 9.
  EXPECT_EQ(readOnly.Write("x", 1), 0);
  EXPECT_EQ(readOnly.GetSize(), 9);

  // The parent folder "missing" does not exist. Creating the file fails with 10104 and opening it
  // fails with 10105; the open message also shows the numeric mode.
  std::string missing = folder.File("missing/table.ctb");
  EXPECT_EQ(EngineError(10104, [&] { TKestrinFileStream(missing, fmCreate); }),
            "Cannot create file. FileName = " + missing + " - Native error: 10104");
  EXPECT_EQ(EngineError(10105, [&] { TKestrinFileStream(missing, 32); }),
            "Cannot open file. FileName = " + missing + ", Mode = 32 - Native error: 10105");
  // A directory cannot be opened as a file stream either, and this also gives 10105.
  EngineError(10105, [&] { TKestrinFileStream(folder.Path().string(), fmOpenRead); });
}

TEST(TempFileNames, AreNewFilesInTheEngineTempFolder) {
  TempFolder folder;
  std::string saved = KestrinDefaultTempDir;
  KestrinDefaultTempDir = folder.Path().string() + "/";
  // Each call creates the file on disk and returns its full path, so two calls must give different
  // names.
  std::string first = GetTempFileName();
  std::string second = GetTempFileName();
  EXPECT_NE(first, second);
  for (const auto& name : {first, second}) {
    EXPECT_TRUE(fs::exists(name));
    EXPECT_EQ(fs::path(name).parent_path(), folder.Path());
    // rfind(..., 0) == 0 is a starts-with check on the "Kestrin" prefix.
    EXPECT_EQ(fs::path(name).filename().string().rfind("Kestrin", 0), 0u);
  }

  KestrinDefaultTempDir = folder.File("gone") + "/";
  // With the temporary folder missing, creating the name's file fails with 10104.
  EngineError(10104, [] { GetTempFileName(); });

  GetDefaultTempFileName();
  // This only checks that after GetDefaultTempFileName the folder setting is non-empty and ends in
  // a slash.
  EXPECT_FALSE(KestrinDefaultTempDir.empty());
  EXPECT_EQ(KestrinDefaultTempDir.back(), '/');
  KestrinDefaultTempDir = saved;
}

}  // namespace
}  // namespace kestrin
