#include "platform/host_arguments.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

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
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const std::optional<int> exit =
      ReadProgramArguments(static_cast<int>(argv.size()), argv.data(), program, arguments);
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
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

}  // namespace
}  // namespace vocamire
