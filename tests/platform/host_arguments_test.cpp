#include "platform/host_arguments.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fakes/temp_dir.h"

namespace vocamire {
namespace {

void NoHelp() {}

struct ReadCase {
  std::vector<std::string> args;
  bool screen;
  std::optional<int> exit;
  std::string own;  // what the program's own callback was handed, in order
};

class ReadProgramArgumentsTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadProgramArgumentsTest, AnswersOrTakesEachArgument) {
  const ReadCase& c = GetParam();
  unsetenv("VOCAMIRE_AUDIO");
  std::vector<char*> argv{const_cast<char*>("prog")};
  for (const std::string& arg : c.args) argv.push_back(const_cast<char*>(arg.c_str()));
  std::string own;
  ProgramCommandLine program{"prog", "Usage: prog\n", &NoHelp, c.screen,
                             [&own](std::string_view arg) {
                               if (arg.starts_with("--")) return false;
                               own += std::string(arg) + ";";
                               return true;
                             }};
  ProgramArguments arguments;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const std::optional<int> exit =
      ReadProgramArguments(static_cast<int>(argv.size()), argv.data(), program, arguments);
  ::testing::internal::GetCapturedStdout();
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(exit, c.exit);
  EXPECT_EQ(own, c.own);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadProgramArgumentsTest,
    ::testing::Values(
        ReadCase{{}, false, std::nullopt, ""},
        ReadCase{{"A.VMR", "--volume=50", "B"}, false, std::nullopt, "A.VMR;B;"},
        ReadCase{{"--help", "--bogus"}, false, 0, ""},  // help answers before a later error
        ReadCase{{"--version"}, true, 0, ""}, ReadCase{{"--bogus"}, false, 2, ""},
        ReadCase{{"--volume=200"}, false, 2, ""},
        ReadCase{{"--window", "--adapter=cga"}, true, std::nullopt, ""},
        // A program without a screen refuses the screen's options.
        ReadCase{{"--window"}, false, 2, ""}, ReadCase{{"--adapter=tandy"}, true, 2, ""}));

TEST(ReadProgramArgumentsTest, TheScreenOptionsArriveParsed) {
  unsetenv("VOCAMIRE_AUDIO");
  char* argv[] = {const_cast<char*>("prog"), const_cast<char*>("--adapter=hercules-nodriver"),
                  const_cast<char*>("--screenshot=s.png"), const_cast<char*>("--audio=none")};
  ProgramArguments arguments;
  const ProgramCommandLine program{"prog", "", &NoHelp, true, {}};
  EXPECT_EQ(ReadProgramArguments(4, argv, program, arguments), std::nullopt);
  EXPECT_EQ(arguments.screen.adapter, EmulatedAdapter::kHercules);
  EXPECT_FALSE(arguments.screen.herculesDriver);
  EXPECT_EQ(arguments.screen.screenshotPath, "s.png");
  EXPECT_EQ(arguments.audio.backend, AudioOptions::Backend::kNone);
}

// A screenshot that could never be written is refused with the option, naming the folder, and
// not first when Print Screen is pressed.
TEST(TakeScreenArgumentTest, RefusesAScreenshotItCouldNotWrite) {
  testing::TempDir dir;
  const std::string root = dir.path().string();
  dir.Write("file", "x");
  dir.Write("locked/keep", "x");
  std::filesystem::create_directory_symlink(root, root + "/link");
  ASSERT_EQ(chmod((root + "/locked").c_str(), 0500), 0);
  struct Case {
    std::string path;
    std::string error;  // empty: taken
    bool skipAsRoot = false;
  };
  const Case cases[] = {
      {root + "/shot.png", ""},
      {root + "/missing/shot.png", "--screenshot: no folder " + root + "/missing"},
      {root + "/file/shot.png", "--screenshot: " + root + "/file is not a folder"},
      {root + "/locked/shot.png", "--screenshot: cannot write into " + root + "/locked", true},
      {root + "/locked", "--screenshot: " + root + "/locked is a folder"},
      // Written through a link, the file goes where the link leads: the folder is still there.
      {root + "/link/shot.png", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    if (c.skipAsRoot && geteuid() == 0) continue;  // root writes into any folder
    ScreenArguments screen;
    std::string error;
    const HostArgument taken = TakeScreenArgument("--screenshot=" + c.path, screen, error);
    EXPECT_EQ(taken, c.error.empty() ? HostArgument::kTaken : HostArgument::kInvalid);
    EXPECT_EQ(error, c.error);
  }
  chmod((root + "/locked").c_str(), 0700);
}

// A bare file name goes into the working folder, which is then the one that must take it.
TEST(TakeScreenArgumentTest, ABareNameIsCheckedInTheWorkingFolder) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  testing::TempDir dir;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  ASSERT_EQ(chmod(".", 0500), 0);
  ScreenArguments screen;
  std::string error;
  const HostArgument taken = TakeScreenArgument("--screenshot=shot.png", screen, error);
  chmod(".", 0700);
  std::filesystem::current_path(before);
  EXPECT_EQ(taken, HostArgument::kInvalid);
  EXPECT_EQ(error, "--screenshot: cannot write into the current folder");
}

}  // namespace
}  // namespace vocamire
