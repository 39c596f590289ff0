// The built horalog, run as a user would run it, beside its packed library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fakes/run_command.h"
#include "fakes/temp_dir.h"
#include "fakes/test_files.h"

namespace vocamire {
namespace {

using testing::ProgramPath;
using testing::ReadFile;
using testing::RunCommand;
using testing::ShellQuote;

std::string Recording(const std::string& word) {
  return ReadFile(std::filesystem::path(VOCAMIRE_SOURCE_DIR) / "content/speech/horalog" /
                  (word + ".VMR"));
}

TEST(HoralogCommandTest, HelpVersionAndUsage) {
  const std::string horalog = ShellQuote(ProgramPath("horalog"));
  auto help = RunCommand(horalog + " --help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Horalog.slb"), std::string::npos);
  auto version = RunCommand(horalog + " --version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("horalog ", 0), 0u);
  auto wrong = RunCommand(horalog + " --loud");
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_NE(wrong.err.find("unknown argument --loud"), std::string::npos);
}

// A title line that could not be written is a failure, said on standard error.
TEST(HoralogCommandTest, OutputThatCannotBeWrittenIsAFailure) {
  auto result = RunCommand(ShellQuote(ProgramPath("horalog")) + " --audio=none >/dev/full");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "horalog: cannot write to standard output\n");
}

// Under a fixed time of day, the clock plays exactly its four words' recordings in order.
TEST(HoralogCommandTest, SpeaksTheTimeOfDayFromItsOwnFolder) {
  if (std::system("command -v faketime >/dev/null 2>&1") != 0) GTEST_SKIP() << "no faketime";
  testing::TempDir dir;
  const std::string wav = (dir.path() / "said.wav").string();
  // Run from another folder: the library is found beside the program, not here.
  // faketime preloads itself ahead of everything, which a sanitizer build must be told to allow.
  auto result =
      RunCommand("cd " + ShellQuote(dir.path().string()) +
                 " && ASAN_OPTIONS=verify_asan_link_order=0 faketime '2026-03-01 13:40:00' " +
                 ShellQuote(ProgramPath("horalog")) + " --audio=wav:" + ShellQuote(wav));
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(result.out.rfind("Horalog! - 13:40:0", 0), 0u) << result.out;
  EXPECT_EQ(result.out.substr(result.out.size() - 2), "\r\n");

  // The same words, rendered in one piece by the tool, sound the same.
  std::string words;
  for (const char* word : {"Time", "One", "Forty", "PM"}) words += Recording(word);
  ASSERT_FALSE(words.empty());
  auto joined = dir.Write("JOINED.VMR", words);
  const std::string expectedWav = (dir.path() / "expected.wav").string();
  ASSERT_EQ(RunCommand(ShellQuote(ProgramPath("vocamire")) + " export " +
                       ShellQuote(joined.string()) + " " + ShellQuote(expectedWav))
                .exitCode,
            0);
  std::vector<int16_t> said = testing::ParseWav(ReadFile(wav)).samples;
  std::vector<int16_t> expected = testing::ParseWav(ReadFile(expectedWav)).samples;
  ASSERT_EQ(said.size(), expected.size());
  double difference = 0;
  double energy = 0;
  for (size_t i = 0; i < said.size(); ++i) {
    difference += std::pow(said[i] - expected[i], 2.0);
    energy += std::pow(static_cast<double>(expected[i]), 2.0);
  }
  EXPECT_LT(difference, energy * 1e-3);
}

TEST(HoralogCommandTest, WithoutItsLibraryItSaysWhereTheLibraryMustBe) {
  testing::TempDir dir;
  std::filesystem::copy_file(ProgramPath("horalog"), dir.path() / "horalog");
  std::filesystem::permissions(dir.path() / "horalog", std::filesystem::perms::owner_all);
  auto result = RunCommand(ShellQuote((dir.path() / "horalog").string()) + " --audio=none");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out,
            "Error -1    opening library!  Horalog.slb must be in same directory as .exe.");
  EXPECT_EQ(result.err.rfind("\nhoralog: Horalog.slb not found; looked for ", 0), 0u) << result.err;
}

}  // namespace
}  // namespace vocamire
