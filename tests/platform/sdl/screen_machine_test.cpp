// The choice between the window and the terminal, as a user meets it: the built tool run with
// --window or --screenshot where the window or the fonts are missing, in a real terminal
// (tmux) and without one.
#include "platform/sdl/screen_machine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/run_command.h"
#include "fakes/temp_dir.h"
#include "fakes/tmux_shell.h"

namespace vocamire {
namespace {

using testing::ProgramPath;
using testing::ShellQuote;

// No display for SDL to find (the suite's own offscreen driver taken away too).
const std::string kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";

std::string ShowMainMenu(const std::string& environment, const std::string& options) {
  return environment + ShellQuote(ProgramPath("vocamire")) + " show " +
         ShellQuote(ProgramPath("PARLORA.SLB")) + " MainMenu " + options;
}

std::string LastRow(const std::string& screen) {
  std::vector<std::string> rows;
  std::istringstream lines(screen);
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  return rows.size() >= 25 ? rows[24] : std::string();
}

// A window that cannot open leaves the program in the terminal, with the reason on the last
// row where the user sees it.
TEST(ScreenMachineTest, AWindowThatCannotOpenSaysWhyAndTheTerminalShowsTheScreen) {
  if (!testing::HaveTmux()) GTEST_SKIP() << "tmux not installed";
  testing::TempDir noFonts;
  struct Case {
    const char* what;
    std::string environment;
    std::string notice;
  };
  const Case cases[] = {
      {"no display", kNoDisplay, "No window: no display"},
      {"no PC fonts", kNoDisplay + "VOCAMIRE_FONT_DIR=" + ShellQuote(noFonts.path().string()) + " ",
       "No window: the PC fonts are missing (install the Debian package fonts-pc)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TmuxShell shell(80, 25);
    ASSERT_TRUE(shell.started());
    shell.Run("echo before; " + ShowMainMenu(c.environment, "--window"));
    ASSERT_TRUE(shell.WaitFor("one-bit speech workbench")) << shell.Screen();
    ASSERT_TRUE(shell.WaitFor(c.notice)) << shell.Screen();
    EXPECT_NE(LastRow(shell.Screen()).find(c.notice), std::string::npos) << shell.Screen();
    shell.Press("x");
    EXPECT_TRUE(shell.WaitFor("before")) << shell.Screen();
  }
}

// Without a terminal to fall back on, or without the fonts a screenshot is drawn with, the
// program stops at once and says why, with every reason there is.
TEST(ScreenMachineTest, WithNeitherAWindowNorATerminalItStopsWithTheReasons) {
  testing::TempDir noFonts;
  const std::string fonts = "VOCAMIRE_FONT_DIR=" + ShellQuote(noFonts.path().string()) + " ";
  testing::TempDir suppressions;
  const std::filesystem::path dbusLeak = suppressions.Write("lsan.supp", "leak:libdbus-1.so\n");
  const std::string noTerminal = "the screen needs a terminal (foreground, not redirected)";
  struct Case {
    const char* what;
    std::string command;
    std::string error;
  };
  const Case cases[] = {
      {"no window, no terminal", ShowMainMenu(kNoDisplay, "--window"),
       "vocamire show: No window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set). The " +
           noTerminal.substr(4) + "\n"},
      // SDL's look for the X display starts the system's D-Bus client, which keeps a buffer
      // to the end: not this program's leak, for a sanitizer build.
      {"a display that does not answer, no terminal",
       ShowMainMenu("env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:9876 LSAN_OPTIONS=" +
                        ShellQuote("print_suppressions=0:suppressions=" + dbusLeak.string()) + " ",
                    "--window"),
       "vocamire show: No window: no display answers at DISPLAY=:9876. The " +
           noTerminal.substr(4) + "\n"},
      {"no fonts, no terminal", ShowMainMenu(fonts, "--window"),
       "vocamire show: No window: the PC fonts are missing (install the Debian package "
       "fonts-pc). The " +
           noTerminal.substr(4) + "\n"},
      {"a screenshot without fonts",
       ShowMainMenu(fonts, "--screenshot=" + ShellQuote((noFonts.path() / "s.png").string())),
       "vocamire show: --screenshot draws the screen with the PC fonts, but no PC font found "
       "(Px_IBM_VGA9.ttf in " +
           noFonts.path().string() + "): install the Debian package fonts-pc\n"},
      {"no terminal", ShowMainMenu("", ""), "vocamire show: " + noTerminal + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const testing::CommandResult result = testing::RunCommand(c.command);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, c.error);
    EXPECT_EQ(result.out, "");
  }
  EXPECT_FALSE(std::ifstream(noFonts.path() / "s.png").good());
}

// The size a PNG file's header gives, or 0 x 0.
void PngSize(const std::string& path, uint32_t& width, uint32_t& height) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
  width = height = 0;
  if (bytes.size() < 24 || bytes[1] != 'P' || bytes[2] != 'N' || bytes[3] != 'G') return;
  auto big = [&](size_t at) {
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 |
           uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
  };
  width = big(16);
  height = big(20);
}

// In the terminal, --screenshot draws the screen as the adapter asked for shows it.
TEST(ScreenMachineTest, InTheTerminalTheScreenshotIsTheAdaptersPicture) {
  if (!testing::HaveTmux()) GTEST_SKIP() << "tmux not installed";
  struct Case {
    std::string adapter;
    uint32_t width;
    uint32_t height;
  };
  const Case cases[] = {{"", 720, 400}, {"--adapter=mda", 720, 350}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter);
    testing::TempDir dir;
    const std::string shot = (dir.path() / "shot.png").string();
    testing::TmuxShell shell(80, 25);
    ASSERT_TRUE(shell.started());
    shell.Run(ShowMainMenu("", c.adapter + " --screenshot=" + ShellQuote(shot)));
    ASSERT_TRUE(shell.WaitFor("one-bit speech workbench")) << shell.Screen();
    uint32_t width = 0;
    uint32_t height = 0;
    for (int tries = 0; tries < 100 && width == 0; ++tries) {
      shell.WaitFor("never shown", 50);
      PngSize(shot, width, height);
    }
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    shell.Press("x");
  }
}

// With a display, --window opens the window and needs no terminal: the program runs with no
// terminal at all, draws its screenshot and ends on SIGTERM as an interrupted program does.
TEST(ScreenMachineTest, WithADisplayTheWindowIsOpenedAndNeedsNoTerminal) {
  testing::TempDir dir;
  const std::string shot = ShellQuote((dir.path() / "shot.png").string());
  // A shown window's graphics libraries, loaded by SDL, keep allocations past their unloading,
  // which a sanitized build's leak check would report as the program's.
  const std::string program = ShowMainMenu(
      "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 ",
      "--window --adapter=mda --screenshot=" + shot);
  // Waits for the screenshot (written whole, through a rename) while the program runs.
  const testing::CommandResult result = testing::RunCommand(
      program + " & pid=$!; for i in $(seq 200); do [ -s " + shot +
      " ] && break; kill -0 $pid 2>/dev/null || break; sleep 0.05; done; kill $pid; wait $pid");
  EXPECT_EQ(result.exitCode, 128 + 15) << result.err;
  EXPECT_EQ(result.err, "");
  uint32_t width = 0;
  uint32_t height = 0;
  PngSize((dir.path() / "shot.png").string(), width, height);
  EXPECT_EQ(width, 720u);
  EXPECT_EQ(height, 350u);
}

// When the X server goes away under the window, the program ends as a closed window makes it
// end, but as a failure: the WAV it was writing is finished in its place, the line says why.
TEST(ScreenMachineTest, WhenTheXServerGoesTheRunEndsInOrderAndFails) {
  if (testing::RunCommand("command -v Xvfb").exitCode != 0) GTEST_SKIP() << "no Xvfb";
  testing::TempDir dir;
  const std::string number = ShellQuote((dir.path() / "display").string());
  const std::string wav = (dir.path() / "out.wav").string();
  const std::string temporary = ShellQuote((dir.path() / "out.$$$").string());
  const std::string demos = std::filesystem::path(ProgramPath("pademo2")).parent_path().string();
  // The countdown plays into the WAV from its start; the server goes half a second in.
  const testing::CommandResult result = testing::RunCommand(
      "Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>" + number +
      " 2>/dev/null & x=$!; for i in $(seq 200); do [ -s " + number +
      " ] && break; sleep 0.05; done; cd " + ShellQuote(demos) +
      " && env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:$(cat " + number +
      ") ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 ./pademo2 --window "
      "--audio=wav:" +
      ShellQuote(wav) + " & p=$!; for i in $(seq 200); do [ -e " + temporary +
      " ] && break; kill -0 $p 2>/dev/null || break; sleep 0.05; done; sleep 0.5; kill $x; "
      "wait $p");
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_EQ(result.err.rfind("pademo2: the window's display :", 0), 0u) << result.err;
  EXPECT_TRUE(result.err.ends_with(" has gone\n")) << result.err;
  // Whole: its header counts every byte after it, and the countdown had begun.
  std::ifstream file(wav, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 44u) << "no WAV, or an empty one";
  const uint32_t dataBytes = uint32_t{bytes[40]} | uint32_t{bytes[41]} << 8 |
                             uint32_t{bytes[42]} << 16 | uint32_t{bytes[43]} << 24;
  EXPECT_EQ(dataBytes, bytes.size() - 44);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.$$$"));
}

}  // namespace
}  // namespace vocamire
