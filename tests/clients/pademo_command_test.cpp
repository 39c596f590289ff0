// The built demos, run as a user runs them: from the folder that holds their libraries, in a
// real terminal (tmux) where they need one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "clients/pademo1/pademo1_program.h"
#include "fakes/run_command.h"
#include "fakes/temp_dir.h"
#include "fakes/tmux_shell.h"
#include "library/library_builder.h"

namespace vocamire {
namespace {

using testing::ProgramPath;
using testing::RunCommand;
using testing::ShellQuote;

std::string BinFolder() {
  return std::filesystem::path(ProgramPath("pademo2")).parent_path().string();
}

TEST(PademoCommandTest, HelpVersionAndUsage) {
  for (const char* name : {"pademo1", "pademo2"}) {
    SCOPED_TRACE(name);
    const std::string program = ShellQuote(ProgramPath(name));
    auto help = RunCommand(program + " --help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find(name == std::string("pademo1") ? "PADEMO1.SLB" : "PADEMO2.SLB"),
              std::string::npos);
    EXPECT_NE(help.out.find("--audio"), std::string::npos);
    auto version = RunCommand(program + " --version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind(std::string(name) + " ", 0), 0u);
    auto wrong = RunCommand(program + " --loud");
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.err.find("unknown argument --loud"), std::string::npos);
    EXPECT_NE(wrong.err.find("Usage: "), std::string::npos);
    EXPECT_EQ(RunCommand(program + " --volume=loud").exitCode, 2);
  }
}

TEST(PademoCommandTest, WithoutTheirLibrariesTheySayWhereItMustBe) {
  testing::TempDir dir;
  // The tour writes lines: it runs without a terminal too, and finds nothing here.
  auto tour = RunCommand("cd " + ShellQuote(dir.path().string()) + " && " +
                         ShellQuote(ProgramPath("pademo1")) + " --audio=none </dev/null");
  EXPECT_EQ(tour.exitCode, 1);
  EXPECT_EQ(tour.out, "This program requires that PADEMO1.SLB is in the current directory.\n");
  EXPECT_NE(tour.err.find("looked for " + (dir.path() / "PADEMO1.SLB").string() + ", or "),
            std::string::npos)
      << tour.err;
  // The countdown needs a terminal to show its screens in.
  auto countdown = RunCommand("cd " + ShellQuote(dir.path().string()) + " && " +
                              ShellQuote(ProgramPath("pademo2")) + " --audio=none </dev/null");
  EXPECT_EQ(countdown.exitCode, 1);
  EXPECT_NE(countdown.err.find("needs a terminal"), std::string::npos) << countdown.err;
}

// A screenshot folder that is not there stops the countdown before it starts, as a usage
// error would, rather than on the screen's last row at the first Print Screen.
TEST(PademoCommandTest, AScreenshotIntoAMissingFolderIsRefusedAtOnce) {
  testing::TempDir dir;
  const std::string missing = (dir.path() / "missing").string();
  auto countdown = RunCommand(ShellQuote(ProgramPath("pademo2")) + " --audio=none --screenshot=" +
                              ShellQuote(missing + "/shot.png") + " </dev/null");
  EXPECT_EQ(countdown.exitCode, 2);
  EXPECT_EQ(countdown.err.substr(0, countdown.err.find('\n') + 1),
            "pademo2: --screenshot: no folder " + missing + "\n");
  EXPECT_NE(countdown.err.find("Usage: pademo2"), std::string::npos) << countdown.err;
}

TEST(PademoCommandTest, TheTourWhoseOutputCannotBeWrittenFails) {
  // A tour of short recordings; without a terminal the last prompt is answered with Esc, so
  // it runs to its end.
  testing::TempDir dir;
  LibraryBuilder builder;
  for (const pademo1::Paragraph& paragraph : pademo1::kParagraphs) {
    Status status = kStatusOk;
    builder.AddSound(paragraph.recording, std::vector<uint8_t>(16, 0x55), status);
    ASSERT_EQ(status, kStatusOk);
  }
  const std::vector<uint8_t> library = builder.Build();
  dir.Write("PADEMO1.SLB", std::string(library.begin(), library.end()));
  auto tour =
      RunCommand("cd " + ShellQuote(dir.path().string()) + " && " +
                 ShellQuote(ProgramPath("pademo1")) + " --audio=none </dev/null >/dev/full");
  EXPECT_EQ(tour.exitCode, 1);
  // Nothing else went wrong: the library was found and every recording played.
  EXPECT_EQ(tour.err, "pademo1: cannot write to standard output\n");
}

TEST(PademoCommandTest, TheCountdownRunsInATerminalAndAKeyEndsIt) {
  if (!testing::HaveTmux()) GTEST_SKIP() << "tmux not installed";
  testing::TmuxShell shell(80, 25);
  ASSERT_TRUE(shell.started());
  shell.Run("cd " + ShellQuote(BinFolder()) + " && ./pademo2 --audio=none; echo \"ended $?\"");
  ASSERT_TRUE(shell.WaitFor("LAUNCH CONTROL")) << shell.Screen();
  EXPECT_NE(shell.Screen().find("ALL SYSTEMS GO"), std::string::npos) << shell.Screen();
  // A key during "allsystemsgo" is held and dropped, one during "Tminus" cuts it short; a key that
  // falls between two sounds is dropped by the next one, as on the PC; one that falls in a number
  // or a frame ends the countdown.
  bool ended = false;
  for (int i = 0; i < 60 && !ended; ++i) {
    shell.Press("Space");
    ended = shell.WaitFor("ended 0", 300);
  }
  EXPECT_TRUE(ended) << shell.Screen();
  EXPECT_EQ(shell.Screen().find("LAUNCH CONTROL"), std::string::npos) << shell.Screen();
  shell.Run("stty -a | tr ' ' '\\n' | grep -x -e echo -e icanon | wc -l");
  EXPECT_TRUE(shell.WaitFor("\n2\n")) << shell.Screen();
}

TEST(PademoCommandTest, TheCountdownTellsOfAMissingLibraryOnceTheTerminalIsBack) {
  if (!testing::HaveTmux()) GTEST_SKIP() << "tmux not installed";
  testing::TempDir dir;
  testing::TmuxShell shell(80, 25);
  ASSERT_TRUE(shell.started());
  shell.Run("cd " + ShellQuote(dir.path().string()) + " && " + ShellQuote(ProgramPath("pademo2")) +
            " --audio=none; echo \"ended $?\"");
  ASSERT_TRUE(shell.WaitFor("ended 1")) << shell.Screen();
  EXPECT_NE(shell.Screen().find("pademo2: PADEMO2.SLB not found; looked for "), std::string::npos)
      << shell.Screen();
}

// Runs the shipped tour in shell and silences it with a key during the welcome: the rest is
// printed at once, up to the last prompt. An assertion that fails stops the test.
void RunTourToTheLastPrompt(testing::TmuxShell& shell) {
  ASSERT_TRUE(shell.started());
  shell.Run("cd " + ShellQuote(BinFolder()) + " && ./pademo1 --audio=none; echo \"ended $?\"");
  ASSERT_TRUE(shell.WaitFor("Welcome to the world of Vocamire")) << shell.Screen();
  shell.Press("a");
  ASSERT_TRUE(shell.WaitFor("or any other key to continue.", 3000)) << shell.Screen();
}

TEST(PademoCommandTest, TheTourIsSilencedByAKeyAndEscSkipsTheEditDemonstration) {
  if (!testing::HaveTmux()) GTEST_SKIP() << "tmux not installed";
  testing::TmuxShell shell(80, 40);
  ASSERT_NO_FATAL_FAILURE(RunTourToTheLastPrompt(shell));
  EXPECT_NE(shell.Screen().find("open an issue in the project's tracker."), std::string::npos)
      << shell.Screen();
  shell.Press("Escape");
  ASSERT_TRUE(shell.WaitFor("ended 0")) << shell.Screen();
  EXPECT_NE(shell.Screen().find("from the Vocamire project."), std::string::npos) << shell.Screen();
  EXPECT_EQ(shell.Screen().find("An error"), std::string::npos) << shell.Screen();
}

TEST(PademoCommandTest, TheShippedTourPlaysTheEditDemonstration) {
  if (!testing::HaveTmux()) GTEST_SKIP() << "tmux not installed";
  testing::TmuxShell shell(80, 40);
  ASSERT_NO_FATAL_FAILURE(RunTourToTheLastPrompt(shell));
  shell.Press("Space");  // the demonstration lasts 7.1 s
  ASSERT_TRUE(shell.WaitFor("ended 0", 15000)) << shell.Screen();
  EXPECT_EQ(shell.Screen().find("An error"), std::string::npos) << shell.Screen();
}

}  // namespace
}  // namespace vocamire
