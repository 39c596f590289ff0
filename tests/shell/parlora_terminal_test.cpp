// The real parlora in a real terminal (tmux): the title, a key, the menu bar on row 4, File
// eXit, and the terminal given back.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fakes/run_command.h"
#include "fakes/temp_dir.h"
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

TEST(ParloraInATerminalTest, TitleMenuAndFileExitGiveTheTerminalBack) {
  if (!testing::HaveTmux()) GTEST_SKIP() << "tmux not installed";
  testing::TempDir dir;
  testing::TmuxShell shell(80, 25);
  ASSERT_TRUE(shell.started());
  shell.Run("cd " + ShellQuote(dir.path().string()) + "; echo before; " +
            ShellQuote(ProgramPath("parlora")) + " --audio=none");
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

}  // namespace
}  // namespace vocamire
