// What the built programs print about themselves (help, version, usage after a bad argument)
// fits the 80-column terminal they are made for, and so do the manual pages made from it. A
// reason that quotes what the user typed fits too, however long that was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/run_command.h"
#include "platform/terminal_text.h"

namespace vocamire {
namespace {

using testing::ProgramPath;
using testing::RunCommand;
using testing::ShellQuote;

constexpr size_t kMaxColumns = 79;  // the 80th column would wrap on some terminals

// Every line of text wider than the terminal (in characters, not bytes), with its width.
std::vector<std::string> WideLines(const std::string& text) {
  std::vector<std::string> wide;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    if (TextColumns(line) > kMaxColumns) {
      wide.push_back(std::to_string(TextColumns(line)) + ": " + std::string(line));
    }
    start = end + 1;
  }
  return wide;
}

// The commands vocamire --help lists under "Commands:", as the manual page finds them.
std::vector<std::string> ToolCommands(const std::string& overview) {
  std::vector<std::string> commands;
  size_t at = overview.find("Commands:\n");
  if (at == std::string::npos) return commands;
  const size_t end = std::min(overview.find("\n\n", at), overview.size());
  at = overview.find('\n', at) + 1;
  while (at < end) {
    const size_t lineEnd = overview.find('\n', at);
    const std::string line = overview.substr(at, lineEnd - at);
    if (line.starts_with("  ")) commands.push_back(line.substr(2, line.find(' ', 2) - 2));
    at = lineEnd + 1;
  }
  return commands;
}

TEST(HelpTextTest, EveryLineFitsTheTerminal) {
  struct Case {
    std::string program;
    std::string args;
    int exitCode;
    std::string environment = {};  // NAME=VALUE, for the program alone
  };
  std::vector<Case> cases;
  for (const char* program : {"parlora", "horalog", "pademo1", "pademo2", "vocamire"}) {
    cases.push_back({program, "--help", 0});
    cases.push_back({program, "--version", 0});
  }
  for (const char* program : {"parlora", "horalog", "pademo1", "pademo2"}) {
    cases.push_back({program, "--no-such-option", 2});
    cases.push_back({program, "--volume=loud", 2});
  }
  cases.push_back({"vocamire", "", 2});
  cases.push_back({"vocamire", "sing", 2});
  cases.push_back({"vocamire", "help sing", 2});
  cases.push_back({"vocamire", "lib frobnicate", 2});
  cases.push_back({"vocamire", "--screenshot= show", 2});
  // Reasons that quote a long input: it is cut short, the words around stay.
  const std::string typed(100, 'x');
  for (const char* program : {"parlora", "horalog", "pademo1", "pademo2"}) {
    cases.push_back({program, "--" + typed, 2});
    cases.push_back({program, "--audio=" + typed, 2});
    cases.push_back({program, "--volume=" + typed, 2});
    cases.push_back({program, "", 2, "VOCAMIRE_AUDIO=" + typed});
    cases.push_back({program, "", 2, "VOCAMIRE_AUDIO=wav:"});
  }
  for (const char* program : {"horalog", "pademo1", "pademo2"}) {
    cases.push_back({program, typed, 2});  // the workbench takes it as a file to open
  }
  for (const char* program : {"parlora", "pademo2", "vocamire"}) {
    cases.push_back({program, "--adapter=" + typed, 2});
    cases.push_back({program, "--screenshot=no-such-folder/shot.png", 2});
  }
  for (const std::string& args : std::vector<std::string>{
           typed,
           ShellQuote(std::string(40, '\x1B')),  // each shown as a four-column escape
           "help " + typed,
           "lib " + typed,
           "screens " + typed,
           "play --" + typed,
           "play s.vmr --screenshot=" + typed,
           "edit a b " + typed,
           "edit a b select " + typed,
           "edit a b select 1s.." + typed,
           std::string("edit a b select"),
           "import a b --method=" + typed,
           "import a b --allpass-coefficient",
           "record a --method=" + typed,
           "show --built-in=" + typed,
           "menu-demo --audio=" + typed,
           "menu-demo --volume=" + typed,
           "lib add a.slb " + ShellQuote(std::string(40, '\x01')) + " s.vmr",
       }) {
    cases.push_back({"vocamire", args, 2});
  }
  cases.push_back({"vocamire", "menu-demo", 2, "VOCAMIRE_AUDIO=" + typed});
  cases.push_back({"vocamire", "menu-demo", 2, "VOCAMIRE_AUDIO=wav:"});
  const std::vector<std::string> commands =
      ToolCommands(RunCommand(ShellQuote(ProgramPath("vocamire")) + " --help").out);
  EXPECT_GE(commands.size(), 9u) << "the overview's command list was not found";
  for (const std::string& command : commands) {
    cases.push_back({"vocamire", "help " + command, 0});
    cases.push_back({"vocamire", command + " --no-such-option", 2});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment + " " + c.program + " " + c.args);
    const std::string environment =
        c.environment.empty() ? "" : "env " + ShellQuote(c.environment) + " ";
    const testing::CommandResult result =
        RunCommand(environment + ShellQuote(ProgramPath(c.program)) + " " + c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_FALSE(result.out.empty() && result.err.empty());
    EXPECT_EQ(WideLines(result.out), std::vector<std::string>{}) << "on standard output";
    EXPECT_EQ(WideLines(result.err), std::vector<std::string>{}) << "on standard error";
  }
}

// The manual pages are made from the help: formatted for a terminal, theirs fit as well.
TEST(HelpTextTest, TheManualPagesFitTheTerminalToo) {
  if (RunCommand("command -v groff").exitCode != 0) GTEST_SKIP() << "no groff";
  for (const char* program : {"parlora", "horalog", "pademo1", "pademo2", "vocamire"}) {
    SCOPED_TRACE(program);
    const std::string page = std::string(VOCAMIRE_BUILD_DIR) + "/man/" + program + ".1";
    // -P-cbou: plain text, without the overstrikes or escapes that bold and underline add.
    const testing::CommandResult formatted =
        RunCommand("groff -man -Tutf8 -P-cbou " + ShellQuote(page));
    ASSERT_EQ(formatted.exitCode, 0) << formatted.err;
    EXPECT_NE(formatted.out.find("--help"), std::string::npos);
    EXPECT_EQ(WideLines(formatted.out), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace vocamire
