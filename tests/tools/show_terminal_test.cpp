// vocamire show in a real terminal (tmux): the stored screen as its source draws it, in colour
// and monochrome, and the terminal given back afterwards.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fakes/run_command.h"
#include "fakes/test_files.h"
#include "fakes/tmux_shell.h"

namespace vocamire {
namespace {

using testing::ProgramPath;
using testing::ShellQuote;

// The character rows of a screen source: what lies between the bars of its grid.
std::vector<std::string> SourceRows(const std::string& source) {
  std::vector<std::string> rows;
  std::istringstream lines(source);
  std::string line;
  bool inGrid = false;
  while (std::getline(lines, line)) {
    if (line == "characters") {
      inGrid = true;
    } else if (inGrid && line.size() >= 2 && line.front() == '|' && line.back() == '|') {
      rows.push_back(line.substr(1, line.size() - 2));
    } else if (inGrid) {
      break;
    }
  }
  return rows;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::string RightTrimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(ShowInATerminalTest, DrawsTheStoredScreenAsItsSourceAndGivesTheTerminalBack) {
  if (!testing::HaveTmux()) GTEST_SKIP() << "tmux not installed";
  const std::string source =
      testing::ReadFile(std::string(VOCAMIRE_SOURCE_DIR) + "/content/screens/MainMenu.scr");
  const std::vector<std::string> rows = SourceRows(source);
  ASSERT_EQ(rows.size(), 25u);
  std::vector<std::string> withColours;
  // A monochrome adapter draws as --mono does, without being asked.
  for (const char* mono : {"", " --mono", " --adapter=mda", " --adapter=mda --mono"}) {
    SCOPED_TRACE(*mono ? mono : "colour");
    testing::TmuxShell shell(80, 25);
    ASSERT_TRUE(shell.started());
    shell.Run("echo before; " + ShellQuote(ProgramPath("vocamire")) + " show " +
              ShellQuote(ProgramPath("PARLORA.SLB")) + " MainMenu" + mono);
    ASSERT_TRUE(shell.WaitFor("one-bit speech workbench")) << shell.Screen();
    const std::vector<std::string> screen = Lines(shell.Screen());
    ASSERT_GE(screen.size(), 25u) << shell.Screen();
    for (size_t r = 0; r < rows.size(); ++r) {
      EXPECT_EQ(RightTrimmed(screen[r]), RightTrimmed(rows[r])) << "row " << r + 1;
    }
    // The same cells, other colours: the monochrome run maps every attribute.
    withColours.push_back(shell.Screen(true));
    shell.Press("x");
    ASSERT_TRUE(shell.WaitFor("before")) << shell.Screen();  // the shell's screen is back
    EXPECT_EQ(shell.Screen().find("one-bit speech workbench"), std::string::npos);
    shell.Run("stty -a | tr ' ' '\\n' | grep -x -e echo -e icanon | wc -l");
    EXPECT_TRUE(shell.WaitFor("\n2\n")) << shell.Screen();  // echo and icanon are on again
  }
  ASSERT_EQ(withColours.size(), 4u);
  EXPECT_NE(withColours[0], withColours[1]);
  EXPECT_EQ(withColours[2], withColours[3]);
}

}  // namespace
}  // namespace vocamire
