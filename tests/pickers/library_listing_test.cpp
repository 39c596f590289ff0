#include "pickers/library_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/memory_file_system.h"
#include "library/library_test_files.h"

namespace vocamire {
namespace {

using testing::Bytes;
using testing::MemoryFileSystem;

constexpr const char* kPath = "C:\\WORDS.SLB";

// A library whose index entries are written by hand: a sound record at 22, then the index.
Bytes HandMadeIndex(const Bytes& indexEntries, uint32_t indexOffsetShift = 0) {
  const Bytes record = testing::SoundRecord(testing::Sound(100, 1));
  const auto header = MakeLibraryHeader(0);
  Bytes file(header.begin(), header.end());
  file.insert(file.end(), record.begin(), record.end());
  testing::PutLe32(file, library_format::kIndexOffsetAt,
                   static_cast<uint32_t>(file.size()) + indexOffsetShift);
  file.insert(file.end(), indexEntries.begin(), indexEntries.end());
  return file;
}

Bytes IndexEntry(std::string_view name, uint32_t recordOffset) {
  Bytes entry;
  AppendLe16(entry, library_format::kIndexMark);
  entry.push_back(static_cast<uint8_t>(name.size()));
  entry.insert(entry.end(), name.begin(), name.end());
  AppendLe32(entry, recordOffset);
  return entry;
}

struct Listing {
  std::vector<std::string> names = {"before"};
  Status status = -99;
};

Listing List(MemoryFileSystem& files, size_t capacity = 1000) {
  Listing listing;
  ListSoundEntries(files, kPath, listing.names, capacity, listing.status);
  EXPECT_EQ(files.openHandles(), 0u);  // closed on every way out
  return listing;
}

TEST(ListSoundEntriesTest, ListsTheSoundEntriesInIndexOrderAndLeavesScreensOut) {
  MemoryFileSystem files;
  files.Put(kPath, testing::ThreeEntryLibrary());  // hello, World (sounds), TITLE (a screen)
  Listing listing = List(files);
  EXPECT_EQ(listing.status, 0);
  EXPECT_EQ(listing.names, (std::vector<std::string>{"HELLO", "WORLD"}));
  listing = List(files, 1);
  EXPECT_EQ(listing.names, (std::vector<std::string>{"HELLO"}));
}

TEST(ListSoundEntriesTest, ReadsTheFileAsItIsFoundEntryByEntry) {
  struct Case {
    const char* name;
    Bytes file;
    Status status;
    std::vector<std::string> names;
  };
  const auto newHeader = MakeLibraryHeader(0);
  const Bytes header(newHeader.begin(), newHeader.end());
  const Bytes twoEntries = testing::Cat(IndexEntry("wind", 22), IndexEntry("Rain\xE9", 22));
  const Case cases[] = {
      {"a new library, 22 bytes", header, 0, {}},
      {"names upper-cased, a to z only", HandMadeIndex(twoEntries), 0, {"WIND", "RAIN\xE9"}},
      {"an index offset at the end of the file", HandMadeIndex({}), 0, {}},
      {"a record beyond the end is no sound",
       HandMadeIndex(testing::Cat(IndexEntry("GONE", 5000), IndexEntry("HERE", 22))),
       0,
       {"HERE"}},
      {"an empty name",
       HandMadeIndex(testing::Cat(IndexEntry("", 22), IndexEntry("A", 22))),
       0,
       {"A"}},
      {"not the mark",
       testing::Text(std::string("Tessaline Librarx\x1A\0\0\0\0", 22)),
       -1,
       {"before"}},
      {"no end-of-text mark",
       testing::Text(std::string("Tessaline Library \0\0\0\0", 22)),
       -1,
       {"before"}},
      {"a header cut short", Bytes(header.begin(), header.begin() + 20), -1, {"before"}},
      {"an empty file", {}, -1, {"before"}},
      {"an index entry without its mark",
       HandMadeIndex(testing::Cat(IndexEntry("A", 22), Bytes{0xBB, 0x56, 1, 'B', 22, 0, 0, 0})),
       -2,
       {"before"}},
      {"an index entry cut inside its name",
       HandMadeIndex(Bytes{0xBB, 0x55, 5, 'A', 'B'}),
       -2,
       {"before"}},
      {"an index entry cut inside its offset",
       HandMadeIndex(Bytes{0xBB, 0x55, 1, 'A', 22, 0}),
       -2,
       {"before"}},
      {"one byte of an index entry", HandMadeIndex(Bytes{0xBB}), -2, {"before"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem files;
    files.Put(kPath, c.file);
    const Listing listing = List(files);
    EXPECT_EQ(listing.status, c.status);
    EXPECT_EQ(listing.names, c.names);
  }
}

TEST(ListSoundEntriesTest, FileErrorsAreTheStatus) {
  struct Case {
    const char* name;
    int MemoryFileSystem::*fault;
    int error;
    Status status;
  };
  const Case cases[] = {
      {"a missing file", nullptr, 0, 258},
      {"an open refused", &MemoryFileSystem::openError, 5, 261},
      {"a read that fails", &MemoryFileSystem::readError, 83, 339},
      {"a close that fails", &MemoryFileSystem::closeError, 6, 262},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem files;
    if (c.fault != nullptr) {
      files.Put(kPath, testing::ThreeEntryLibrary());
      files.*c.fault = c.error;
    }
    Listing listing;
    ListSoundEntries(files, kPath, listing.names, 1000, listing.status);
    EXPECT_EQ(listing.status, c.status);
    EXPECT_EQ(listing.names, (std::vector<std::string>{"before"}));
  }
}

}  // namespace
}  // namespace vocamire
