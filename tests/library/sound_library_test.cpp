#include "library/sound_library.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fakes/failing_file_system.h"
#include "fakes/memory_file_system.h"
#include "fakes/temp_dir.h"
#include "library/library_walk.h"
#include "library_test_files.h"
#include "platform/host/host_dos_file_system.h"

namespace vocamire {
namespace {

using testing::Bytes;
using testing::Cat;

constexpr char kPath[] = "C:\\LIB.SLB";

class SoundLibraryTest : public ::testing::Test {
 protected:
  SoundLibraryTest() : files_(Drives()), library_(files_) {}

  DriveMap Drives() const {
    DriveMap map;
    map.roots['C' - 'A'] = tmp_.path().string();
    return map;
  }
  void WriteLibrary(const Bytes& bytes) {
    std::ofstream(tmp_.path() / "LIB.SLB", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  }
  Bytes ReadLibrary() const {
    std::ifstream in(tmp_.path() / "LIB.SLB", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  Status Open(const Bytes& bytes) {
    WriteLibrary(bytes);
    Status status = -100;
    library_.OpenLibrary(kPath, status);
    return status;
  }
  Status Load(std::string_view name, uint16_t& length) {
    Status status = -100;
    library_.LoadSound(name, workArea_, soundArea_, length, status);
    return status;
  }

  testing::TempDir tmp_;
  HostDosFileSystem files_;
  SoundLibrary library_;
  Bytes workArea_ = Bytes(kWorkAreaBytes);
  Bytes soundArea_ = Bytes(65536);
};

TEST_F(SoundLibraryTest, OpensOnlyLibrariesAndCreatesOnlyWhenAllowed) {
  Status status = -100;
  library_.OpenLibrary(kPath, status);
  EXPECT_EQ(status, library_status::kNotOpen);
  EXPECT_FALSE(library_.IsOpen());
  EXPECT_FALSE(std::filesystem::exists(tmp_.path() / "LIB.SLB"));

  library_.AllowCreate();
  library_.OpenLibrary(kPath, status);
  EXPECT_EQ(status, kStatusOk);
  EXPECT_TRUE(library_.IsOpen());
  EXPECT_EQ(ReadLibrary(), LibraryBuilder().Build());
  uint16_t length = 7;
  EXPECT_EQ(Load("ANY", length), library_status::kNotFound);
  EXPECT_EQ(length, 7);
}

// A library whose name starts with a dot (a hidden file on the host) is opened like any other;
// a file the search does not see is never emptied to make a new library in its place.
TEST_F(SoundLibraryTest, AHiddenLibraryIsOpenedAndNeverEmptied) {
  const Bytes old = testing::ThreeEntryLibrary();
  std::ofstream(tmp_.path() / ".WORDS.SLB", std::ios::binary)
      .write(reinterpret_cast<const char*>(old.data()), static_cast<long>(old.size()));
  library_.AllowCreate();
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "for update");
    Status status = -100;
    readOnly ? library_.OpenLibraryReadOnly("C:\\.WORDS.SLB", status)
             : library_.OpenLibrary("C:\\.WORDS.SLB", status);
    EXPECT_EQ(status, kStatusOk);
    uint16_t length = 0;
    EXPECT_EQ(Load("HELLO", length), kStatusOk);
    EXPECT_EQ(length, 1000);
  }
  std::ifstream in(tmp_.path() / ".WORDS.SLB", std::ios::binary);
  EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), old);
}

// Between the search that finds nothing and the create, another program makes the library:
// it is opened as that program left it, not emptied.
TEST(SoundLibraryCreateTest, ALibraryMadeMeanwhileIsOpenedNotEmptied) {
  testing::MemoryFileSystem memory;
  testing::FailingFileSystem files(memory);
  files.beforeCall = [&](std::string_view call) {
    if (call == "CreateNew") memory.Put("C:\\NEW.SLB", testing::ThreeEntryLibrary());
  };
  SoundLibrary library(files);
  library.AllowCreate();
  Status status = -100;
  library.OpenLibrary("C:\\NEW.SLB", status);
  EXPECT_EQ(status, kStatusOk);
  EXPECT_EQ(*memory.Get("C:\\NEW.SLB"), testing::ThreeEntryLibrary());
  uint16_t expanded = 0;
  uint16_t stored = 0;
  library.SoundEntryInfo("HELLO", expanded, stored, status);
  EXPECT_EQ(status, kStatusOk);
}

TEST_F(SoundLibraryTest, RefusesFilesThatAreNotLibraries) {
  const Bytes good = testing::ThreeEntryLibrary();
  struct Case {
    std::string what;
    Bytes bytes;
  };
  Bytes noMark = good;
  noMark[17] = 0x1B;
  const Case cases[] = {
      {"empty file", {}},
      {"21 bytes", Bytes(good.begin(), good.begin() + 21)},
      {"no end-of-text mark", noMark},
      {"text", testing::Text("Tessaline Library, or so it says")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    library_.AllowCreate();  // an existing file is never created over
    EXPECT_EQ(Open(c.bytes), library_status::kNotOpen);
    EXPECT_FALSE(library_.IsOpen());
    EXPECT_EQ(ReadLibrary(), c.bytes);
  }
}

TEST_F(SoundLibraryTest, LoadsSoundsByNameInAnyCase) {
  ASSERT_EQ(Open(testing::ThreeEntryLibrary()), kStatusOk);
  const Bytes hello = testing::Sound(1000, 1);
  const Bytes world = testing::Sound(300, 2);
  for (std::string_view name : {"hello", "HELLO", "hElLo"}) {
    SCOPED_TRACE(std::string(name));
    uint16_t length = 0;
    ASSERT_EQ(Load(name, length), kStatusOk);
    EXPECT_TRUE(Bytes(soundArea_.begin(), soundArea_.begin() + length) == hello);
  }
  // The record with slack after its stream.
  uint16_t length = 0;
  ASSERT_EQ(Load("world", length), kStatusOk);
  EXPECT_TRUE(Bytes(soundArea_.begin(), soundArea_.begin() + length) == world);

  uint16_t expandedSize = 0;
  uint16_t storedSize = 0;
  Status status = -100;
  library_.SoundEntryInfo("World", expandedSize, storedSize, status);
  EXPECT_EQ(status, kStatusOk);
  EXPECT_EQ(expandedSize, 300);
  EXPECT_EQ(storedSize, WalkLibrary(ReadLibrary()).entries[1].storedSize);

  DosHandle file = kNoFile;
  uint32_t recordOffset = 0;
  library_.CurrentEntryPosition(file, recordOffset);
  EXPECT_NE(file, kNoFile);
  EXPECT_EQ(recordOffset, WalkLibrary(ReadLibrary()).entries[1].recordOffset);
}

// A library and the status LoadSound of a name reports in it.
struct LookupCase {
  std::string what;
  Bytes library;
  std::string name;
  Status status;
};

Bytes WithIndexOffset(Bytes bytes, uint32_t offset) {
  testing::PutLe32(bytes, 18, offset);
  return bytes;
}

TEST_F(SoundLibraryTest, ReportsEachFaultOfTheLookupAndTheLoad) {
  using testing::RawRecord;
  using testing::SoundRecord;
  const Bytes good = testing::ThreeEntryLibrary();
  const LibraryWalk walk = WalkLibrary(good);
  const Bytes empty = LibraryBuilder().Build();
  auto oneRecord = [](std::string_view name, const Bytes& record) {
    LibraryBuilder builder;
    builder.AddRecord(name, record);
    return builder.Build();
  };
  auto changed = [&](size_t at, uint8_t value) {
    Bytes bytes = good;
    bytes[at] = value;
    return bytes;
  };
  const Bytes sound = SoundRecord(testing::Sound(500, 3));
  Bytes lowerCase = oneRecord("X", sound);
  lowerCase[lowerCase.size() - 5] = 'x';
  Bytes cutRun = oneRecord("RUN", RawRecord(1, {2, 5, 0, 10, 0, 0x05, 0x00, 0x41, 0x05, 0x09}));
  Bytes bigStream = oneRecord("BIG", RawRecord(1, {0, 0xFF, 0xFF, 0xFF, 0xFF}));

  const LookupCase cases[] = {
      {"index offset 0", empty, "HELLO", library_status::kNotFound},
      {"index offset at the end", WithIndexOffset(empty, 22), "HELLO", library_status::kNotFound},
      {"a query longer than the name", good, "HELLOS", library_status::kNotFound},
      {"a query shorter than the name", good, "HELL", library_status::kNotFound},
      {"a name stored in lower case", lowerCase, "x", library_status::kNotFound},
      {"41 characters", good, std::string(41, 'A'), library_status::kBadName},
      {"empty name", good, "", library_status::kBadName},
      {"a screen", good, "TITLE", library_status::kWrongKind},
      {"kind 2", changed(walk.entries[0].recordOffset + 6, 2), "HELLO", library_status::kWrongKind},
      {"stray byte after the index", Cat(good, {0xBB}), "NONE", library_status::kIndexCorrupt},
      {"stray byte after the entry found", Cat(good, {0xBB}), "TITLE", library_status::kWrongKind},
      {"bad index mark", changed(walk.indexEntryOffsets[1], 0), "WORLD",
       library_status::kIndexCorrupt},
      {"entry before the bad index mark", changed(walk.indexEntryOffsets[1], 0), "HELLO",
       kStatusOk},
      {"name past the end of the file", Bytes(good.begin(), good.end() - 6), "TITLE",
       library_status::kIndexCorrupt},
      // The walk ends quietly when the index stops right after a name.
      {"index ending after a name", Bytes(good.begin(), good.end() - 4), "TITLE",
       library_status::kNotFound},
      {"record offset cut short", Bytes(good.begin(), good.end() - 1), "TITLE",
       library_status::kIndexCorrupt},
      {"bad record mark", changed(walk.entries[1].recordOffset + 5, 0), "WORLD",
       library_status::kDataError},
      {"record past the end of the file",
       [&] {
         Bytes bytes = good;
         testing::PutLe32(bytes, walk.indexEntryOffsets[0] + 8, 1u << 30);
         return bytes;
       }(),
       "HELLO", library_status::kDataError},
      {"sound head cut short",
       [&] {
         Bytes file = Cat(testing::Text("Tessaline Library"), {0x1A, 22, 0, 0, 0});
         AppendIndexEntry(file, "S", 30);
         return Cat(file, {8, 0, 0, 0, 0xAA, 0x55, 1, 0, 1});
       }(),
       "S", library_status::kUnexpectedEnd},
      {"stream cut short",
       [&] {
         Bytes file = Cat(testing::Text("Tessaline Library"), {0x1A, 22, 0, 0, 0});
         AppendIndexEntry(file, "S", 30);
         return Cat(file, {13, 0, 0, 0, 0xAA, 0x55, 1, 0, 5, 0, 5, 0, 1, 2, 3});
       }(),
       "S", library_status::kUnexpectedEnd},
      {"run cut short", cutRun, "RUN", library_status::kDataError},
      {"stream over the work area", bigStream, "BIG", library_status::kDataError},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Open(c.library), kStatusOk);
    uint16_t length = 4321;
    EXPECT_EQ(Load(c.name, length), c.status);
    if (c.status != kStatusOk) {
      EXPECT_EQ(length, 4321);
    }
  }
}

TEST_F(SoundLibraryTest, FindsTheFirstOfTwoEqualNames) {
  LibraryBuilder builder;
  builder.AddRecord("TWICE", testing::SoundRecord(testing::Sound(10, 1)));
  builder.AddRecord("twice", testing::SoundRecord(testing::Sound(20, 2)));
  ASSERT_EQ(Open(builder.Build()), kStatusOk);
  uint16_t length = 0;
  ASSERT_EQ(Load("Twice", length), kStatusOk);
  EXPECT_EQ(length, 10);
}

TEST_F(SoundLibraryTest, WalksAnIndexLongerThanItsBuffer) {
  // 400 entries of 47 index bytes: the index crosses the first 8000-byte read and many
  // refills, with entries split at every possible point.
  LibraryBuilder builder;
  std::vector<std::string> names;
  for (int i = 0; i < 400; ++i) {
    std::string name = std::to_string(i) + std::string(40 - std::to_string(i).size() - 1, 'N') +
                       static_cast<char>('A' + i % 26);
    names.push_back(name);
    builder.AddRecord(name, testing::SoundRecord({static_cast<uint8_t>(i % 128), 1}));
  }
  ASSERT_EQ(Open(builder.Build()), kStatusOk);
  for (size_t i = 0; i < names.size(); i += 7) {
    SCOPED_TRACE(names[i]);
    uint16_t length = 0;
    ASSERT_EQ(Load(names[i], length), kStatusOk);
    EXPECT_EQ(soundArea_[0], i % 128);
  }
  uint16_t length = 0;
  EXPECT_EQ(Load(names.back(), length), kStatusOk);
  EXPECT_EQ(Load("MISSING", length), library_status::kNotFound);
}

TEST_F(SoundLibraryTest, ReopensWhenTheLibraryChangedBehindItsBack) {
  bool changed = false;
  library_.SetLibraryChangedProbe([&] { return changed; });
  ASSERT_EQ(Open(LibraryBuilder().Build()), kStatusOk);
  uint16_t length = 0;
  EXPECT_EQ(Load("HELLO", length), library_status::kNotFound);

  WriteLibrary(testing::ThreeEntryLibrary());
  changed = true;
  EXPECT_EQ(Load("HELLO", length), kStatusOk);
  EXPECT_EQ(length, 1000);

  std::filesystem::remove(tmp_.path() / "LIB.SLB");
  EXPECT_EQ(Load("HELLO", length), StatusFromDosError(dos_error::kFileNotFound));
  EXPECT_FALSE(library_.IsOpen());
  EXPECT_EQ(Load("HELLO", length), library_status::kNotOpen);
}

TEST_F(SoundLibraryTest, ReadOnlyOpenServesALibraryNobodyMayWrite) {
  WriteLibrary(testing::ThreeEntryLibrary());
  // Refused for update, served for reading, the reopen after a change included.
  auto check = [](DosFileSystem& files) {
    SoundLibrary library(files);
    Status status = -100;
    library.OpenLibrary(kPath, status);
    if (status != 261) return 1;
    library.SetLibraryChangedProbe([] { return true; });
    library.OpenLibraryReadOnly(kPath, status);
    if (status != kStatusOk) return 2;
    Bytes work(kWorkAreaBytes), sound(65536);
    uint16_t length = 0;
    library.LoadSound("HELLO", work, sound, length, status);
    return status == kStatusOk && length == 1000 ? 0 : 3;
  };
  const auto path = tmp_.path() / "LIB.SLB";
  std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
  EXPECT_EQ(check(files_), 0);  // nobody may write it: for root too
  if (geteuid() != 0) return;

  // The installed case: root's mode 644 library, read by an ordinary user.
  std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  std::filesystem::permissions(tmp_.path(), std::filesystem::perms::all);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
    HostDosFileSystem files(Drives());
    _exit(check(files));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(SoundLibraryOpenModeTest, ReadersOpenForReadingAndWritersForUpdate) {
  testing::MemoryFileSystem files;
  files.Put("C:\\LIB.SLB", testing::ThreeEntryLibrary());
  struct Case {
    bool readOnly;
    DosOpenMode expected;
  };
  for (const Case& c : {Case{true, DosOpenMode::kRead}, Case{false, DosOpenMode::kReadWrite}}) {
    SCOPED_TRACE(c.readOnly ? "read-only" : "for update");
    SoundLibrary library(files);
    Status status = -100;
    if (c.readOnly) {
      library.OpenLibraryReadOnly("C:\\LIB.SLB", status);
    } else {
      library.OpenLibrary("C:\\LIB.SLB", status);
    }
    ASSERT_EQ(status, kStatusOk);
    DosHandle file = kNoFile;
    uint32_t offset = 0;
    library.CurrentEntryPosition(file, offset);
    EXPECT_EQ(files.ModeOf(file), c.expected);
  }
  // Reading only never creates a missing library.
  SoundLibrary library(files);
  library.AllowCreate();
  Status status = -100;
  library.OpenLibraryReadOnly("C:\\NEW.SLB", status);
  EXPECT_EQ(status, library_status::kNotOpen);
  EXPECT_EQ(files.Get("C:\\NEW.SLB"), nullptr);
}

TEST_F(SoundLibraryTest, NoLibraryOpen) {
  uint16_t length = 9;
  EXPECT_EQ(Load("HELLO", length), library_status::kNotOpen);
  EXPECT_EQ(Load(std::string(41, 'A'), length), library_status::kNotOpen);
  Status status = -100;
  library_.CloseLibrary(status);
  EXPECT_EQ(status, kStatusOk);
  DosHandle file = 0;
  uint32_t offset = 1;
  library_.CurrentEntryPosition(file, offset);
  EXPECT_EQ(file, kNoFile);
}

TEST_F(SoundLibraryTest, FileExistsFindsFilesAndDirectories) {
  std::filesystem::create_directory(tmp_.path() / "SUB");
  tmp_.Write("SUB/A.VMR", "x");
  struct Case {
    std::string path;
    Status status;
  };
  const Case cases[] = {{"C:\\SUB\\A.VMR", 0},   {"C:\\SUB", 0},           {"C:\\SUB\\*.VMR", 0},
                        {"C:\\SUB\\B.VMR", 258}, {"C:\\NONE\\A.VMR", 259}, {"C:\\SUB\\*.SLB", 274}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Status status = -100;
    FileExists(files_, c.path + std::string(1, '\0'), status);
    EXPECT_EQ(status, c.status);
  }
}

// Faults of the file system itself, injected.
TEST(SoundLibraryFaultTest, DeviceErrorsAndShortWritesFailTheCall) {
  testing::MemoryFileSystem files;
  SoundLibrary library(files);
  Status status = -100;

  library.AllowCreate();
  files.diskRoomBytes = 10;
  library.OpenLibrary("C:\\NEW.SLB", status);
  EXPECT_EQ(status, library_status::kHeaderShort);
  EXPECT_FALSE(library.IsOpen());
  EXPECT_EQ(files.openHandles(), 0u);
  EXPECT_EQ(files.Get("C:\\NEW.SLB"), nullptr);  // no cut header left to refuse the next save

  files.diskRoomBytes = SIZE_MAX;
  files.findError = dos_error::kPathNotFound;
  library.OpenLibrary("C:\\X\\NEW.SLB", status);
  EXPECT_EQ(status, 259);
  files.findError = 0;

  files.Put("C:\\LIB.SLB", testing::ThreeEntryLibrary());
  library.OpenLibrary("C:\\LIB.SLB", status);
  ASSERT_EQ(status, kStatusOk);
  files.readError = dos_error::kFailedAfterDeviceError;
  uint16_t length = 5;
  Bytes work(kWorkAreaBytes), sound(65536);
  library.LoadSound("HELLO", work, sound, length, status);
  EXPECT_EQ(status, 256 + 83);
  EXPECT_EQ(length, 5);
  files.readError = 0;

  // A name over 40 characters is refused before the file is read.
  int reads = files.reads;
  library.LoadSound(std::string(41, 'H'), work, sound, length, status);
  EXPECT_EQ(status, library_status::kBadName);
  EXPECT_EQ(files.reads, reads);

  // A failing close ends the next open, and leaves no library open.
  files.closeError = dos_error::kInvalidHandle;
  library.OpenLibrary("C:\\LIB.SLB", status);
  EXPECT_EQ(status, 262);
  EXPECT_FALSE(library.IsOpen());
}

}  // namespace
}  // namespace vocamire
