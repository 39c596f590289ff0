#include "shell/app_config.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/memory_file_system.h"
#include "platform/dos_file_system.h"

namespace vocamire {
namespace {

using testing::MemoryFileSystem;

constexpr const char* kPath = "C:\\BIN\\PARLORA.CFG";

MemoryFileSystem::Bytes Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(AppConfigTest, WritesTheFiveLinesByteForByteAndReadsThemBack) {
  AppConfig config = DefaultConfig("C:\\TOOLS");
  EXPECT_EQ(config.soundDir, "C:\\TOOLS\\");
  config.port = 2;
  config.countdown = 12;
  config.useGraphics = -1;
  EXPECT_EQ(FormatConfig(config), " 2 \r\n 12 \r\nC:\\TOOLS\\*.VMR\r\nC:\\TOOLS\\.SLB\r\n-1 \r\n");
  MemoryFileSystem files;
  ASSERT_EQ(WriteConfig(files, kPath, config), 0);
  ASSERT_NE(files.Get(kPath), nullptr);
  EXPECT_EQ(*files.Get(kPath), Bytes(FormatConfig(config)));
  AppConfig read = DefaultConfig("D:\\");
  EXPECT_EQ(ReadConfig(files, kPath, read), 0);
  EXPECT_EQ(FormatConfig(read), FormatConfig(config));
}

TEST(AppConfigTest, ReadsWhatTheFileHoldsAndKeepsTheRest) {
  struct Case {
    const char* name;
    const char* file;
    int port, countdown;
    const char* soundDir;
    const char* soundSpec;
    const char* libraryDir;
    const char* libraryExt;
    int useGraphics;
  };
  const Case cases[] = {
      {"two lines", " 3 \r\n 9 \r\n", 3, 9, "C:\\DEF\\", "*.VMR", "C:\\DEF\\", ".SLB", 0},
      {"countdown 0 becomes 1", " 1 \r\n 0 \r\n", 1, 1, "C:\\DEF\\", "*.VMR", "C:\\DEF\\", ".SLB",
       0},
      {"negative countdown", " 1 \r\n-4 \r\n", 1, 1, "C:\\DEF\\", "*.VMR", "C:\\DEF\\", ".SLB", 0},
      {"port outside 1 to 4", " 7 \r\n 5 \r\n", 1, 5, "C:\\DEF\\", "*.VMR", "C:\\DEF\\", ".SLB", 0},
      {"no backslash, a colon", " 1 \r\n 5 \r\nA:*.VOC\r\nB:.LIB\r\n-1 \r\n", 1, 5, "A:", "*.VOC",
       "B:", ".LIB", -1},
      {"neither", " 1 \r\n 5 \r\n*.VMR\r\n.SLB\r\n 0 \r\n", 1, 5, "", "*.VMR", "", ".SLB", 0},
      {"LF only and blanks", "  4\n 30\n  C:\\S\\*.X\nC:\\L\\.Y\n0\n", 4, 30, "C:\\S\\", "*.X",
       "C:\\L\\", ".Y", 0},
      {"a comma ends an item", " 2 , 8 \r\n", 2, 8, "C:\\DEF\\", "*.VMR", "C:\\DEF\\", ".SLB", 0},
      {"quotes keep commas", " 1 \r\n 5 \r\n\"C:\\A,B\\*.VMR\"\r\n", 1, 5, "C:\\A,B\\", "*.VMR",
       "C:\\DEF\\", ".SLB", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem files;
    files.Put(kPath, Bytes(c.file));
    AppConfig config = DefaultConfig("C:\\DEF\\");
    EXPECT_EQ(ReadConfig(files, kPath, config), 0);
    EXPECT_EQ(config.port, c.port);
    EXPECT_EQ(config.countdown, c.countdown);
    EXPECT_EQ(config.soundDir, c.soundDir);
    EXPECT_EQ(config.soundSpec, c.soundSpec);
    EXPECT_EQ(config.libraryDir, c.libraryDir);
    EXPECT_EQ(config.libraryExt, c.libraryExt);
    EXPECT_EQ(config.useGraphics, c.useGraphics);
  }
}

TEST(AppConfigTest, NoFileIsAllDefaultsAndNoError) {
  MemoryFileSystem files;
  AppConfig config = DefaultConfig("C:\\X\\");
  EXPECT_EQ(ReadConfig(files, kPath, config), 0);
  EXPECT_EQ(FormatConfig(config), FormatConfig(DefaultConfig("C:\\X\\")));
}

TEST(AppConfigTest, FailuresReportTheFileLayersError) {
  MemoryFileSystem files;
  files.Put(kPath, Bytes(" 2 \r\n"));
  files.readError = dos_error::kFailedAfterDeviceError;
  AppConfig config = DefaultConfig("C:\\X\\");
  EXPECT_EQ(ReadConfig(files, kPath, config), dos_error::kFailedAfterDeviceError);
  files.readError = 0;
  files.diskRoomBytes = 10;
  const auto before = *files.Get(kPath);
  EXPECT_EQ(WriteConfig(files, kPath, config), dos_error::kDiskFull);
  EXPECT_EQ(*files.Get(kPath), before);  // the old file stays whole
}

}  // namespace
}  // namespace vocamire
