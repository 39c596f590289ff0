#include "library/library_format.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "library/library_builder.h"
#include "library/library_check.h"
#include "library/library_walk.h"
#include "library_test_files.h"

namespace vocamire {
namespace {

using testing::Bytes;
using testing::Cat;
using testing::Text;

TEST(LibraryFormatTest, WritersLayOutHeaderRecordsAndIndex) {
  EXPECT_EQ(LibraryBuilder().Build(), Cat(Text("Tessaline Library"), {0x1A, 0, 0, 0, 0}));

  LibraryBuilder builder;
  Status status = -100;
  builder.AddSound("ab", Text("AAAB"), status);
  ASSERT_EQ(status, kStatusOk);
  Bytes expected = Cat(Text("Tessaline Library"), {0x1A, 37, 0, 0, 0});
  expected = Cat(expected, {11, 0, 0, 0, 0xAA, 0x55, 1, 1, 3, 0, 4, 0, 0xC1, 0x03, 0x42});
  expected = Cat(expected, {0xBB, 0x55, 2, 'A', 'B', 22, 0, 0, 0});
  EXPECT_EQ(builder.Build(), expected);
}

TEST(LibraryFormatTest, NamesAreUpperCasedLettersOnly) {
  EXPECT_EQ(UpperCaseName("Hello, world_9\x82z"), "HELLO, WORLD_9\x82Z");
  EXPECT_FALSE(ValidNameLength(""));
  EXPECT_TRUE(ValidNameLength(std::string(40, 'A')));
  EXPECT_FALSE(ValidNameLength(std::string(41, 'A')));
}

TEST(LibraryFormatTest, NewNamesRefuseControlBytesOnly) {
  struct Case {
    std::string name;
    size_t firstControl;
  };
  const Case cases[] = {
      {"HELLO, WORLD_9", std::string::npos},
      {"\x20 to ~ and high: \x80\xB0\xFF", std::string::npos},
      {std::string("A\0B", 3), 1},
      {"\x01", 0},
      {"BELL\x07", 4},
      {"ESC\x1B[2J", 3},
      {"x\x1F", 1},
      {"DEL\x7F", 3},
      {"SPACE \x7E", std::string::npos},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindNameControlByte(c.name), c.firstControl);
  }
}

TEST(LibraryFormatTest, RecognisesTheHeader) {
  struct Case {
    std::string what;
    Bytes bytes;
    bool isLibrary;
  };
  const Bytes good = Cat(Text("Tessaline Library"), {0x1A, 0x78, 0x56, 0x34, 0x12});
  const Case cases[] = {
      {"empty library", good, true},
      {"longer file", Cat(good, {1, 2, 3}), true},
      {"21 bytes", Bytes(good.begin(), good.end() - 1), false},
      {"no end-of-text mark", Cat(Text("Tessaline Library"), {0x1B, 0, 0, 0, 0}), false},
      {"other case", Cat(Text("TESSALINE LIBRARY"), {0x1A, 0, 0, 0, 0}), false},
      {"nothing", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto offset = ParseLibraryHeader(c.bytes);
    EXPECT_EQ(offset.has_value(), c.isLibrary);
    if (offset) {
      EXPECT_EQ(*offset, 0x12345678u);
    }
  }
}

TEST(LibraryFormatTest, WalksEntriesInIndexOrder) {
  Bytes file = testing::ThreeEntryLibrary();
  LibraryWalk walk = WalkLibrary(file);
  ASSERT_TRUE(walk.faults.empty()) << walk.faults[0].what;
  ASSERT_EQ(walk.entries.size(), 3u);
  EXPECT_EQ(walk.entries[0].name, "HELLO");
  EXPECT_EQ(walk.entries[0].recordOffset, 22u);
  EXPECT_EQ(walk.entries[0].kind, 1);
  EXPECT_EQ(walk.entries[0].expandedSize, 1000);
  // Slack after a stream shortened in place: the stream is S bytes, the record L.
  const LibraryEntry& world = walk.entries[1];
  EXPECT_EQ(world.name, "WORLD");
  EXPECT_EQ(world.recordOffset, 22 + 4 + walk.entries[0].recordLength);
  EXPECT_EQ(world.recordLength, world.storedSize + 8u + 3u);
  EXPECT_EQ(walk.entries[2].recordOffset, world.recordOffset + 4 + world.recordLength);
  EXPECT_EQ(walk.entries[2].kind, 0);
  EXPECT_TRUE(CheckLibrary(file).empty());
}

// A library with one damage, the offset at which it must be reported and a word of the report.
struct Damage {
  std::string what;
  std::function<Bytes(Bytes, const LibraryWalk&)> apply;
  std::function<uint32_t(const LibraryWalk&, const Bytes&)> offset;
  std::string says;
};

TEST(LibraryFormatTest, CheckNamesEachDamageWithItsOffset) {
  const Bytes good = testing::ThreeEntryLibrary();
  const LibraryWalk goodWalk = WalkLibrary(good);
  auto head = [](size_t k) {
    return [k](const LibraryWalk& w, const Bytes&) { return w.entries[k].recordOffset + 7; };
  };
  auto at = [](uint32_t offset) {
    return [offset](const LibraryWalk&, const Bytes&) { return offset; };
  };
  auto fileEnd = [](const LibraryWalk&, const Bytes& b) {
    return static_cast<uint32_t>(b.size() - 1);
  };
  const Damage damages[] = {
      {"truncated header",
       [](Bytes b, const LibraryWalk&) { return Bytes(b.begin(), b.begin() + 21); }, at(0),
       "header cut short"},
      {"not a library",
       [](Bytes b, const LibraryWalk&) {
         b[17] = 0;
         return b;
       },
       at(0), "not a library"},
      {"stray index byte",
       [](Bytes b, const LibraryWalk&) {
         b.push_back(0xBB);
         return b;
       },
       fileEnd, "stray"},
      {"bad index mark",
       [](Bytes b, const LibraryWalk& w) {
         b[w.indexEntryOffsets[1]] = 0xBC;
         return b;
       },
       [](const LibraryWalk& w, const Bytes&) { return w.indexEntryOffsets[1]; }, "index mark"},
      {"record offset cut off",
       [](Bytes b, const LibraryWalk&) { return Bytes(b.begin(), b.end() - 2); },
       [](const LibraryWalk& w, const Bytes&) { return w.indexEntryOffsets[2]; }, "record offset"},
      {"bad record mark",
       [](Bytes b, const LibraryWalk& w) {
         b[w.entries[1].recordOffset + 4] = 0xAB;
         return b;
       },
       [](const LibraryWalk& w, const Bytes&) { return w.entries[1].recordOffset + 4; },
       "record mark"},
      {"kind 2",
       [](Bytes b, const LibraryWalk& w) {
         b[w.entries[2].recordOffset + 6] = 2;
         return b;
       },
       [](const LibraryWalk& w, const Bytes&) { return w.entries[2].recordOffset + 6; }, "kind 2"},
      {"stream cut short by its record",
       [](Bytes b, const LibraryWalk& w) {
         b[w.entries[0].recordOffset + 8] += 10;
         return b;
       },
       head(0), "stream cut short: its record holds"},
      {"stream cut short by the end of the file",
       [](Bytes, const LibraryWalk&) {
         // The index before the record, the record the last thing in the file and cut.
         Bytes file = Cat(Text("Tessaline Library"), {0x1A, 22, 0, 0, 0});
         AppendIndexEntry(file, "HELLO", 22 + 12);
         Bytes record = testing::SoundRecord(testing::Sound(1000, 1));
         return Cat(file, Bytes(record.begin(), record.end() - 5));
       },
       at(22 + 12 + 12), "stream cut short: "},
      {"run cut short",
       [](Bytes b, const LibraryWalk& w) {
         // WORLD's stream ends in the slack; a marker as its last byte starts a run it lacks.
         const LibraryEntry& e = w.entries[1];
         size_t last = e.recordOffset + 12 + e.storedSize - 1;
         b[last] = b[e.recordOffset + 12];
         return b;
       },
       [](const LibraryWalk& w, const Bytes&) { return w.entries[1].recordOffset + 12; },
       "cut short inside a run"},
      {"wrong expanded size",
       [](Bytes b, const LibraryWalk& w) {
         b[w.entries[0].recordOffset + 10] ^= 1;
         return b;
       },
       [](const LibraryWalk& w, const Bytes&) { return w.entries[0].recordOffset + 12; },
       "head says"},
      {"record length too short for the stream",
       [](Bytes b, const LibraryWalk& w) {
         b[w.entries[0].recordOffset] -= 1;
         return b;
       },
       head(0), "stream cut short: its record holds"},
      {"record out of reach",
       [](Bytes b, const LibraryWalk& w) {
         testing::PutLe32(b, w.indexEntryOffsets[0] + 3 + 5, 999999);
         return b;
       },
       at(999999), "cannot be reached"},
      {"lower-case name",
       [](Bytes b, const LibraryWalk& w) {
         b[w.indexEntryOffsets[2] + 3] = 't';
         return b;
       },
       [](const LibraryWalk& w, const Bytes&) { return w.indexEntryOffsets[2]; }, "lower-case"},
      {"index offset past the end",
       [](Bytes b, const LibraryWalk&) {
         testing::PutLe32(b, 18, static_cast<uint32_t>(b.size() + 1));
         return b;
       },
       at(18), "past the end"},
      {"screen block cut short",
       [](Bytes b, const LibraryWalk& w) {
         b[w.entries[2].recordOffset + 7 + 11] = 9;
         return b;
       },
       [](const LibraryWalk& w, const Bytes&) { return w.entries[2].recordOffset + 7 + 10; },
       "attribute block"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    Bytes damaged = d.apply(good, goodWalk);
    std::vector<LibraryFault> faults = CheckLibrary(damaged);
    ASSERT_FALSE(faults.empty());
    bool named = false;
    for (const LibraryFault& fault : faults) {
      if (fault.what.find(d.says) != std::string::npos) {
        named = true;
        EXPECT_EQ(fault.offset, d.offset(goodWalk, damaged)) << fault.what;
      }
    }
    EXPECT_TRUE(named) << faults[0].what;
  }
}

// With a table every attribute byte must be one of its colour numbers.
TEST(LibraryFormatTest, CheckNamesAColourNumberNoTableHas) {
  struct Case {
    Bytes numbers;
    std::string says;  // empty: whole
  };
  const Case cases[] = {{{1, 20}, ""},
                        {{1, 21}, "colour number 21 at row 1, column 2"},
                        {{0, 5}, "colour number 0 at row 1, column 1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    Bytes payload = {1, 1, 2, 1, 1};
    payload.insert(payload.end(), 20, 0x1F);
    payload.insert(payload.end(), {0, 2, 0, 'H', 'i', 0, 2, 0, c.numbers[0], c.numbers[1]});
    LibraryBuilder builder;
    builder.AddRecord("COLOURS", testing::RawRecord(0, payload));
    std::vector<LibraryFault> faults = CheckLibrary(builder.Build());
    if (c.says.empty()) {
      EXPECT_TRUE(faults.empty());
      continue;
    }
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].what.find(c.says), std::string::npos) << faults[0].what;
    EXPECT_EQ(faults[0].offset, 22u + 7);
  }
}

// Each layout and content fault on its own, reported at its offset with its whole text, and
// nothing else reported; the rows at a limit are whole.
TEST(LibraryFormatTest, CheckReportsEachFaultExactly) {
  using testing::LibraryOf;
  using testing::RawRecord;
  struct Case {
    std::string what;
    Bytes file;
    std::vector<LibraryFault> faults;
  };
  const Bytes screen = testing::ScreenPayload();
  auto screenWith = [&](size_t at, uint8_t value) {
    Bytes payload = screen;
    payload[at] = value;
    return RawRecord(0, payload);
  };
  // The index at 22, before its one record "A", which the file then cuts to keptBytes: the
  // only way a record can end with the file. Every reader takes the record for more index.
  auto indexFirst = [](const Bytes& record, size_t keptBytes) {
    Bytes file = Cat(Text("Tessaline Library"), {0x1A, 22, 0, 0, 0});
    AppendIndexEntry(file, "A", 30);
    return Cat(file, Bytes(record.begin(), record.begin() + static_cast<long>(keptBytes)));
  };
  // Method 0, S = N = 65535: a whole stream that the load area cannot take.
  Bytes longest = {0, 0xFF, 0xFF, 0xFF, 0xFF};
  longest.resize(5 + 65535, 0x42);
  auto screens = [&](size_t count) {
    std::vector<std::pair<std::string, Bytes>> records;
    for (size_t i = 0; i < count; ++i)
      records.push_back({"S" + std::to_string(i), RawRecord(0, screen)});
    return LibraryOf(records);
  };
  const Bytes good = LibraryOf({{"A", RawRecord(0, screen)}});
  Bytes gapBeforeIndex = good;
  gapBeforeIndex.insert(gapBeforeIndex.begin() + 22 + 22, 0);
  testing::PutLe32(gapBeforeIndex, 18, 22 + 22 + 1);

  const Case cases[] = {
      {"sound record of 7 bytes",
       LibraryOf({{"A", RawRecord(1, Bytes(4))}}),
       {{22, "entry \"A\": record length 7 leaves no room for a sound head"}}},
      {"sound record of 8 bytes, an empty stream", LibraryOf({{"A", RawRecord(1, Bytes(5))}}), {}},
      {"sound head cut by the end of the file",
       indexFirst(RawRecord(1, Bytes(5)), 9),
       {{30, "index corrupt: index mark 0x0008, not 0x55BB"},
        {22, "entry \"A\": record at 30, not where the previous one ends (22)"},
        {30, "entry \"A\": record of 8 bytes runs into the index at 22"},
        {37, "entry \"A\": sound head cut short by the end of the file"}}},
      {"stream longer than the load area",
       LibraryOf({{"A", RawRecord(1, longest)}}),
       {{29, "entry \"A\": stream of 65535 bytes is longer than the 65534-byte load area"}}},
      {"screen payload over 8000 bytes",
       LibraryOf({{"A", RawRecord(0, Bytes(8001))}}),
       {{29, "entry \"A\": screen payload of 8001 bytes is over 8000"}}},
      {"screen payload cut by the end of the file",
       indexFirst(RawRecord(0, screen), 12),
       {{30, "index corrupt: index mark 0x0012, not 0x55BB"},
        {22, "entry \"A\": record at 30, not where the previous one ends (22)"},
        {30, "entry \"A\": record of 18 bytes runs into the index at 22"},
        {37, "entry \"A\": screen payload cut short by the end of the file"}}},
      {"screen head of 3 bytes",
       LibraryOf({{"A", RawRecord(0, {1, 1, 2})}}),
       {{29, "entry \"A\": screen head cut short"}}},
      {"screen head without its colour table",
       LibraryOf({{"A", screenWith(4, 1)}}),
       {{29, "entry \"A\": screen head cut short"}}},
      {"screen of 255 x 10 cells",
       LibraryOf({{"A", RawRecord(0, {1, 1, 255, 10, 0})}}),
       {{29, "entry \"A\": screen of 255 x 10 cells is over 2452"}}},
      {"character block of 1 byte for 2 cells",
       LibraryOf({{"A", screenWith(6, 1)}}),
       {{34, "entry \"A\": character block does not expand to 2 cells"}}},
      {"character block of 2 bytes for 1 cell",
       LibraryOf({{"A", screenWith(2, 1)}}),
       {{34, "entry \"A\": character block does not expand to 1 cells"}}},
      {"bytes after the header of an empty library",
       Cat(LibraryBuilder().Build(), {1, 2, 3}),
       {{22, "3 byte(s) after the header of a library without entries"}}},
      {"500 entries", screens(500), {}},
      {"501 entries", screens(501), {{22 + 501 * 22, "501 entries, more than 500"}}},
      {"a name of 40 bytes", LibraryOf({{std::string(40, 'N'), RawRecord(0, screen)}}), {}},
      {"a name of 41 bytes",
       LibraryOf({{std::string(41, 'N'), RawRecord(0, screen)}}),
       {{44, "index entry with a name of 41 bytes (1 to 40 are allowed)"}}},
      {"a name of 0 bytes",
       LibraryOf({{"", RawRecord(0, screen)}}),
       {{44, "index entry with a name of 0 bytes (1 to 40 are allowed)"}}},
      {"a byte between the last record and the index",
       gapBeforeIndex,
       {{18, "index at 45, not where the last record ends (44)"}}},
      {"bytes before an index without entries",
       Cat(Cat(Text("Tessaline Library"), {0x1A, 30, 0, 0, 0}), Bytes(8, 0xEE)),
       {{18, "index at 30, not where the last record ends (22)"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<LibraryFault> faults = CheckLibrary(c.file);
    ASSERT_EQ(faults.size(), c.faults.size()) << (faults.empty() ? "" : faults[0].what);
    for (size_t i = 0; i < faults.size(); ++i) {
      EXPECT_EQ(faults[i].offset, c.faults[i].offset) << faults[i].what;
      EXPECT_EQ(faults[i].what, c.faults[i].what);
    }
  }
}

TEST(LibraryFormatTest, EmptyLibrariesAreWhole) {
  Bytes empty = LibraryBuilder().Build();
  EXPECT_TRUE(CheckLibrary(empty).empty());
  // An index offset at the end of the file: an index without entries.
  Bytes atEnd = empty;
  testing::PutLe32(atEnd, 18, 22);
  LibraryWalk walk = WalkLibrary(atEnd);
  EXPECT_TRUE(walk.faults.empty());
  EXPECT_TRUE(walk.entries.empty());
}

}  // namespace
}  // namespace vocamire
