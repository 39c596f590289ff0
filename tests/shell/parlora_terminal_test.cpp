// The real parlora in a real terminal (tmux): the title, a key, the menu bar on row 4, File
// eXit, and the terminal given back.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "fakes/run_command.h"
#include "fakes/temp_dir.h"
#include "fakes/test_files.h"
#include "fakes/tmux_shell.h"

namespace vocamire {
namespace {

using testing::ProgramPath;
using testing::ShellQuote;

std::string Line(const std::string& screen, int row) {
  std::istringstream lines(screen);
  std::string line;
  for (int i = 0; i < row && std::getline(lines, line);) ++i;
  return line;
}

// The workbench, silent, with a digitizer source that opens wherever the test runs; then tail
// (more arguments, or what the shell runs after it).
std::string Parlora(const testing::TempDir& dir, const std::string& tail) {
  return testing::OpeningDigitizerAssignment(dir.path()) + ShellQuote(ProgramPath("parlora")) +
         " --audio=none" + tail;
}

TEST(ParloraInATerminalTest, TitleMenuAndFileExitGiveTheTerminalBack) {
  if (!testing::HaveTmux()) GTEST_SKIP() << "tmux not installed";
  testing::TempDir dir;
  testing::TmuxShell shell(80, 25);
  ASSERT_TRUE(shell.started());
  shell.Run("cd " + ShellQuote(dir.path().string()) + "; echo before; " + Parlora(dir, ""));
  ASSERT_TRUE(shell.WaitFor("Version 1.10")) << shell.Screen();
  shell.Press("Space");
  ASSERT_TRUE(shell.WaitFor("Configure")) << shell.Screen();
  EXPECT_EQ(Line(shell.Screen(), 4).rfind("  File   Library    Playback    Record", 0), 0u)
      << shell.Screen();
  shell.Type("x");  // File is open on Load: X is eXit
  ASSERT_TRUE(shell.WaitFor("before")) << shell.Screen();
  EXPECT_EQ(shell.Screen().find("Configure"), std::string::npos) << shell.Screen();
  shell.Run("stty -a | tr ' ' '\\n' | grep -x -e echo -e icanon | wc -l; echo $?");
  EXPECT_TRUE(shell.WaitFor("\n2\n")) << shell.Screen();
}

// A key pressed while the terminal is too small to show the screen must not close the message
// box the user cannot see; the box is there when the screen is back, and closes then.
TEST(ParloraInATerminalTest, AKeyWhileTheScreenCannotBeShownLeavesTheBoxOpen) {
  if (!testing::HaveTmux()) GTEST_SKIP() << "tmux not installed";
  testing::TempDir dir;
  testing::TmuxShell shell(80, 25);
  ASSERT_TRUE(shell.started());
  // 'end''ed': the shell prints "ended", and the command line it echoes holds no such word.
  shell.Run("cd " + ShellQuote(dir.path().string()) + "; " + Parlora(dir, "; echo 'end''ed'"));
  ASSERT_TRUE(shell.WaitFor("Version 1.10")) << shell.Screen();
  shell.Press("Space");
  ASSERT_TRUE(shell.WaitFor("Configure")) << shell.Screen();
  shell.Press("Right");  // Library
  shell.Press("Right");  // Playback, Go
  shell.Press("Enter");
  const std::string message = "You don't have a sound image in memory!";
  ASSERT_TRUE(shell.WaitFor(message)) << shell.Screen();

  shell.Resize(60, 20);
  ASSERT_TRUE(shell.WaitFor("Please make the terminal at least 80 x 25")) << shell.Screen();
  shell.Press("Enter");
  shell.Type("n");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  shell.Resize(80, 25);
  ASSERT_TRUE(shell.WaitFor(message)) << shell.Screen();

  shell.Press("Enter");
  for (int waitedMs = 0; shell.Screen().find(message) != std::string::npos; waitedMs += 50) {
    ASSERT_LT(waitedMs, 10000) << shell.Screen();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  shell.Press("Left");  // from Playback to the File menu, open on Load
  shell.Press("Left");
  shell.Type("x");
  EXPECT_TRUE(shell.WaitFor("ended")) << shell.Screen();
}

const std::string kTake(3000, '\x5A');

// The workbench on TAKE.VMR (kTake) in dir, then tail; its File Save's name prompt open.
void OpenFileSave(testing::TmuxShell& shell, const testing::TempDir& dir, const std::string& tail) {
  std::ofstream(dir.path() / "TAKE.VMR", std::ios::binary) << kTake;
  ASSERT_TRUE(shell.started());
  shell.Run("cd " + ShellQuote(dir.path().string()) + "; " + Parlora(dir, " TAKE.VMR" + tail));
  ASSERT_TRUE(shell.WaitFor("Configure")) << shell.Screen();
  shell.Press("Left");  // from Playback to the File menu, open on Load
  shell.Press("Left");
  shell.Type("s");
  ASSERT_TRUE(shell.WaitFor("name of the sound file")) << shell.Screen();
}

void WaitUntilGone(testing::TmuxShell& shell, const std::string& text) {
  for (int waitedMs = 0; shell.Screen().find(text) != std::string::npos; waitedMs += 50) {
    ASSERT_LT(waitedMs, 10000) << shell.Screen();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// A name pasted into a field arrives all at once: every character of it counts, not only as
// many as the PC's keyboard buffer held (the file was saved as PASTED-A-RATHER).
TEST(ParloraInATerminalTest, APastedFileNameIsTakenWhole) {
  if (!testing::HaveTmux()) GTEST_SKIP() << "tmux not installed";
  testing::TempDir dir;
  testing::TmuxShell shell(80, 25);
  ASSERT_NO_FATAL_FAILURE(OpenFileSave(shell, dir, "; echo 'end''ed'"));
  const std::string name = "PASTED-A-RATHER-LONG-NAME.VMR";
  shell.Type(name);
  ASSERT_TRUE(shell.WaitFor(name)) << shell.Screen();
  shell.Press("Enter");
  ASSERT_NO_FATAL_FAILURE(WaitUntilGone(shell, "name of the sound file"));
  shell.Type("x");  // the File menu is open on Save: X is eXit
  ASSERT_TRUE(shell.WaitFor("ended")) << shell.Screen();
  EXPECT_EQ(testing::ReadFile(dir.path() / name), kTake);
}

// A paste (tmux's, bracketed as the program asks) types into the field it lands in: the name
// field, filled, ends, and the rest of the paste ("fx" and a newline, which would run File,
// eXit) is dropped. Once the program has ended the terminal pastes plainly again.
TEST(ParloraInATerminalTest, APasteTypesIntoTheFieldItLandsInAndNeverBeyondIt) {
  if (!testing::HaveTmux()) GTEST_SKIP() << "tmux not installed";
  testing::TempDir dir;
  testing::TmuxShell shell(80, 25);
  ASSERT_NO_FATAL_FAILURE(OpenFileSave(shell, dir, "; echo 'end''ed'; cat -v"));
  const std::string name = "PASTED-" + std::string(44, 'N') + ".VMR";
  ASSERT_EQ(name.size(), 55u);  // the field's width
  shell.Paste(name + "fx\n");
  // The field holds the name, cut to its width, and waits for the user's Enter.
  ASSERT_TRUE(shell.WaitFor(name)) << shell.Screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_NE(shell.Screen().find("name of the sound file"), std::string::npos) << shell.Screen();
  shell.Press("Enter");
  ASSERT_NO_FATAL_FAILURE(WaitUntilGone(shell, "name of the sound file"));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(shell.Screen().find("ended"), std::string::npos) << shell.Screen();
  EXPECT_NE(shell.Screen().find("Configure"), std::string::npos) << shell.Screen();
  shell.Type("x");  // the File menu is open on Save: X is eXit
  ASSERT_TRUE(shell.WaitFor("ended")) << shell.Screen();
  EXPECT_EQ(testing::ReadFile(dir.path() / name), kTake);

  // cat -v shows what the terminal sends: no paste markers once the program is gone.
  shell.Paste("AFTER");
  shell.Press("Enter");
  ASSERT_TRUE(shell.WaitFor("AFTER\nAFTER")) << shell.Screen();
  EXPECT_EQ(shell.Screen().find("200~"), std::string::npos) << shell.Screen();
}

}  // namespace
}  // namespace vocamire
