#include "library/library_save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fakes/failing_file_system.h"
#include "fakes/memory_file_system.h"
#include "fakes/temp_dir.h"
#include "fakes/test_files.h"
#include "library/library_check.h"
#include "library/library_edit.h"
#include "library/library_file.h"
#include "library/library_status.h"
#include "library/library_walk.h"
#include "library_test_files.h"
#include "platform/host/host_dos_file_system.h"

namespace vocamire {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::HeadAndStream;
using testing::NoRuns;
using testing::RawRecord;
using testing::Sound;
using testing::SoundRecord;

constexpr char kPath[] = "C:\\T.SLB";

// What one save went through: the lookup's answer, the choice of rewrite, the result.
struct SaveRun {
  Status openStatus = -100;
  SaveTarget target = SaveTarget::kNew;
  bool willRewrite = false;
  LibrarySaveResult result;
};

SaveRun SaveInto(SoundLibrary& library, DosFileSystem& files, std::string_view path,
                 std::string_view name, const Bytes& sound, const LibrarySaveRules& rules = {}) {
  SaveRun run;
  LibrarySave save(library, files, path, name, rules);
  save.OpenTarget(run.openStatus);
  if (run.openStatus != kStatusOk) return run;
  run.target = save.target();
  save.CompressImage(sound);
  run.willRewrite = save.WillRewrite();
  run.result = save.Save();
  return run;
}

class LibrarySaveTest : public ::testing::Test {
 protected:
  SaveRun Save(std::string_view name, const Bytes& sound, const LibrarySaveRules& rules = {}) {
    return SaveInto(library_, files_, kPath, name, sound, rules);
  }
  Bytes Stored() const { return *memory_.Get(kPath); }
  // The entry loaded back, as Library Load loads it.
  Bytes Loaded(std::string_view name) {
    Bytes area(65536);
    uint16_t length = 0;
    LibraryLoadResult result = LoadFromLibrary(library_, kPath, name, area, length);
    EXPECT_EQ(result.status, kStatusOk) << name;
    area.resize(length);
    return area;
  }

  testing::MemoryFileSystem memory_;
  testing::FailingFileSystem files_{memory_};
  SoundLibrary library_{files_};
};

// Header 22, record 12 + S, index entry 7 + n.
TEST_F(LibrarySaveTest, AFirstSaveCreatesALibraryOf41PlusSPlusNBytes) {
  SaveRun refused = Save("HELLO", NoRuns(998));
  EXPECT_EQ(refused.openStatus, library_status::kNotOpen);  // not without AllowCreate
  EXPECT_EQ(memory_.Get(kPath), nullptr);

  library_.AllowCreate();
  SaveRun run = Save("Hello", NoRuns(998));  // S = 1000
  EXPECT_EQ(run.target, SaveTarget::kNew);
  EXPECT_TRUE(run.willRewrite);
  EXPECT_EQ(run.result.outcome, LibrarySaveOutcome::kRewritten);
  EXPECT_EQ(Stored().size(), 41u + 1000 + 5);
  EXPECT_EQ(Stored(), testing::LibraryOf({{"HELLO", SoundRecord(NoRuns(998))}}));
  EXPECT_EQ(Loaded("hello"), NoRuns(998));
}

// In place when the stored stream is at least as long as the new one (compared unsigned):
// 5 + S bytes over the head and stream, and no other byte of the file changes.
TEST_F(LibrarySaveTest, OverwritesInPlaceWhenTheNewStreamFitsAndRewritesOtherwise) {
  struct Case {
    size_t oldStoredBytes;
    size_t newStoredBytes;
    bool inPlace;
  };
  const Case cases[] = {
      {40000, 1000, true},
      {1000, 40000, false},
      {1000, 1000, true},
      {999, 1000, false},
  };
  const Bytes first = SoundRecord(Sound(100, 1));
  const Bytes last = RawRecord(0, testing::ScreenPayload());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.oldStoredBytes) + " stored, " + std::to_string(c.newStoredBytes) +
                 " new");
    const Bytes target = SoundRecord(NoRuns(c.oldStoredBytes - 2));
    const Bytes old = testing::LibraryOf({{"FIRST", first}, {"TARGET", target}, {"LAST", last}});
    memory_.Put(kPath, old);
    const Bytes image = HeadAndStream(NoRuns(c.newStoredBytes - 2));
    files_.writeSizes.clear();

    SaveRun run = Save("target", NoRuns(c.newStoredBytes - 2));
    EXPECT_EQ(run.target, SaveTarget::kSound);
    EXPECT_EQ(run.willRewrite, !c.inPlace);
    if (c.inPlace) {
      EXPECT_EQ(run.result.outcome, LibrarySaveOutcome::kSavedInPlace);
      Bytes expected = old;
      std::copy(image.begin(), image.end(), expected.begin() + 22 + first.size() + 7);
      EXPECT_EQ(Stored(), expected);
      EXPECT_EQ(Stored().size(), old.size());
      EXPECT_EQ(ReadLe32(Stored(), 22 + first.size()), c.oldStoredBytes + 8);  // unchanged
      EXPECT_EQ(files_.writeSizes, std::vector<size_t>{image.size()});
    } else {
      EXPECT_EQ(run.result.outcome, LibrarySaveOutcome::kRewritten);
      Bytes record;
      AppendSoundRecord(record, image);
      EXPECT_EQ(Stored(),
                testing::LibraryOf({{"FIRST", first}, {"TARGET", record}, {"LAST", last}}));
    }
    EXPECT_TRUE(CheckLibrary(Stored()).empty());
    EXPECT_EQ(Loaded("TARGET"), NoRuns(c.newStoredBytes - 2));
  }
}

// The tool's rules: never into the library, and the slack of an old overwrite dropped.
TEST_F(LibrarySaveTest, AlwaysRewritesWhenInPlaceIsOff) {
  memory_.Put(kPath, testing::LibraryOf({{"TARGET", SoundRecord(NoRuns(4000))}}));
  SaveRun run = Save("TARGET", Sound(100, 4), {.inPlace = false, .rewrite = {}});
  EXPECT_TRUE(run.willRewrite);
  EXPECT_EQ(run.result.outcome, LibrarySaveOutcome::kRewritten);
  EXPECT_EQ(Stored(), testing::LibraryOf({{"TARGET", SoundRecord(Sound(100, 4))}}));
}

TEST_F(LibrarySaveTest, RefusesANameThatBelongsToAScreen) {
  memory_.Put(kPath, testing::ThreeEntryLibrary());
  SaveRun run = Save("title", Sound(100, 4));
  EXPECT_EQ(run.target, SaveTarget::kNotASound);
  EXPECT_FALSE(run.willRewrite);
  EXPECT_EQ(run.result.outcome, LibrarySaveOutcome::kNotASound);
  EXPECT_FALSE(run.result.saved());
  EXPECT_EQ(Stored(), testing::ThreeEntryLibrary());
}

TEST_F(LibrarySaveTest, RefusesAnImageThatFitsNoEntry) {
  memory_.Put(kPath, testing::ThreeEntryLibrary());
  for (const Bytes& sound : {Bytes{}, Bytes(65536, 0x11)}) {
    SaveRun run = Save("NEW", sound);
    EXPECT_FALSE(run.willRewrite);
    EXPECT_EQ(run.result.outcome, LibrarySaveOutcome::kDoesNotFit);
    EXPECT_EQ(Stored(), testing::ThreeEntryLibrary());
  }
}

TEST_F(LibrarySaveTest, AFiveHundredAndFirstEntryIsRefusedWithTheLibraryUnchanged) {
  std::vector<std::pair<std::string, Bytes>> records;
  for (int i = 0; i < 500; ++i)
    records.push_back({"E" + std::to_string(i), SoundRecord(Bytes(9, 1))});
  memory_.Put(kPath, testing::LibraryOf(records));
  SaveRun run = Save("ONE MORE", Sound(100, 4));
  EXPECT_TRUE(run.willRewrite);
  EXPECT_EQ(LibrarySaveMessage(run.result), "Error 9 occurred reading library.");
  EXPECT_EQ(Stored(), testing::LibraryOf(records));
}

// A disk that takes fewer bytes than the overwrite asks: reported, never taken for a save,
// and no byte outside what the disk took changes.
TEST_F(LibrarySaveTest, AShortWriteOverTheEntryIsADiskFull) {
  const Bytes first = SoundRecord(Sound(100, 1));
  const Bytes old = testing::LibraryOf({{"FIRST", first}, {"TARGET", SoundRecord(NoRuns(4000))}});
  memory_.Put(kPath, old);
  memory_.diskRoomBytes = 100;
  SaveRun run = Save("TARGET", NoRuns(1000));
  EXPECT_FALSE(run.willRewrite);
  EXPECT_EQ(run.result.outcome, LibrarySaveOutcome::kDiskFull);
  EXPECT_EQ(run.result.status, StatusFromDosError(dos_error::kDiskFull));
  EXPECT_FALSE(run.result.saved());
  EXPECT_EQ(LibrarySaveMessage(run.result), "Disk is full.");
  Bytes expected = old;
  const Bytes image = HeadAndStream(NoRuns(1000));
  std::copy_n(image.begin(), 100, expected.begin() + 22 + static_cast<long>(first.size()) + 7);
  EXPECT_EQ(Stored(), expected);
}

TEST_F(LibrarySaveTest, ADiskThatFillsAtTheCommitOfAnInPlaceSaveIsADiskFull) {
  memory_.Put(kPath, testing::LibraryOf({{"TARGET", SoundRecord(NoRuns(4000))}}));
  int commitCall = 0;  // its number, from a save that goes through
  {
    testing::MemoryFileSystem memory;
    memory.Put(kPath, *memory_.Get(kPath));
    testing::FailingFileSystem counting(memory);
    counting.beforeCall = [&](std::string_view call) {
      if (call == "Commit" && commitCall == 0) commitCall = counting.calls + 1;
    };
    SoundLibrary library(counting);
    ASSERT_TRUE(SaveInto(library, counting, kPath, "TARGET", NoRuns(1000)).result.saved());
  }
  ASSERT_GT(commitCall, 0);
  files_.failCall = commitCall;
  files_.failError = dos_error::kDiskFull;
  SaveRun run = Save("TARGET", NoRuns(1000));
  EXPECT_FALSE(run.willRewrite);
  EXPECT_EQ(run.result.outcome, LibrarySaveOutcome::kDiskFull);
  EXPECT_FALSE(run.result.saved());
  EXPECT_EQ(LibrarySaveMessage(run.result), "Disk is full.");
}

// Between the question and the save another writer may change the library: the overwrite
// takes the lock and looks the entry up again.
TEST_F(LibrarySaveTest, LooksTheEntryUpAgainUnderTheLock) {
  const Bytes old = testing::LibraryOf({{"TARGET", SoundRecord(NoRuns(4000))}});
  struct Case {
    std::string what;
    std::function<void()> meanwhile;
    LibrarySaveOutcome outcome;
    size_t entries;  // afterwards
  };
  std::optional<LockedRewrite> holder;
  const Case cases[] = {
      {"an entry added before it",
       [&] {
         Status status = 0;
         AddSoundEntry(memory_, kPath, "OTHER", Sound(300, 3), SameNameEntry::kRefuse, status);
         ASSERT_EQ(status, kStatusOk);
       },
       LibrarySaveOutcome::kSavedInPlace, 2},
      {"the entry replaced by a shorter one",
       [&] {
         Status status = 0;
         AddSoundEntry(memory_, kPath, "TARGET", Bytes(10, 1), SameNameEntry::kReplace, status);
         ASSERT_EQ(status, kStatusOk);
       },
       LibrarySaveOutcome::kRewritten, 1},
      {"another writer holding the lock",
       [&] {
         holder.emplace(memory_);
         Bytes bytes;
         Status status = 0;
         holder->Open(kPath, bytes, status);
         ASSERT_EQ(status, kStatusOk);
       },
       LibrarySaveOutcome::kSavingImage, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    memory_.Put(kPath, old);
    holder.reset();
    LibrarySave save(library_, files_, kPath, "TARGET");
    Status status = -100;
    save.OpenTarget(status);
    ASSERT_EQ(status, kStatusOk);
    save.CompressImage(NoRuns(100));
    ASSERT_FALSE(save.WillRewrite());
    c.meanwhile();
    const Bytes before = Stored();
    LibrarySaveResult result = save.Save();
    EXPECT_EQ(result.outcome, c.outcome);
    if (result.saved()) {
      EXPECT_TRUE(CheckLibrary(Stored()).empty());
      EXPECT_EQ(Loaded("TARGET"), NoRuns(100));
      EXPECT_EQ(WalkLibrary(Stored()).entries.size(), c.entries);
    } else {
      EXPECT_EQ(result.status, StatusFromDosError(dos_error::kLockViolation));
      EXPECT_EQ(LibrarySaveMessage(result), "Error 289 saving image.");
      EXPECT_EQ(Stored(), before);
    }
  }
}

// A file layer that fails one call, for every call of a save in turn: the library is the old
// one, or holds the image (written over the entry or rewritten), and it is reported saved
// only then.
TEST_F(LibrarySaveTest, AFaultAtAnyCallNeverLosesTheLibraryOrReportsAnUnwrittenSave) {
  const Bytes first = SoundRecord(Sound(100, 1));
  const Bytes old = testing::LibraryOf({{"FIRST", first}, {"TARGET", SoundRecord(NoRuns(4000))}});
  struct Case {
    std::string what;
    std::string name;
    Bytes sound;
    std::vector<Bytes> saved;  // what the library may be once the image is in it
  };
  Bytes inPlace = old;
  const Bytes small = HeadAndStream(NoRuns(100));
  std::copy(small.begin(), small.end(), inPlace.begin() + 22 + first.size() + 7);
  const Case cases[] = {
      {"in place",
       "TARGET",
       NoRuns(100),
       // A lookup that fails takes the entry as new, and the rewrite replaces it.
       {inPlace, testing::LibraryOf({{"FIRST", first}, {"TARGET", SoundRecord(NoRuns(100))}})}},
      {"rewrite",
       "TARGET",
       NoRuns(5000),
       {testing::LibraryOf({{"FIRST", first}, {"TARGET", SoundRecord(NoRuns(5000))}})}},
      {"append",
       "NEW",
       NoRuns(100),
       {testing::LibraryOf({{"FIRST", first},
                            {"TARGET", SoundRecord(NoRuns(4000))},
                            {"NEW", SoundRecord(NoRuns(100))}})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int callsOfASave = 0;
    for (int failCall = 0; failCall == 0 || failCall <= callsOfASave; ++failCall) {
      SCOPED_TRACE("call " + std::to_string(failCall) + " fails");
      testing::MemoryFileSystem memory;
      memory.Put(kPath, old);
      testing::FailingFileSystem files(memory);
      files.failCall = failCall;
      std::optional<SoundLibrary> library(std::in_place, files);
      SaveRun run = SaveInto(*library, files, kPath, c.name, c.sound);
      if (failCall == 0) callsOfASave = files.calls;
      library.reset();
      EXPECT_EQ(memory.openHandles(), 0u);
      const Bytes after = *memory.Get(kPath);
      const bool holdsTheImage = std::find(c.saved.begin(), c.saved.end(), after) != c.saved.end();
      EXPECT_TRUE(after == old || holdsTheImage);
      if (run.openStatus != kStatusOk) continue;  // the workbench goes no further
      EXPECT_TRUE(!run.result.saved() || holdsTheImage);
      EXPECT_TRUE(failCall != 0 || run.result.saved());
    }
  }
}

// The temporary of a rewrite lies beside the library, named after the file alone: a folder
// named with a dot is no extension, and nothing is written next to it.
TEST(LibrarySaveHostTest, ADottedFolderKeepsTheRewriteInside) {
  testing::TempDir temp;
  fs::create_directories(temp.path() / "HOME" / "ANN.SMITH");
  DriveMap drives;
  drives.roots['C' - 'A'] = temp.path().string();
  HostDosFileSystem host(drives);
  testing::FailingFileSystem files(host);
  std::vector<std::string> seenBesideTheFolder;
  bool temporaryInside = false;
  files.beforeCall = [&](std::string_view call) {
    if (call != "Write") return;
    for (const auto& entry : fs::directory_iterator(temp.path() / "HOME")) {
      if (entry.path().filename() != "ANN.SMITH") seenBesideTheFolder.push_back(entry.path());
    }
    if (fs::exists(temp.path() / "HOME" / "ANN.SMITH" / "WORDS.$$$")) temporaryInside = true;
  };
  SoundLibrary library(files);
  library.AllowCreate();

  const std::string path = WithLibraryExtension("C:\\HOME\\ANN.SMITH\\WORDS", ".SLB");
  EXPECT_EQ(path, "C:\\HOME\\ANN.SMITH\\WORDS.SLB");
  EXPECT_EQ(SaveInto(library, files, path, "ONE", Sound(500, 1)).result.outcome,
            LibrarySaveOutcome::kRewritten);
  EXPECT_EQ(SaveInto(library, files, path, "TWO", Sound(500, 2)).result.outcome,
            LibrarySaveOutcome::kRewritten);
  EXPECT_TRUE(temporaryInside);
  EXPECT_TRUE(seenBesideTheFolder.empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.path() / "HOME"), {}), 1);
  const Bytes stored = [&] {
    std::string text = testing::ReadFile(temp.path() / "HOME" / "ANN.SMITH" / "WORDS.SLB");
    return Bytes(text.begin(), text.end());
  }();
  EXPECT_EQ(stored, testing::LibraryOf({{"ONE", SoundRecord(Sound(500, 1))},
                                        {"TWO", SoundRecord(Sound(500, 2))}}));
}

TEST(WithLibraryExtensionTest, LooksForTheDotInTheFileNameOnly) {
  struct Case {
    std::string typed;
    std::string path;
  };
  const Case cases[] = {
      {"C:\\HOME\\ANN.SMITH\\WORDS", "C:\\HOME\\ANN.SMITH\\WORDS.SLB"},
      {"C:\\HOME\\ANN.SMITH\\WORDS.LIB", "C:\\HOME\\ANN.SMITH\\WORDS.LIB"},
      {"WORDS", "WORDS.SLB"},
      {"WORDS.", "WORDS."},
      {"A:X", "A:X.SLB"},
      {"A.B:X", "A.B:X.SLB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithLibraryExtension(c.typed, ".SLB"), c.path) << c.typed;
  }
}

TEST(LibrarySaveMessageTest, NamesEachOutcomesMessage) {
  using enum LibrarySaveOutcome;
  struct Case {
    LibrarySaveOutcome outcome;
    int number;
    std::string message;
  };
  const Case cases[] = {
      {kSavedInPlace, 0, ""},
      {kRewritten, 0, ""},
      {kSavingImage, 261, "Error 261 saving image."},
      {kDiskFull, 0, "Disk is full."},
      {kNotALibrary, 0, "This is not a Tessaline library!"},
      {kReadingLibrary, 9, "Error 9 occurred reading library."},
      {kWritingLibrary, 61, "Error 61 occurred writing library."},
      {kNotASound, 0, "That name belongs to a screen, not a sound image."},
      {kEntryNotReached, 0, "The library is damaged at that entry: not saved."},
      {kDoesNotFit, 0, "The image is too long for a library entry."},
      {kNotFound, 0, "The library has no entry of that name."},
      {kBadName, 0, "Entry names are 1 to 40 printable characters."},
      {kDamaged, 0, "The library is damaged."},
      {kLeftAsItWas, 0, "Not saved: the library is left as it was."},
  };
  for (const Case& c : cases) {
    LibrarySaveResult result;
    result.outcome = c.outcome;
    result.number = c.number;
    EXPECT_EQ(LibrarySaveMessage(result), c.message);
  }
  EXPECT_EQ(RewriteNoticeText(RewriteNotice::kInvalidIndexEntry), "Invalid index entry found.");
  EXPECT_EQ(RewriteNoticeText(RewriteNotice::kDataCorrupt), "Data portion of library is corrupt.");
}

struct LoadRun {
  LibraryLoadResult result;
  Bytes area = Bytes(65536, 0x77);
  uint16_t length = 1234;
};

LoadRun Load(testing::MemoryFileSystem& files, std::string_view name) {
  LoadRun run;
  SoundLibrary library(files);
  run.result = LoadFromLibrary(library, kPath, name, run.area, run.length);
  return run;
}

TEST(LibraryLoadTest, LoadsTheEntryIntoTheImage) {
  testing::MemoryFileSystem files;
  files.Put(kPath, testing::ThreeEntryLibrary());
  files.SetReadOnly(kPath);  // an installed library serves every user
  LoadRun run = Load(files, "hello");
  EXPECT_EQ(run.result.outcome, LibraryLoadOutcome::kLoaded);
  EXPECT_EQ(LibraryLoadMessage(run.result), "");
  EXPECT_EQ(run.length, 1000);
  EXPECT_EQ(Bytes(run.area.begin(), run.area.begin() + 1000), Sound(1000, 1));
  EXPECT_EQ(run.area[1000], 0x77);
}

// Whatever fails, the image is as it was: its length and every byte of its area, even when
// the stream breaks off after part of it was expanded.
TEST(LibraryLoadTest, AFailedLoadLeavesTheImageAsItWas) {
  // Method 1, S = 3: two literals, then a run whose count the stream has lost.
  const Bytes cut = RawRecord(1, {1, 3, 0, 10, 0, 0x41, 0x42, 0xC1});
  struct Case {
    std::string what;
    std::optional<Bytes> library;
    int findError;
    std::string name;
    std::string message;
  };
  const Case cases[] = {
      {"no library", std::nullopt, 0, "HELLO", "Error -1 opening library!"},
      {"no folder", std::nullopt, dos_error::kPathNotFound, "HELLO", "Error  259 opening library!"},
      {"no entry", testing::ThreeEntryLibrary(), 0, "NOTHING", "Error -3 loading sound image!"},
      {"a screen", testing::ThreeEntryLibrary(), 0, "TITLE", "Error -7 loading sound image!"},
      {"a cut stream", testing::LibraryOf({{"CUT", cut}}), 0, "CUT",
       "Error -6 loading sound image!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::MemoryFileSystem files;
    if (c.library) files.Put(kPath, *c.library);
    files.findError = c.findError;
    LoadRun run = Load(files, c.name);
    EXPECT_NE(run.result.outcome, LibraryLoadOutcome::kLoaded);
    EXPECT_EQ(LibraryLoadMessage(run.result), c.message);
    EXPECT_EQ(run.length, 1234);
    EXPECT_EQ(std::count(run.area.begin(), run.area.end(), 0x77), 65536);
  }
}

}  // namespace
}  // namespace vocamire
