// The terminal machine in a real terminal emulator: this test binary runs itself in a tmux
// pane as a small full-screen program (chosen by VOCAMIRE_TERMINAL_CHILD, before any test
// starts), and the test reads the pane back cell by cell with capture-pane: the glyphs, the
// colours (capture-pane -e), the cursor, the keys that reached the program, a resize, and the
// terminal as it was once the program has ended or while it is stopped.
#include "platform/host/terminal_machine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "fakes/fake_terminal.h"
#include "fakes/run_command.h"
#include "platform/devices/code_page_437.h"

namespace vocamire {
namespace {

using testing::RunCommand;
using testing::ShellQuote;

// --- the program in the pane ---

void Put(Display& display, int row, int column, const std::string& text, uint8_t attribute) {
  auto page = display.page(0);
  for (size_t k = 0; k < text.size() && column + static_cast<int>(k) < Display::kColumns; ++k) {
    const size_t at = static_cast<size_t>(row * Display::kColumns + column + static_cast<int>(k));
    page[at * 2] = static_cast<uint8_t>(text[k]);
    page[at * 2 + 1] = attribute;
  }
}

// Rows 0 to 3: the 256 codes, 64 a row, in grey on black. Rows 5 to 20: one cell of each
// attribute, 16 a row, every other column. The cursor a block at row 21, column 70.
void DrawPattern(Display& display) {
  for (int code = 0; code < 256; ++code) {
    Put(display, code / 64, code % 64, std::string(1, static_cast<char>(code)), 0x07);
  }
  for (int attribute = 0; attribute < 256; ++attribute) {
    Put(display, 5 + attribute / 16, (attribute % 16) * 2, "x", static_cast<uint8_t>(attribute));
  }
  display.SetCursor(0, 21, 70);
  display.SetCursorShape(0x000D);
}

std::string Describe(const KeyEvent& key) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X/%02X%s%s ", key.scanCode, key.charCode,
                (key.shiftFlags & kCtrlHeld) ? "C" : "", (key.shiftFlags & kAltHeld) ? "A" : "");
  return text;
}

int RunScreen() {
  InterruptFlag::Enable();
  AudioOptions audio;
  audio.backend = AudioOptions::Backend::kNone;
  std::string error;
  auto machine = TerminalMachine::Create(audio, {}, nullptr, error);
  if (!machine) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 3;
  }
  Display& display = machine->display();
  DrawPattern(display);
  Put(display, 24, 0, "READY", 0x07);
  Keyboard& keyboard = machine->keyboard();
  std::string keys;
  while (keyboard.interruptSignal() == 0) {
    if (!keyboard.HasKey()) {
      keyboard.WaitForHostEvent(machine->clock(), 1'000'000'000);
      continue;
    }
    const KeyEvent key = keyboard.ReadKey();
    if (key.charCode == 'q') return 0;
    if (key.charCode == 'c') {
      Put(display, 23, 0, "CHANGED", 0x1E);
      continue;
    }
    keys += Describe(key);
    Put(display, 22, 0, keys.substr(keys.size() > 80 ? keys.size() - 80 : 0), 0x07);
  }
  return InterruptFlag::ExitCode(1);
}

// Runs the program a pane asked for, and ends the process with its exit code.
const bool kIsChild = [] {
  const char* scenario = std::getenv("VOCAMIRE_TERMINAL_CHILD");
  if (scenario == nullptr) return false;
  std::exit(std::string(scenario) == "screen" ? RunScreen() : 4);
}();

// --- the test ---

bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

std::string SelfPath() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : "";
}

// A tmux server of the test's own, with one pane.
class Tmux {
 public:
  explicit Tmux(const std::string& command, int columns = 80, int rows = 25)
      : tmux_("tmux -L vocamire-screen-test-" + std::to_string(getpid()) + " ") {
    started_ = std::system((tmux_ + "-f /dev/null new-session -d -x " + std::to_string(columns) +
                            " -y " + std::to_string(rows) + " " + ShellQuote(command) + "")
                               .c_str()) == 0;
  }
  ~Tmux() { std::system((tmux_ + "kill-server 2>/dev/null").c_str()); }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  bool started() const { return started_; }
  std::string Screen() { return RunCommand(tmux_ + "capture-pane -p").out; }
  std::string ScreenWithColours() { return RunCommand(tmux_ + "capture-pane -p -e").out; }
  std::string Format(const std::string& format) {
    std::string out = RunCommand(tmux_ + "display -p " + ShellQuote(format)).out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  void Keys(const std::string& keys) { std::system((tmux_ + "send-keys " + keys).c_str()); }
  void Resize(int columns, int rows) {
    std::system(
        (tmux_ + "resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows))
            .c_str());
  }
  bool WaitFor(const std::string& text) {
    for (int waitedMs = 0; waitedMs < 10000; waitedMs += 50) {
      if (Screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  std::string tmux_;
  bool started_ = false;
};

// The pane's text, read into the model terminal: capture-pane ends each line with LF.
testing::FakeTerminal Read(const std::string& captured) {
  testing::FakeTerminal terminal(80, 25);
  std::string lines;
  for (char c : captured) lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
  terminal.Feed(lines.substr(0, lines.size() >= 2 ? lines.size() - 2 : 0));
  return terminal;
}

std::string GlyphsOf(int first, int count) {
  std::string text;
  for (int code = first; code < first + count; ++code) {
    AppendCp437AsUtf8(text, static_cast<uint8_t>(code));
  }
  return text;
}

std::string ProgramIn(const std::string& scenario) {
  return "env VOCAMIRE_TERMINAL_CHILD=" + scenario + " COLORTERM=truecolor LC_ALL=C.UTF-8 " +
         ShellQuote(SelfPath());
}

constexpr uint32_t kVga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                               0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                               0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

void ExpectThePattern(Tmux& tmux) {
  testing::FakeTerminal text = Read(tmux.Screen());
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    // The pane drops the blanks a row ends with; 0x00 and 0x20 are blanks.
    std::string expected = GlyphsOf(row * 64, 64);
    std::string got = text.Row(row).substr(0, expected.size());
    EXPECT_EQ(got, expected);
  }
  testing::FakeTerminal colours = Read(tmux.ScreenWithColours());
  for (int attribute = 0; attribute < 256; ++attribute) {
    SCOPED_TRACE("attribute " + std::to_string(attribute));
    const testing::FakeTerminal::Cell& cell = colours.at(5 + attribute / 16, (attribute % 16) * 2);
    EXPECT_EQ(cell.code, U'x');
    using Colour = testing::FakeTerminal::Colour;
    EXPECT_EQ(cell.foreground, (Colour{Colour::Kind::kRgb, kVga[attribute & 0x0F]}));
    EXPECT_EQ(cell.background, (Colour{Colour::Kind::kRgb, kVga[attribute >> 4]}));
  }
  EXPECT_EQ(tmux.Format("#{alternate_on} #{cursor_flag} #{cursor_x},#{cursor_y}"), "1 1 70,21");
}

TEST(TerminalMachineTest, ShowsTheScreenInARealTerminalAndPutsTheTerminalBack) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux not installed";
  Tmux tmux("echo BEFORE; " + ProgramIn("screen") + "; echo EXIT=$?; sleep 60");
  ASSERT_TRUE(tmux.started());
  ASSERT_TRUE(tmux.WaitFor("READY")) << tmux.Screen();
  ExpectThePattern(tmux);
  EXPECT_EQ(tmux.Format("#{mouse_any_flag} #{mouse_sgr_flag}"), "1 1");

  // Keys as the PC has them, through the terminal's sequences.
  tmux.Keys("C-Left C-Right C-End F11 F12 M-x BTab Escape");
  EXPECT_TRUE(tmux.WaitFor("73/00C 74/00C 75/00C 85/00 86/00 2D/00A 0F/00 01/1B")) << tmux.Screen();

  // One change shows, and nothing else moves.
  tmux.Keys("c");
  ASSERT_TRUE(tmux.WaitFor("CHANGED")) << tmux.Screen();
  ExpectThePattern(tmux);

  // Too small: the request; large enough again: the screen, whole.
  tmux.Resize(60, 20);
  EXPECT_TRUE(tmux.WaitFor("Please make the terminal at least 80 x 25; it is 60 x 20."))
      << tmux.Screen();
  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.WaitFor("CHANGED")) << tmux.Screen();
  ExpectThePattern(tmux);

  // The end: the shell's screen as it was, its cursor shown, no mouse reporting.
  tmux.Keys("q");
  ASSERT_TRUE(tmux.WaitFor("EXIT=0")) << tmux.Screen();
  const std::string screen = tmux.Screen();
  EXPECT_EQ(screen.rfind("BEFORE\nEXIT=0\n", 0), 0u) << screen;
  EXPECT_EQ(tmux.Format("#{alternate_on} #{cursor_flag} #{mouse_any_flag} #{mouse_sgr_flag}"),
            "0 1 0 0");
}

// Ctrl+Z gives the shell its screen back; `fg` draws the program's screen whole again.
TEST(TerminalMachineTest, AfterCtrlZAndFgTheScreenIsDrawnWholeAgain) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux not installed";
  Tmux tmux("env HISTFILE= PS1='$ ' bash --norc --noprofile -i");
  ASSERT_TRUE(tmux.started());
  std::system(("tmux -L vocamire-screen-test-" + std::to_string(getpid()) + " send-keys -l " +
               ShellQuote(ProgramIn("screen")))
                  .c_str());
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitFor("READY")) << tmux.Screen();
  tmux.Keys("C-z");
  ASSERT_TRUE(tmux.WaitFor("Stopped")) << tmux.Screen();
  EXPECT_EQ(tmux.Format("#{alternate_on} #{mouse_any_flag}"), "0 0");
  tmux.Keys("fg Enter");
  ASSERT_TRUE(tmux.WaitFor("READY")) << tmux.Screen();
  ExpectThePattern(tmux);
  tmux.Keys("q");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  tmux.Keys("'echo EXIT=$?' Enter");  // fg's status is the program's
  EXPECT_TRUE(tmux.WaitFor("EXIT=0")) << tmux.Screen();
  EXPECT_EQ(tmux.Format("#{alternate_on} #{mouse_any_flag}"), "0 0");
}

// Keys typed while the terminal is too small to show the screen would act on a screen the user
// cannot see: they do not reach the program, not even once it is shown again. Ctrl+C still
// ends it.
TEST(TerminalMachineTest, WhileTheScreenCannotBeShownKeysDoNotReachTheProgram) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux not installed";
  Tmux tmux(ProgramIn("screen") + "; echo EXIT=$?; sleep 60");
  ASSERT_TRUE(tmux.started());
  ASSERT_TRUE(tmux.WaitFor("READY")) << tmux.Screen();
  tmux.Keys("a");
  ASSERT_TRUE(tmux.WaitFor("1E/61")) << tmux.Screen();

  tmux.Resize(60, 20);
  ASSERT_TRUE(tmux.WaitFor("Please make the terminal at least 80 x 25")) << tmux.Screen();
  tmux.Keys("b Enter Escape q");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.WaitFor("READY")) << tmux.Screen();
  tmux.Keys("z");
  ASSERT_TRUE(tmux.WaitFor("2C/7A")) << tmux.Screen();
  EXPECT_EQ(Read(tmux.Screen()).Row(22).rfind("1E/61 2C/7A ", 0), 0u) << tmux.Screen();

  tmux.Resize(60, 20);
  ASSERT_TRUE(tmux.WaitFor("Please make the terminal at least 80 x 25")) << tmux.Screen();
  tmux.Keys("C-c");
  EXPECT_TRUE(tmux.WaitFor("EXIT=130")) << tmux.Screen();
}

TEST(TerminalMachineTest, WithoutATerminalItSaysSo) {
  AudioOptions audio;
  audio.backend = AudioOptions::Backend::kNone;
  std::string error;
  // The test's standard input is no terminal of its own (ctest gives none).
  if (isatty(STDIN_FILENO)) GTEST_SKIP() << "run from a terminal";
  EXPECT_EQ(TerminalMachine::Create(audio, {}, nullptr, error), nullptr);
  EXPECT_NE(error.find("needs a terminal"), std::string::npos) << error;
}

}  // namespace
}  // namespace vocamire
