#include "clients/horalog/horalog_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/temp_dir.h"
#include "library/library_builder.h"
#include "platform/headless_machine.h"
#include "platform/host/host_dos_file_system.h"

namespace vocamire::horalog {
namespace {

// Drive C: at a test's folder, and no other drive.
DriveMap DriveAt(const std::filesystem::path& folder) {
  DriveMap drives;
  drives.roots['C' - 'A'] = folder.string();
  return drives;
}

const char* const kWords[] = {"Time",     "One",      "Two",      "Three",   "Four",    "Five",
                              "Six",      "Seven",    "Eight",    "Nine",    "Ten",     "Eleven",
                              "Twelve",   "Thirteen", "Fourteen", "Fifteen", "Sixteen", "Seventeen",
                              "Eighteen", "Nineteen", "Twenty",   "Thirty",  "Forty",   "Fifty",
                              "Oh",       "AM",       "PM"};

// Each word a recording of its own: a length and a byte pattern no other word has.
std::vector<uint8_t> Recording(size_t index) {
  std::vector<uint8_t> bytes(20 + index * 3);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(index * 9 + i * 31 + 1);
  return bytes;
}

std::vector<uint8_t> LevelsOf(const std::vector<std::string>& words) {
  std::vector<uint8_t> levels;
  for (const std::string& word : words) {
    for (size_t w = 0; w < std::size(kWords); ++w) {
      if (word != kWords[w]) continue;
      for (uint8_t byte : Recording(w)) {
        for (int bit = 7; bit >= 0; --bit) levels.push_back((byte >> bit) & 1);
      }
    }
  }
  return levels;
}

std::vector<std::string> Split(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

class HoralogProgramTest : public ::testing::Test {
 protected:
  // Writes BIN\Horalog.slb holding every word but the ones left out.
  void WriteLibrary(const std::string& leftOut = "") {
    LibraryBuilder builder;
    for (size_t w = 0; w < std::size(kWords); ++w) {
      if (kWords[w] == leftOut) continue;
      Status status = 0;
      builder.AddSound(kWords[w], Recording(w), status);
      ASSERT_EQ(status, 0);
    }
    std::vector<uint8_t> bytes = builder.Build();
    dir.Write("BIN/Horalog.slb", std::string(bytes.begin(), bytes.end()));
  }

  // Runs the clock at a time of day; returns the exit code.
  int RunAt(TimeOfDay time) {
    HeadlessMachine::Options options;
    options.startTime = time;
    options.files = std::make_unique<HostDosFileSystem>(DriveAt(dir.path()));
    machine = std::make_unique<HeadlessMachine>(std::move(options));
    printed.clear();
    HoralogProgram program(*machine, [this](std::string_view text) { printed += text; });
    const int exitCode = program.Run("C:\\BIN\\HORALOG");
    failure = program.failure();
    return exitCode;
  }

  testing::TempDir dir;
  std::unique_ptr<HeadlessMachine> machine;
  std::string printed;
  std::string failure;  // the line for standard error
};

TEST_F(HoralogProgramTest, SaysTheTimeWordByWord) {
  WriteLibrary();
  struct Case {
    TimeOfDay time;
    const char* title;
    const char* words;
  };
  const Case cases[] = {
      {{0, 0, 0}, "Horalog! - 00:00:00\r\n", "Time Twelve AM"},
      {{9, 5, 30}, "Horalog! - 09:05:30\r\n", "Time Nine Oh Five AM"},
      {{12, 15, 0}, "Horalog! - 12:15:00\r\n", "Time Twelve Fifteen PM"},
      {{13, 40, 0}, "Horalog! - 13:40:00\r\n", "Time One Forty PM"},
      {{23, 59, 59}, "Horalog! - 23:59:59\r\n", "Time Eleven Fifty Nine PM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    EXPECT_EQ(RunAt(c.time), 0);
    EXPECT_EQ(printed, c.title);
    // Each word plays exactly its own bytes, one after another.
    EXPECT_EQ(machine->levels(), LevelsOf(Split(c.words)));
  }
}

TEST_F(HoralogProgramTest, SpeaksFromALibraryNobodyMayWrite) {
  // An installed, read-only library serves every user (root too, as nobody may write it).
  WriteLibrary();
  std::filesystem::permissions(dir.path() / "BIN" / "Horalog.slb",
                               std::filesystem::perms::owner_read |
                                   std::filesystem::perms::group_read |
                                   std::filesystem::perms::others_read);
  EXPECT_EQ(RunAt({13, 40, 0}), 0);
  EXPECT_EQ(printed, "Horalog! - 13:40:00\r\n");
  EXPECT_EQ(machine->levels(), LevelsOf(Split("Time One Forty PM")));
}

TEST_F(HoralogProgramTest, MissingLibraryIsReportedAndNothingIsSaid) {
  dir.Write("BIN/HORALOG", "");  // the program is there, its library is not
  EXPECT_EQ(RunAt({10, 20, 0}), 1);
  EXPECT_EQ(printed,
            "Error -1    opening library!  Horalog.slb must be in same directory as .exe.");
  // Named as the host has them, a folder that is not there as the program wrote it.
  EXPECT_EQ(failure, "Horalog.slb not found; looked for " +
                         (dir.path() / "BIN/Horalog.slb").string() + ", or " +
                         (dir.path() / "SHARE/VOCAMIRE/Horalog.slb").string());
  EXPECT_TRUE(machine->levels().empty());
}

// A file that is there but no library is named as such, not as missing.
TEST_F(HoralogProgramTest, ALibraryThatIsNoneIsNamedWithItsReason) {
  dir.Write("BIN/Horalog.slb", std::string(100, 'x'));
  EXPECT_EQ(RunAt({10, 20, 0}), 1);
  EXPECT_EQ(printed,
            "Error -1    opening library!  Horalog.slb must be in same directory as .exe.");
  EXPECT_EQ(failure, (dir.path() / "BIN/Horalog.slb").string() + ": not a library (status -1)");
  EXPECT_TRUE(machine->levels().empty());
}

TEST_F(HoralogProgramTest, MissingWordEndsTheSpeechWithItsStatus) {
  WriteLibrary("Fifty");
  EXPECT_EQ(RunAt({23, 59, 0}), 1);
  EXPECT_EQ(printed, "Horalog! - 23:59:00\r\nError -3    opening library.");
  EXPECT_EQ(failure, "C:\\BIN\\Horalog.slb: sound \"Fifty\": no entry of that name (status -3)");
  EXPECT_EQ(machine->levels(), LevelsOf({"Time", "Eleven"}));
}

TEST_F(HoralogProgramTest, KeysTypedWhileItSpeaksStayInTheBuffer) {
  WriteLibrary();
  HeadlessMachine::Options options;
  options.startTime = {20, 21, 0};
  options.files = std::make_unique<HostDosFileSystem>(DriveAt(dir.path()));
  HeadlessMachine local(std::move(options));
  local.PressKeyAt(1'000'000, 0x1E, 'a');
  HoralogProgram program(local, [](std::string_view) {});
  EXPECT_EQ(program.Run("C:\\BIN\\HORALOG"), 0);
  EXPECT_EQ(local.levels(), LevelsOf({"Time", "Eight", "Twenty", "One", "PM"}));
  ASSERT_TRUE(local.keyboard().HasKey());
  EXPECT_EQ(local.keyboard().ReadKey().charCode, 'a');
}

}  // namespace
}  // namespace vocamire::horalog
