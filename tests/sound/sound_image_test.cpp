#include "sound/sound_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fakes/failing_file_system.h"
#include "fakes/memory_file_system.h"
#include "fakes/temp_dir.h"
#include "platform/host/disk_full.h"
#include "platform/host/host_dos_file_system.h"

namespace vocamire {
namespace {

class SoundFileTest : public ::testing::Test {
 protected:
  SoundFileTest() {
    DriveMap drives;
    drives.roots['C' - 'A'] = dir.path().string();
    drives.roots['D' - 'A'] = "/dev";
    files = std::make_unique<HostDosFileSystem>(drives);
  }

  std::string Contents(const std::string& name) const {
    std::ifstream in(dir.path() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  testing::TempDir dir;
  std::unique_ptr<HostDosFileSystem> files;
  std::vector<uint8_t> area = std::vector<uint8_t>(65536, 0xEE);
};

TEST_F(SoundFileTest, LoadsAtMost65535Bytes) {
  struct Case {
    size_t fileBytes;
    uint16_t expectedLength;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {4000, 4000}, {65535, 65535}, {70000, 65535}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fileBytes) + " bytes");
    std::string data(c.fileBytes, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    dir.Write("SOUND.VMR", data);
    area.assign(area.size(), 0xEE);
    uint16_t length = 1234;
    Status status = -99;
    LoadSoundFile(*files, "C:\\SOUND.VMR", length, area, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(length, c.expectedLength);
    EXPECT_TRUE(std::equal(area.begin(), area.begin() + length,
                           reinterpret_cast<const uint8_t*>(data.data())));
    // Nothing beyond the 65535 bytes read is touched.
    EXPECT_EQ(area[65535], 0xEE);
  }
}

TEST_F(SoundFileTest, FailuresGiveTheirStatusAndLeaveLengthAlone) {
  struct Case {
    const char* name;
    Status expected;
  };
  const Case cases[] = {
      {"C:\\MISSING.VMR", 258}, {"C:\\NODIR\\SOUND.VMR", 259}, {"Q:\\X.VMR", 271}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint16_t length = 77;
    Status status = 0;
    LoadSoundFile(*files, c.name, length, area, status);
    EXPECT_EQ(status, c.expected);
    EXPECT_EQ(length, 77);
  }
}

// The file layer hands over what it read before a failure and reports the failure at the next
// read: either way the load fails, and the area and the length are as they were.
TEST(SoundFileLoadTest, AReadThatFailsPartWayLoadsNothing) {
  struct Case {
    const char* name;
    int failCall;  // 1 the open, 2 the read, 3 the read after a short one
    bool loaded;
  };
  const Case cases[] = {
      {"the whole file read", 0, true},
      {"the read fails", 2, false},
      {"the failure told at the next read", 3, false},
  };
  const std::vector<uint8_t> sound(4000, 0x5A);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::MemoryFileSystem memory;
    memory.Put("C:\\SOUND.VMR", sound);
    testing::FailingFileSystem files(memory);
    files.failCall = c.failCall;
    std::vector<uint8_t> area(65536, 0xEE);
    uint16_t length = 77;
    Status status = kStatusOk;
    LoadSoundFile(files, "C:\\SOUND.VMR", length, area, status);
    EXPECT_EQ(status, c.loaded ? kStatusOk : StatusFromDosError(files.failError));
    EXPECT_EQ(length, c.loaded ? 4000 : 77);
    EXPECT_EQ(area[0], c.loaded ? 0x5A : 0xEE);
    EXPECT_EQ(area[4000], 0xEE);
    EXPECT_EQ(memory.openHandles(), 0u);
  }
}

TEST_F(SoundFileTest, ReadOnlyFileIsRefusedForLoadingButCanBeRead) {
  std::filesystem::path path = dir.Write("LOCKED.VMR", "abc");
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  uint16_t length = 5;
  Status status = 0;
  LoadSoundFile(*files, "C:\\LOCKED.VMR", length, area, status);
  EXPECT_EQ(status, 261);
  EXPECT_EQ(length, 5);
  ReadSoundFile(*files, "C:\\LOCKED.VMR", length, area, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(length, 3);
}

TEST_F(SoundFileTest, SaveWritesExactlyLengthBytesAndLoadsBack) {
  dir.Write("OUT.VMR", std::string(5000, 'x'));
  for (size_t i = 0; i < area.size(); ++i) area[i] = static_cast<uint8_t>(i ^ (i >> 8));
  for (uint16_t wanted : {uint16_t{0}, uint16_t{1}, uint16_t{1000}, uint16_t{65535}}) {
    SCOPED_TRACE(wanted);
    uint16_t length = wanted;
    Status status = -99;
    SaveSoundFile(*files, "C:\\OUT.VMR", length, area, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(length, wanted);
    EXPECT_EQ(Contents("OUT.VMR").size(), wanted);

    std::vector<uint8_t> back(65536, 0);
    uint16_t loaded = 9;
    LoadSoundFile(*files, "C:\\OUT.VMR", loaded, back, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(loaded, wanted);
    EXPECT_TRUE(std::equal(back.begin(), back.begin() + loaded, area.begin()));
  }
}

TEST_F(SoundFileTest, SaveIntoAMissingFolderFailsWithoutWriting) {
  uint16_t length = 10;
  Status status = 0;
  SaveSoundFile(*files, "C:\\NODIR\\OUT.VMR", length, area, status);
  EXPECT_EQ(status, 259);
  EXPECT_EQ(length, 10);
}

TEST_F(SoundFileTest, FullDiskGivesAShortCountAndNoErrorAndKeepsTheOldFile) {
  dir.Write("OUT.VMR", std::string(30, 'x'));
  uint16_t length = 100;
  Status status = -99;
  {
    testing::DiskFull full(64);
    SaveSoundFile(*files, "C:\\OUT.VMR", length, area, status);
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(length, 64);
  // A sound file has no header: a cut one would pass for whole. The old one stays instead.
  EXPECT_EQ(Contents("OUT.VMR"), std::string(30, 'x'));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(SoundFileTest, SaveRefusesWhatItMustNotReplace) {
  namespace fs = std::filesystem;
  fs::permissions(dir.Write("LOCKED.VMR", "keep"), fs::perms::owner_read);
  dir.Write("LINKED.VMR", "keep");
  fs::create_hard_link(dir.path() / "LINKED.VMR", dir.path() / "OTHER.VMR");
  fs::create_directory(dir.path() / "FOLDER.VMR");
  struct Case {
    const char* name;
    Status expected;
  };
  const Case cases[] = {
      {"C:\\LOCKED.VMR", 261},  // read-only, for root too
      {"C:\\LINKED.VMR", 306},  // a new file would split it from its other name
      {"C:\\FOLDER.VMR", 261},
      {"D:\\null", 261},  // a device is no sound file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint16_t length = 10;
    Status status = 0;
    SaveSoundFile(*files, c.name, length, area, status);
    EXPECT_EQ(status, c.expected);
    EXPECT_EQ(length, 10);
  }
  EXPECT_EQ(Contents("LOCKED.VMR"), "keep");
  EXPECT_EQ(Contents("LINKED.VMR"), "keep");
  EXPECT_EQ(fs::hard_link_count(dir.path() / "LINKED.VMR"), 2u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 4);
}

TEST_F(SoundFileTest, SaveThroughALinkRewritesItsTargetWithItsMode) {
  namespace fs = std::filesystem;
  const fs::path target = dir.Write("TAKES/REAL.VMR", "old");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("TAKES/REAL.VMR", dir.path() / "LINK.VMR");
  uint16_t length = 5;
  Status status = -99;
  SaveSoundFile(*files, "C:\\LINK.VMR", length, area, status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(fs::is_symlink(dir.path() / "LINK.VMR"));
  EXPECT_EQ(Contents("TAKES/REAL.VMR"), std::string(area.begin(), area.begin() + 5));
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(ClearSoundAreaTest, ClearsWholeWordsOnly) {
  struct Case {
    uint32_t offset;
    uint32_t count;
    uint32_t firstCleared;
    uint32_t cleared;
  };
  const Case cases[] = {{0, 0, 0, 0},   {0, 1, 0, 0},         {0, 7, 0, 6},
                        {16, 2, 16, 2}, {0, 65535, 0, 65534}, {3, 5, 3, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE("offset " + std::to_string(c.offset) + " count " + std::to_string(c.count));
    std::vector<uint8_t> area(65536, 0xFF);
    ClearSoundArea(area, c.offset, c.count);
    for (uint32_t i = 0; i < area.size(); ++i) {
      bool inside = i >= c.firstCleared && i < c.firstCleared + c.cleared;
      ASSERT_EQ(area[i], inside ? 0 : 0xFF) << "byte " << i;
    }
  }
}

}  // namespace
}  // namespace vocamire
