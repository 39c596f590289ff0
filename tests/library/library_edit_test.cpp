#include "library/library_edit.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/memory_file_system.h"
#include "library/library_builder.h"
#include "library/library_check.h"
#include "library/library_status.h"
#include "library/screen_image.h"
#include "library/sound_library.h"
#include "library/status_words.h"
#include "library_test_files.h"
#include "screen_test_helpers.h"

namespace vocamire {
namespace {

using testing::Bytes;
using testing::Sound;

constexpr char kPath[] = "C:\\T.SLB";

// Bytes without runs or a free marker: they compress to nothing smaller.
Bytes Noise(size_t bytes) {
  Bytes noise(bytes);
  uint32_t state = 12345;
  for (uint8_t& b : noise) {
    state = state * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(state >> 24);
  }
  return noise;
}

class LibraryEditTest : public ::testing::Test {
 protected:
  Status Add(std::string_view name, const Bytes& sound,
             SameNameEntry sameName = SameNameEntry::kRefuse) {
    Status status = -100;
    AddSoundEntry(files_, kPath, name, sound, sameName, status, &edit_);
    return status;
  }
  Bytes Library() const { return *files_.Get(kPath); }
  Bytes Loaded(std::string_view name) {
    SoundLibrary library(files_);
    Status status = kStatusOk;
    library.OpenLibrary(kPath, status);
    Bytes workArea(kWorkAreaBytes);
    Bytes sound(65536);
    uint16_t length = 0;
    library.LoadSound(name, workArea, sound, length, status);
    EXPECT_EQ(status, kStatusOk) << name;
    sound.resize(length);
    return sound;
  }

  testing::MemoryFileSystem files_;
  SoundEntryEdit edit_;
};

TEST_F(LibraryEditTest, AddsAtTheEndAsEveryWriterLaysItOut) {
  files_.Put(kPath, testing::ThreeEntryLibrary());
  ASSERT_EQ(Add("New one", Sound(700, 9)), kStatusOk);
  EXPECT_FALSE(edit_.replaced);

  // The records before it kept byte for byte (WORLD's slack too), the new one compressed.
  LibraryBuilder expected;
  const Bytes old = testing::ThreeEntryLibrary();
  for (const LibraryEntry& entry : WalkLibrary(old).entries) {
    expected.AddRecord(entry.name,
                       std::span(old).subspan(entry.recordOffset, 4 + size_t{entry.recordLength}));
  }
  Status status = kStatusOk;
  expected.AddSound("NEW ONE", Sound(700, 9), status);
  EXPECT_EQ(Library(), expected.Build());
  EXPECT_EQ(Loaded("new one"), Sound(700, 9));
  EXPECT_EQ(files_.Get("C:\\T.$$$"), nullptr);
}

TEST_F(LibraryEditTest, ReplacesAnEntryInItsPlace) {
  files_.Put(kPath, testing::ThreeEntryLibrary());
  ASSERT_EQ(Add("world", Sound(2000, 5), SameNameEntry::kReplace), kStatusOk);
  EXPECT_TRUE(edit_.replaced);
  LibraryWalk walk = WalkLibrary(Library());
  ASSERT_EQ(walk.entries.size(), 3u);
  EXPECT_EQ(walk.entries[0].name, "HELLO");
  EXPECT_EQ(walk.entries[1].name, "WORLD");
  EXPECT_EQ(walk.entries[2].name, "TITLE");
  EXPECT_TRUE(CheckLibrary(Library()).empty());
  EXPECT_EQ(Loaded("WORLD"), Sound(2000, 5));
  EXPECT_EQ(Loaded("HELLO"), Sound(1000, 1));

  // Replacing keeps the count, so a full library still takes a replacement.
  LibraryBuilder full;
  Status status = kStatusOk;
  for (int i = 0; i < 500; ++i) full.AddSound("S" + std::to_string(i), Bytes{1, 2}, status);
  files_.Put(kPath, full.Build());
  EXPECT_EQ(Add("S499", Bytes{3, 4}, SameNameEntry::kReplace), kStatusOk);
  EXPECT_EQ(Loaded("S499"), (Bytes{3, 4}));
}

TEST_F(LibraryEditTest, RefusesAndLeavesTheLibraryAsItWas) {
  LibraryBuilder full;
  Status status = kStatusOk;
  for (int i = 0; i < 500; ++i) full.AddSound("S" + std::to_string(i), Bytes{1, 2}, status);
  Bytes damaged = testing::ThreeEntryLibrary();
  damaged[22 + 4] = 0;  // the first record's mark

  struct Case {
    std::string what;
    Bytes library;
    std::string name;
    Bytes sound;
    Status expected;
    uint32_t faultOffset = 0;
  };
  const Bytes good = testing::ThreeEntryLibrary();
  const Case cases[] = {
      {"empty name", good, "", Sound(10, 1), library_status::kBadName},
      {"41 bytes", good, std::string(41, 'N'), Sound(10, 1), library_status::kBadName},
      {"escape byte", good, "A\x1B[2J", Sound(10, 1), library_status::kNameControlByte},
      {"delete byte", good, "A\x7F", Sound(10, 1), library_status::kNameControlByte},
      {"no sound", good, "NEW", {}, library_status::kDoesNotFit},
      {"over 65535 bytes", good, "NEW", Sound(65536, 1), library_status::kDoesNotFit},
      {"fits no entry", good, "NEW", Noise(65535), library_status::kDoesNotFit},
      {"not a library", testing::Text("some text, not a library"), "NEW", Sound(10, 1),
       library_status::kNotOpen},
      {"damaged", damaged, "NEW", Sound(10, 1), library_status::kDamaged, 26},
      {"same name", good, "Hello", Sound(10, 1), library_status::kDuplicateName},
      {"500 entries", full.Build(), "ONE MORE", Sound(10, 1), library_status::kLibraryFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files_.Put(kPath, c.library);
    EXPECT_EQ(Add(c.name, c.sound), c.expected) << DescribeStatus(c.expected);
    EXPECT_EQ(Library(), c.library);
    EXPECT_EQ(files_.Get("C:\\T.$$$"), nullptr);
    EXPECT_EQ(edit_.fault.offset, c.faultOffset);
  }
  files_.Delete(kPath);
  EXPECT_EQ(Add("NEW", Sound(10, 1)), StatusFromDosError(dos_error::kFileNotFound))
      << "a missing library is not created";
  EXPECT_EQ(files_.Get(kPath), nullptr);
}

TEST_F(LibraryEditTest, EverySoundUpToTheEntryLimitFits) {
  files_.Put(kPath, LibraryBuilder().Build());
  EXPECT_EQ(Add("NOISE", Noise(kMaxEntrySoundBytes)), kStatusOk);
  EXPECT_EQ(Loaded("NOISE"), Noise(kMaxEntrySoundBytes));
  EXPECT_EQ(Add("MORE", Noise(kMaxEntrySoundBytes + 1)), library_status::kDoesNotFit);
}

TEST_F(LibraryEditTest, ReadAndWriteFailuresSayWhereTheyHappened) {
  const Bytes good = testing::ThreeEntryLibrary();
  files_.Put(kPath, good);
  files_.readError = dos_error::kFailedAfterDeviceError;
  EXPECT_EQ(Add("NEW", Sound(10, 1)), StatusFromDosError(dos_error::kFailedAfterDeviceError));
  EXPECT_FALSE(edit_.libraryRead);
  files_.readError = 0;

  files_.diskRoomBytes = 100;
  EXPECT_EQ(Add("NEW", Sound(1000, 1)), StatusFromDosError(dos_error::kDiskFull));
  EXPECT_TRUE(edit_.libraryRead);
  EXPECT_EQ(Library(), good);
  EXPECT_EQ(files_.Get("C:\\T.$$$"), nullptr);
}

// Screens for AddScreenEntries: a payload each, kept alive beside the names.
class ScreenEditTest : public ::testing::Test {
 protected:
  Status Add(const std::vector<std::pair<std::string, Bytes>>& screens) {
    std::vector<ScreenEntryToAdd> added;
    for (const auto& [name, payload] : screens) added.push_back({name, payload});
    Status status = -100;
    AddScreenEntries(files_, kPath, added, status, &edit_);
    return status;
  }
  Bytes Library() const { return *files_.Get(kPath); }
  static Bytes Screen(const std::string& text) {
    return testing::Stored(testing::ImageOf(2, 2, {text}, 0x1F));
  }
  // The payload of the entry at index in the library.
  Bytes PayloadOf(size_t index) const {
    const Bytes library = Library();
    const LibraryEntry entry = WalkLibrary(library).entries.at(index);
    const auto at = library.begin() + entry.recordOffset + library_format::kRecordHeadBytes;
    return Bytes(at, at + entry.recordLength - 3);
  }

  testing::MemoryFileSystem files_;
  ScreenEntriesEdit edit_;
};

TEST_F(ScreenEditTest, CreatesAMissingLibraryWithTheScreensInTheirOrder) {
  ASSERT_EQ(Add({{"Copyright", Screen("one")}, {"MainMenu", Screen("two")}}), kStatusOk);
  EXPECT_TRUE(edit_.created);
  EXPECT_FALSE(edit_.libraryRead);
  LibraryBuilder expected;
  expected.AddRecord("COPYRIGHT", testing::RawRecord(0, Screen("one")));
  expected.AddRecord("MAINMENU", testing::RawRecord(0, Screen("two")));
  EXPECT_EQ(Library(), expected.Build());
  EXPECT_TRUE(CheckLibrary(Library()).empty());
}

// A screen takes the place of the screen of its name; sounds and other screens stay as
// they were, new screens go at the end.
TEST_F(ScreenEditTest, ReplacesScreensInTheirPlaceAndKeepsEverythingElse) {
  files_.Put(kPath, testing::ThreeEntryLibrary());  // HELLO, WORLD (sounds), TITLE (screen)
  ASSERT_EQ(Add({{"NEW", Screen("new")}, {"title", Screen("title")}}), kStatusOk);
  EXPECT_FALSE(edit_.created);
  EXPECT_EQ(edit_.replaced, 1u);
  const Bytes old = testing::ThreeEntryLibrary();
  LibraryBuilder expected;
  const std::vector<LibraryEntry> entries = WalkLibrary(old).entries;
  for (size_t i = 0; i < 2; ++i) {
    expected.AddRecord(
        entries[i].name,
        std::span(old).subspan(entries[i].recordOffset, 4 + size_t{entries[i].recordLength}));
  }
  expected.AddRecord("TITLE", testing::RawRecord(0, Screen("title")));
  expected.AddRecord("NEW", testing::RawRecord(0, Screen("new")));
  EXPECT_EQ(Library(), expected.Build());
  EXPECT_EQ(PayloadOf(2), Screen("title"));
}

TEST_F(ScreenEditTest, RefusesAndLeavesTheLibraryAsItWas) {
  Bytes broken = Screen("xy");
  broken.pop_back();
  Bytes over = Screen("xy");
  over.resize(8001, 0);
  struct Case {
    std::string what;
    std::vector<std::pair<std::string, Bytes>> screens;
    Status expected;
    std::string entryName;
  };
  const Case cases[] = {
      {"an empty name", {{"", Screen("a")}}, library_status::kBadName, ""},
      {"a control byte",
       {{"OK", Screen("a")}, {"A\x1B", Screen("a")}},
       library_status::kNameControlByte,
       "A\x1B"},
      {"a payload cut short", {{"CUT", broken}}, library_status::kDataError, "CUT"},
      {"a payload over 8000 bytes", {{"BIG", over}}, library_status::kDataError, "BIG"},
      {"one name twice",
       {{"Same", Screen("a")}, {"SAME", Screen("b")}},
       library_status::kDuplicateName,
       "SAME"},
      {"the name of a sound",
       {{"ok", Screen("a")}, {"World", Screen("b")}},
       library_status::kWrongKind,
       "WORLD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files_.Put(kPath, testing::ThreeEntryLibrary());
    EXPECT_EQ(Add(c.screens), c.expected) << DescribeStatus(c.expected);
    EXPECT_EQ(edit_.entryName, c.entryName);
    EXPECT_EQ(Library(), testing::ThreeEntryLibrary());
    EXPECT_EQ(files_.Get("C:\\T.$$$"), nullptr);
  }
  files_.Put(kPath, testing::Text("not a library at all"));
  EXPECT_EQ(Add({{"A", Screen("a")}}), library_status::kNotOpen);
  EXPECT_EQ(Library(), testing::Text("not a library at all"));
}

}  // namespace
}  // namespace vocamire
