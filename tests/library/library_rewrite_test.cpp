#include "library/library_rewrite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/failing_file_system.h"
#include "fakes/memory_file_system.h"
#include "library/library_builder.h"
#include "library/library_check.h"
#include "library/library_status.h"
#include "library/library_walk.h"
#include "library/sound_library.h"
#include "library_test_files.h"

namespace vocamire {
namespace {

using testing::Bytes;
using testing::HeadAndStream;
using testing::NoRuns;
using testing::RawRecord;
using testing::Sound;
using testing::SoundRecord;

constexpr char kPath[] = "C:\\T.SLB";

RebuiltLibrary Save(const Bytes& old, std::string_view name, const Bytes& sound) {
  const Bytes image = HeadAndStream(sound);
  return RebuildLibrary(old, {name, image}, {});
}

RebuiltLibrary Remove(const Bytes& old, std::string_view name) {
  return RebuildLibrary(old, {name, {}}, {});
}

// ThreeEntryLibrary's records as a writer would write them anew: WORLD without its slack.
const Bytes kHello = SoundRecord(Sound(1000, 1));
const Bytes kWorld = SoundRecord(Sound(300, 2));
const Bytes kTitle = RawRecord(0, testing::ScreenPayload());
const Bytes kNew = SoundRecord(Sound(2000, 7));

TEST(RebuildLibraryTest, ReplacesTheEntryInItsPlaceOrAppendsItAndCopiesEveryOtherRecord) {
  struct Case {
    std::string target;
    std::vector<std::pair<std::string, Bytes>> expected;
  };
  const Case cases[] = {
      {"hello", {{"HELLO", kNew}, {"WORLD", kWorld}, {"TITLE", kTitle}}},
      {"World", {{"HELLO", kHello}, {"WORLD", kNew}, {"TITLE", kTitle}}},
      {"new one", {{"HELLO", kHello}, {"WORLD", kWorld}, {"TITLE", kTitle}, {"NEW ONE", kNew}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    RebuiltLibrary rebuilt = Save(testing::ThreeEntryLibrary(), c.target, Sound(2000, 7));
    EXPECT_EQ(rebuilt.result.outcome, LibrarySaveOutcome::kRewritten);
    EXPECT_TRUE(rebuilt.result.notices.empty());
    EXPECT_EQ(rebuilt.bytes, testing::LibraryOf(c.expected));
    EXPECT_TRUE(CheckLibrary(rebuilt.bytes).empty());
  }
}

TEST(RebuildLibraryTest, RemovesTheFirstEntryOfTheNameOfAnyKind) {
  struct Case {
    std::string target;
    std::vector<std::pair<std::string, Bytes>> expected;
  };
  const Case cases[] = {
      {"hello", {{"WORLD", kWorld}, {"TITLE", kTitle}}},
      {"TITLE", {{"HELLO", kHello}, {"WORLD", kWorld}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    RebuiltLibrary rebuilt = Remove(testing::ThreeEntryLibrary(), c.target);
    EXPECT_EQ(rebuilt.result.outcome, LibrarySaveOutcome::kRewritten);
    EXPECT_EQ(rebuilt.bytes, testing::LibraryOf(c.expected));
  }
  // The last entry gone, the library is the empty one: 22 bytes, index offset 0.
  RebuiltLibrary emptied = Remove(testing::LibraryOf({{"ONLY", kHello}}), "only");
  EXPECT_EQ(emptied.bytes, LibraryBuilder().Build());

  RebuiltLibrary missing = Remove(testing::ThreeEntryLibrary(), "HELL");
  EXPECT_EQ(missing.result.outcome, LibrarySaveOutcome::kNotFound);
  EXPECT_TRUE(missing.bytes.empty());
}

// A screen is written as a writer lays it out: the table flag 0 or 1, its length from the
// head, the table and the two blocks; bytes after the blocks inside the record are dropped.
TEST(RebuildLibraryTest, WritesAScreensFlagAsOneAndItsLengthFromItsBlocks) {
  Bytes table;
  for (uint8_t i = 1; i <= 20; ++i) table.push_back(static_cast<uint8_t>(0x10 + i));
  const Bytes blocks = {0x00, 0x02, 0x00, 'H', 'i', 0x00, 0x02, 0x00, 0x01, 0x02};
  const Bytes flagged = testing::Cat(testing::Cat({1, 1, 2, 1, 7}, table), blocks);
  const Bytes stray = testing::Cat(flagged, {0xEE, 0xEE, 0xEE, 0xEE});
  const Bytes old = testing::LibraryOf({{"COLOURS", RawRecord(0, stray)}, {"PLAIN", kTitle}});

  RebuiltLibrary rebuilt = Save(old, "NEW", Sound(2000, 7));
  const Bytes normal = testing::Cat(testing::Cat({1, 1, 2, 1, 1}, table), blocks);
  EXPECT_EQ(
      rebuilt.bytes,
      testing::LibraryOf({{"COLOURS", RawRecord(0, normal)}, {"PLAIN", kTitle}, {"NEW", kNew}}));
  // 14 + 20 + S1 + S2.
  EXPECT_EQ(ReadLe32(rebuilt.bytes, 22), 14u + 20 + 2 + 2);
}

TEST(RebuildLibraryTest, CopiesARecordOfAnotherKindAsItIs) {
  const Bytes odd = RawRecord(2, {9, 9, 9});
  const Bytes tooShort = {0, 0, 0, 0, 0xAA, 0x55, 7};  // length 0: not even its mark and kind
  const Bytes old = testing::LibraryOf({{"ODD", odd}, {"SHORT", tooShort}});
  EXPECT_EQ(Save(old, "NEW", Sound(2000, 7)).bytes,
            testing::LibraryOf({{"ODD", odd}, {"SHORT", RawRecord(7, {})}, {"NEW", kNew}}));
}

// A stream of 21939 bytes has the record length 21947: the bytes BB 55 00 00, an index mark
// to any reader that looks for one instead of walking by lengths.
TEST(RebuildLibraryTest, CopiesARecordWhoseLengthReadsAsAnIndexMark) {
  const Bytes marked = SoundRecord(NoRuns(21937));
  ASSERT_EQ(Bytes(marked.begin(), marked.begin() + 4), (Bytes{0xBB, 0x55, 0x00, 0x00}));
  const Bytes old = testing::LibraryOf({{"MARKED", marked}, {"SMALL", SoundRecord(Sound(10, 3))}});

  RebuiltLibrary rebuilt = Save(old, "small", Sound(2000, 7));
  EXPECT_EQ(rebuilt.bytes, testing::LibraryOf({{"MARKED", marked}, {"SMALL", kNew}}));
  EXPECT_TRUE(CheckLibrary(rebuilt.bytes).empty());
}

// Every lookup finds the first entry of a name, so that is the one a save replaces.
TEST(RebuildLibraryTest, ReplacesTheFirstOfTwoEntriesOfOneName) {
  const Bytes second = SoundRecord(Sound(40, 5));
  const Bytes old = testing::LibraryOf({{"TWICE", kHello}, {"WORLD", kWorld}, {"TWICE", second}});
  EXPECT_EQ(Save(old, "twice", Sound(2000, 7)).bytes,
            testing::LibraryOf({{"TWICE", kNew}, {"WORLD", kWorld}, {"TWICE", second}}));
}

TEST(RebuildLibraryTest, HoldsAtMost500Entries) {
  std::vector<std::pair<std::string, Bytes>> records;
  for (int i = 0; i < 500; ++i) records.push_back({"E" + std::to_string(i), kWorld});
  const Bytes full = testing::LibraryOf(records);

  RebuiltLibrary refused = Save(full, "E500", Sound(20, 1));
  EXPECT_EQ(refused.result.outcome, LibrarySaveOutcome::kReadingLibrary);
  EXPECT_EQ(refused.result.number, 9);
  EXPECT_TRUE(refused.bytes.empty());
  // Replacing one of them makes no 501st.
  EXPECT_EQ(Save(full, "E499", Sound(20, 1)).result.outcome, LibrarySaveOutcome::kRewritten);

  records.push_back({"E500", kWorld});
  RebuiltLibrary over = Save(testing::LibraryOf(records), "E0", Sound(20, 1));
  EXPECT_EQ(over.result.outcome, LibrarySaveOutcome::kReadingLibrary);
  EXPECT_EQ(over.result.number, 9);
}

// A damaged library is rebuilt as far as it can be read, with a notice for each damage; what
// cannot be reached is refused rather than reported saved.
TEST(RebuildLibraryTest, RepairsWhatItCanReadAndRefusesWhatItCannot) {
  const Bytes whole = testing::ThreeEntryLibrary();
  const uint32_t indexOffset = ReadLe32(whole, 18);
  const size_t secondIndexEntry = indexOffset + 3 + 5 + 4;  // after HELLO's
  const size_t secondRecord = 22 + kHello.size();

  Bytes badIndex = whole;
  badIndex[secondIndexEntry] = 0x00;
  Bytes badRecord = whole;
  badRecord[secondRecord + 4] = 0x00;
  Bytes titleScreenFirst = whole;
  Bytes streamPastTheEnd = whole;
  testing::PutLe32(streamPastTheEnd, 22 + 7 + 1, 65000);  // HELLO's stored size, and N
  Bytes strayByte = testing::Cat(whole, {0xBB});
  const Bytes cutHeader(whole.begin(), whole.begin() + 20);
  const Bytes cutData(whole.begin(), whole.begin() + 22 + kHello.size() + 10);  // in WORLD

  using enum LibrarySaveOutcome;
  using Notices = std::vector<RewriteNotice>;
  struct Case {
    std::string what;
    Bytes old;
    std::string target;
    LibrarySaveOutcome outcome;
    int number;
    Notices notices;
    std::vector<std::pair<std::string, Bytes>> expected;  // for kRewritten
  };
  const Case cases[] = {
      // The entries read before the bad one stay; records no entry names are not copied.
      {"bad index entry, save the first",
       badIndex,
       "HELLO",
       kRewritten,
       0,
       {RewriteNotice::kInvalidIndexEntry},
       {{"HELLO", kNew}}},
      {"bad index entry, save a new name",
       badIndex,
       "NEW",
       kRewritten,
       0,
       {RewriteNotice::kInvalidIndexEntry},
       {{"HELLO", kHello}, {"NEW", kNew}}},
      // An index entry whose record cannot be read is dropped.
      {"bad record mark, save before it",
       badRecord,
       "hello",
       kRewritten,
       0,
       {RewriteNotice::kDataCorrupt},
       {{"HELLO", kNew}, {"TITLE", kTitle}}},
      {"bad record mark, save a new name",
       badRecord,
       "NEW",
       kRewritten,
       0,
       {RewriteNotice::kDataCorrupt},
       {{"HELLO", kHello}, {"TITLE", kTitle}, {"NEW", kNew}}},
      {"bad record mark, save the entry of that record",
       badRecord,
       "world",
       kEntryNotReached,
       0,
       {RewriteNotice::kDataCorrupt},
       {}},
      {"a screen's name", whole, "title", kNotASound, 0, {}, {}},
      {"not a library",
       testing::Text("just text, not a library at all"),
       "X",
       kNotALibrary,
       0,
       {},
       {}},
      {"header cut short", cutHeader, "X", kReadingLibrary, 62, {}, {}},
      {"stray byte after the index", strayByte, "X", kReadingLibrary, 62, {}, {}},
      {"stream past the end", streamPastTheEnd, "X", kReadingLibrary, 62, {}, {}},
      // The index went with the cut: read from where it was, it would name nothing.
      {"cut in the data portion", cutData, "X", kReadingLibrary, 62, {}, {}},
      {"cut in the data portion, save the first", cutData, "HELLO", kReadingLibrary, 62, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RebuiltLibrary rebuilt = Save(c.old, c.target, Sound(2000, 7));
    EXPECT_EQ(rebuilt.result.outcome, c.outcome);
    EXPECT_EQ(rebuilt.result.number, c.number);
    EXPECT_EQ(rebuilt.result.notices, c.notices);
    EXPECT_EQ(rebuilt.bytes, c.outcome == kRewritten ? testing::LibraryOf(c.expected) : Bytes{});
    EXPECT_EQ(rebuilt.result.saved(), c.outcome == kRewritten);
  }
}

// Damage costs only the entries whose own records cannot be read: after a record without its
// mark the rebuild goes on at the next record the index names beyond it, checked as every
// record is, and the entries behind the damage keep their order, their bytes and a save's
// place.
TEST(RebuildLibraryTest, KeepsEveryEntryWhoseOwnRecordIsWhole) {
  const Bytes kFour = SoundRecord(Sound(500, 4));
  const Bytes whole = testing::LibraryOf({{"ONE", kHello},
                                          {"TWO", SoundRecord(Sound(300, 2), 3)},
                                          {"TITLE", kTitle},
                                          {"FOUR", kFour}});
  const LibraryWalk walk = WalkLibrary(whole);
  ASSERT_EQ(walk.entries.size(), 4u);
  const auto recordAt = [&](size_t entry) { return size_t{walk.entries[entry].recordOffset}; };
  const auto indexOffsetAt = [&](size_t entry) {
    const LibraryEntry& e = walk.entries[entry];
    return size_t{walk.indexEntryOffsets[entry]} + 3 + e.name.size();
  };
  const auto markLost = [&](std::initializer_list<size_t> lost) {
    Bytes damaged = whole;
    for (size_t entry : lost) damaged[recordAt(entry) + 4] = 0x00;
    return damaged;
  };

  // TWO's length 5 too long: the walk lands inside TITLE, whose own record is whole.
  Bytes astray = whole;
  testing::PutLe32(astray, recordAt(1), ReadLe32(whole, recordAt(1)) + 5);
  // TWO's length zeroed: the walk lands on TWO's own mark, yet TWO reads whole by its head.
  Bytes lengthZeroed = whole;
  testing::PutLe32(lengthZeroed, recordAt(1), 0);
  // Ten bytes gone from the middle of TWO's stream, the offsets behind it brought along: TWO
  // reads on into TITLE, as a lookup reads it too; TITLE and FOUR are where the index says.
  const size_t cutAt = recordAt(1) + 7 + 5 + 100;
  Bytes cut(whole.begin(), whole.begin() + static_cast<long>(cutAt));
  cut.insert(cut.end(), whole.begin() + static_cast<long>(cutAt) + 10, whole.end());
  testing::PutLe32(cut, 18, ReadLe32(whole, 18) - 10);
  for (size_t entry : {size_t{2}, size_t{3}}) {
    testing::PutLe32(cut, indexOffsetAt(entry) - 10, recordAt(entry) - 10);
  }
  const size_t twoAsReadBytes = 5 + ReadLe16(whole, recordAt(1) + 8);
  Bytes twoAsRead;
  AppendSoundRecord(twoAsRead, std::span(cut).subspan(recordAt(1) + 7, twoAsReadBytes));
  // TWO's mark lost and TITLE's index entry pointing nowhere it could be read.
  Bytes pastTheEnd = markLost({1});
  testing::PutLe32(pastTheEnd, indexOffsetAt(2), static_cast<uint32_t>(whole.size() + 100));
  Bytes intoTheIndex = markLost({1});
  testing::PutLe32(intoTheIndex, indexOffsetAt(2), walk.indexEntryOffsets[0]);
  Bytes backToOne = markLost({1});  // ONE's record, already copied
  testing::PutLe32(backToOne, indexOffsetAt(2), library_format::kHeaderBytes);

  using enum LibrarySaveOutcome;
  struct Case {
    std::string what;
    Bytes old;
    std::string target;  // saved, or removed when removing
    bool removing;
    LibrarySaveOutcome outcome;
    size_t leftOut;
    std::vector<std::pair<std::string, Bytes>> expected;  // for kRewritten
  };
  const Case cases[] = {
      {"second mark lost",
       markLost({1}),
       "NEW",
       false,
       kRewritten,
       1,
       {{"ONE", kHello}, {"TITLE", kTitle}, {"FOUR", kFour}, {"NEW", kNew}}},
      {"second mark lost, save behind it",
       markLost({1}),
       "four",
       false,
       kRewritten,
       1,
       {{"ONE", kHello}, {"TITLE", kTitle}, {"FOUR", kNew}}},
      {"second mark lost, remove behind it",
       markLost({1}),
       "TITLE",
       true,
       kRewritten,
       1,
       {{"ONE", kHello}, {"FOUR", kFour}}},
      {"second mark lost, save its own entry",
       markLost({1}),
       "TWO",
       false,
       kEntryNotReached,
       1,
       {}},
      {"first mark lost",
       markLost({0}),
       "NEW",
       false,
       kRewritten,
       1,
       {{"TWO", kWorld}, {"TITLE", kTitle}, {"FOUR", kFour}, {"NEW", kNew}}},
      {"two marks lost in a row",
       markLost({1, 2}),
       "NEW",
       false,
       kRewritten,
       2,
       {{"ONE", kHello}, {"FOUR", kFour}, {"NEW", kNew}}},
      {"two marks lost apart",
       markLost({0, 2}),
       "NEW",
       false,
       kRewritten,
       2,
       {{"TWO", kWorld}, {"FOUR", kFour}, {"NEW", kNew}}},
      {"last mark lost",
       markLost({3}),
       "NEW",
       false,
       kRewritten,
       1,
       {{"ONE", kHello}, {"TWO", kWorld}, {"TITLE", kTitle}, {"NEW", kNew}}},
      {"a length that leads astray",
       astray,
       "NEW",
       false,
       kRewritten,
       0,
       {{"ONE", kHello}, {"TWO", kWorld}, {"TITLE", kTitle}, {"FOUR", kFour}, {"NEW", kNew}}},
      {"a length zeroed",
       lengthZeroed,
       "NEW",
       false,
       kRewritten,
       0,
       {{"ONE", kHello}, {"TWO", kWorld}, {"TITLE", kTitle}, {"FOUR", kFour}, {"NEW", kNew}}},
      {"a record cut in the middle",
       cut,
       "NEW",
       false,
       kRewritten,
       0,
       {{"ONE", kHello}, {"TWO", twoAsRead}, {"TITLE", kTitle}, {"FOUR", kFour}, {"NEW", kNew}}},
      {"an index entry pointing past the end",
       pastTheEnd,
       "NEW",
       false,
       kRewritten,
       2,
       {{"ONE", kHello}, {"FOUR", kFour}, {"NEW", kNew}}},
      {"an index entry pointing into the index",
       intoTheIndex,
       "NEW",
       false,
       kRewritten,
       2,
       {{"ONE", kHello}, {"FOUR", kFour}, {"NEW", kNew}}},
      {"an index entry pointing back at a record copied",
       backToOne,
       "NEW",
       false,
       kRewritten,
       2,
       {{"ONE", kHello}, {"FOUR", kFour}, {"NEW", kNew}}},
  };
  const Bytes image = HeadAndStream(Sound(2000, 7));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LibraryChange change{c.target, c.removing ? std::span<const uint8_t>() : image};
    RebuiltLibrary rebuilt = RebuildLibrary(c.old, change, {});
    EXPECT_EQ(rebuilt.result.outcome, c.outcome);
    EXPECT_EQ(rebuilt.result.notices, std::vector{RewriteNotice::kDataCorrupt});
    EXPECT_EQ(rebuilt.result.entriesLeftOut, c.leftOut);
    EXPECT_TRUE(rebuilt.result.leavesSomethingOut());
    if (c.outcome != kRewritten) {
      EXPECT_TRUE(rebuilt.bytes.empty());
      continue;
    }
    EXPECT_EQ(rebuilt.bytes, testing::LibraryOf(c.expected));
    EXPECT_TRUE(WalkLibrary(rebuilt.bytes).faults.empty());
  }
}

// What the new library goes without is counted: the index entries whose records the walk did
// not reach.
TEST(RebuildLibraryTest, CountsTheEntriesItLeavesOut) {
  const Bytes whole = testing::ThreeEntryLibrary();
  Bytes badRecord = whole;
  badRecord[22 + kHello.size() + 4] = 0x00;  // WORLD's record mark
  // An index longer than the data portion: a fourth entry naming HELLO's record again.
  Bytes longIndex = testing::Cat(whole, {0xBB, 0x55, 4, 'E', 'C', 'H', 'O', 22, 0, 0, 0});
  struct Case {
    std::string what;
    Bytes old;
    size_t leftOut;
    bool leavesSomethingOut;
  };
  const Case cases[] = {
      {"a whole library", whole, 0, false},
      {"a record mark lost", badRecord, 1, true},
      {"more index entries than records", longIndex, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RebuiltLibrary rebuilt = Save(c.old, "NEW", Sound(20, 1));
    EXPECT_EQ(rebuilt.result.outcome, LibrarySaveOutcome::kRewritten);
    EXPECT_EQ(rebuilt.result.entriesLeftOut, c.leftOut);
    EXPECT_EQ(rebuilt.result.leavesSomethingOut(), c.leavesSomethingOut);
  }
}

TEST(RebuildLibraryTest, RefusesADamagedLibraryWhenToldTo) {
  Bytes damaged = testing::ThreeEntryLibrary();
  damaged[22 + kHello.size() + 4] = 0x00;  // WORLD's record mark
  const Bytes image = HeadAndStream(Sound(20, 1));
  RebuiltLibrary refused = RebuildLibrary(damaged, {"HELLO", image}, {.refuseDamaged = true});
  EXPECT_EQ(refused.result.outcome, LibrarySaveOutcome::kDamaged);
  EXPECT_NE(refused.result.fault.what.find("record mark"), std::string::npos);
  EXPECT_TRUE(refused.bytes.empty());

  RebuiltLibrary text =
      RebuildLibrary(testing::Text("some text"), {"HELLO", image}, {.refuseDamaged = true});
  EXPECT_EQ(text.result.outcome, LibrarySaveOutcome::kNotALibrary);
  EXPECT_NE(text.result.fault.what.find("not a library"), std::string::npos);
}

TEST(RebuildLibraryTest, RefusesANewNameNoLookupCouldFind) {
  for (const std::string& name : {std::string(), std::string(41, 'N'), std::string("A\x1B[2J")}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Save(testing::ThreeEntryLibrary(), name, Sound(20, 1)).result.outcome,
              LibrarySaveOutcome::kBadName);
  }
}

TEST(FileLayerErrorNumberTest, GivesTheNumbersTheMessagesShow) {
  struct Case {
    Status status;
    int number;
  };
  const Case cases[] = {
      {StatusFromDosError(dos_error::kFileNotFound), 53},
      {StatusFromDosError(dos_error::kPathNotFound), 76},
      {StatusFromDosError(dos_error::kAccessDenied), 75},
      {StatusFromDosError(dos_error::kLockViolation), 70},
      {StatusFromDosError(dos_error::kDiskFull), 61},
      {StatusFromDosError(dos_error::kFailedAfterDeviceError), 57},
      {library_status::kUnexpectedEnd, 62},
      {library_status::kLibraryFull, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(FileLayerErrorNumber(c.status), c.number);
  }
}

// A rewrite through a file layer that fails one call, for every call of the rewrite in turn
// and for every size of a disk that fills up: afterwards the library is the old one or the new
// one, byte for byte, and it is reported saved exactly when it is the new one.
TEST(RewriteLibraryTest, AFaultAtAnyCallLeavesTheOldOrTheNewLibrary) {
  const Bytes old = testing::ThreeEntryLibrary();
  const Bytes image = HeadAndStream(Sound(2000, 7));
  struct Case {
    std::string what;
    LibraryChange change;
  };
  const Case cases[] = {
      {"replace", {"WORLD", image}},
      {"append", {"NEW", image}},
      {"remove", {"HELLO", {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes expected = RebuildLibrary(old, c.change, {}).bytes;
    ASSERT_FALSE(expected.empty());
    int callsOfARewrite = 0;
    for (int failCall = 0; failCall == 0 || failCall <= callsOfARewrite; ++failCall) {
      SCOPED_TRACE("call " + std::to_string(failCall) + " fails");
      testing::MemoryFileSystem memory;
      memory.Put(kPath, old);
      testing::FailingFileSystem files(memory);
      files.failCall = failCall;
      LibrarySaveResult result = RewriteLibrary(files, kPath, c.change, {});
      if (failCall == 0) callsOfARewrite = files.calls;
      const Bytes after = *memory.Get(kPath);
      EXPECT_TRUE(after == old || after == expected);
      EXPECT_EQ(result.saved(), after == expected);
      EXPECT_EQ(memory.openHandles(), 0u);
    }
    EXPECT_GE(callsOfARewrite, 6);  // open, lock, read, start, write, finish at the least

    for (size_t roomBytes = 0; roomBytes < expected.size(); roomBytes += 97) {
      SCOPED_TRACE("room for " + std::to_string(roomBytes) + " bytes");
      testing::MemoryFileSystem memory;
      memory.Put(kPath, old);
      memory.diskRoomBytes = roomBytes;
      LibrarySaveResult result = RewriteLibrary(memory, kPath, c.change, {});
      EXPECT_EQ(result.outcome, LibrarySaveOutcome::kDiskFull);
      EXPECT_EQ(*memory.Get(kPath), old);
    }
  }
}

// The caller is asked, under the lock and before the replacement, only when something would
// be left out; a refusal keeps the old library byte for byte.
TEST(RewriteLibraryTest, AsksBeforeItLeavesAnythingOut) {
  Bytes damaged = testing::ThreeEntryLibrary();
  damaged[22 + kHello.size() + 4] = 0x00;  // WORLD's record mark
  const Bytes image = HeadAndStream(Sound(20, 1));
  struct Case {
    std::string what;
    Bytes old;
    bool answer;
    int asked;
    LibrarySaveOutcome outcome;
  };
  const Case cases[] = {
      {"whole: not asked", testing::ThreeEntryLibrary(), false, 0, LibrarySaveOutcome::kRewritten},
      {"damaged, refused", damaged, false, 1, LibrarySaveOutcome::kLeftAsItWas},
      {"damaged, accepted", damaged, true, 1, LibrarySaveOutcome::kRewritten},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::MemoryFileSystem memory;
    memory.Put(kPath, c.old);
    int asked = 0;
    LibraryRewriteRules rules;
    rules.acceptLeavingOut = [&](const LibrarySaveResult& found) {
      ++asked;
      EXPECT_EQ(found.notices, std::vector{RewriteNotice::kDataCorrupt});
      EXPECT_EQ(found.entriesLeftOut, 1u);
      EXPECT_EQ(*memory.Get(kPath), c.old);  // nothing replaced yet
      return c.answer;
    };
    const LibrarySaveResult result = RewriteLibrary(memory, kPath, {"NEW", image}, rules);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.saved(), c.outcome == LibrarySaveOutcome::kRewritten);
    EXPECT_EQ(*memory.Get(kPath) == c.old, !result.saved());
    EXPECT_EQ(memory.openHandles(), 0u);
  }
}

TEST(RewriteLibraryTest, SaysWhetherReadingOrWritingFailed) {
  const Bytes image = HeadAndStream(Sound(20, 1));
  testing::MemoryFileSystem memory;
  LibrarySaveResult missing = RewriteLibrary(memory, kPath, {"HELLO", image}, {});
  EXPECT_EQ(missing.outcome, LibrarySaveOutcome::kReadingLibrary);
  EXPECT_EQ(missing.number, 53);

  memory.Put(kPath, testing::ThreeEntryLibrary());
  memory.replaceError = dos_error::kAccessDenied;
  LibrarySaveResult refused = RewriteLibrary(memory, kPath, {"HELLO", image}, {});
  EXPECT_EQ(refused.outcome, LibrarySaveOutcome::kWritingLibrary);
  EXPECT_EQ(refused.number, 75);
  EXPECT_EQ(*memory.Get(kPath), testing::ThreeEntryLibrary());
}

}  // namespace
}  // namespace vocamire
