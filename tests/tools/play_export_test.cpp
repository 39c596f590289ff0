// The vocamire tool's play and export commands, run as a user would run them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fakes/run_command.h"
#include "fakes/temp_dir.h"
#include "fakes/test_files.h"
#include "fakes/tmux_shell.h"

namespace vocamire {
namespace {

using testing::ProgramPath;
using testing::ReadFile;
using testing::RunCommand;
using testing::ShellQuote;

std::string Vocamire() { return ShellQuote(ProgramPath("vocamire")); }

TEST(ExportCommandTest, FullImageLastsExactly31637Seconds) {
  testing::TempDir dir;
  std::string image(65535, '\0');
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 131 + 7);
  auto in = dir.Write("FULL.VMR", image);
  auto out = dir.path() / "full.wav";
  auto result = RunCommand(Vocamire() + " export " + ShellQuote(in.string()) + " " +
                           ShellQuote(out.string()));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  testing::WavPcm wav = testing::ParseWav(ReadFile(out));
  EXPECT_EQ(wav.rateHz, 48000u);
  // 65535 bytes of 576 timer counts each, at 48000 frames to 1193182 counts: 31.637 s.
  const uint64_t counts = 65535ull * 576;
  const uint64_t expected = (counts * 48000 + 1193182 - 1) / 1193182;
  EXPECT_EQ(wav.samples.size(), expected);
  EXPECT_EQ(expected, 1518555u);
}

// `vocamire export IN OUT` with stderr into errorFile, SIGINT at its default (as a shell's
// foreground job has it).
pid_t StartExport(const std::string& in, const std::string& out, const std::string& errorFile) {
  std::vector<std::string> words = {ProgramPath("vocamire"), "export", in, out};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  posix_spawnattr_setsigdefault(&attributes, &interrupt);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

// Ctrl+C at a random moment of an export, again and again: the WAV is the old file or the
// whole new one, never a cut render that would pass for the sound, and nothing is left beside
// it. An interrupted export says so and exits 130.
TEST(ExportCommandTest, AnInterruptionLeavesTheOldFileOrTheWholeWav) {
  testing::TempDir dir;
  testing::TempDir logs;
  std::string image(65535, '\0');
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 131 + 7);
  const std::string in = dir.Write("FULL.VMR", image).string();
  const std::string out = (dir.path() / "out.wav").string();
  const std::string errorFile = (logs.path() / "err").string();
  // The quickest of a few clean runs: one slowed by a busy machine would put most signals
  // after the end.
  int waitStatus = 0;
  auto took = std::chrono::steady_clock::duration::max();
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t clean = StartExport(in, out, errorFile);
    ASSERT_EQ(waitpid(clean, &waitStatus, 0), clean);
    ASSERT_TRUE(WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0);
    took = std::min(took, std::chrono::steady_clock::now() - start);
  }
  const std::string whole = ReadFile(out);
  ASSERT_EQ(testing::ParseWav(whole).samples.size(), 1518555u);

  std::mt19937 random(20261230);
  long maxDelayUs = std::chrono::duration_cast<std::chrono::microseconds>(took).count() * 6 / 5;
  int interrupted = 0;
  for (int round = 0; round < 24; ++round) {
    dir.Write("out.wav", "an older WAV");
    const long delay = std::uniform_int_distribution<long>(0, maxDelayUs)(random);
    SCOPED_TRACE("interrupted after " + std::to_string(delay) + " us");
    const pid_t pid = StartExport(in, out, errorFile);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    kill(pid, SIGINT);
    ASSERT_EQ(waitpid(pid, &waitStatus, 0), pid);
    const std::string after = ReadFile(out);
    const bool old = after == "an older WAV";
    EXPECT_TRUE(old || after == whole) << after.size() << " bytes";
    if (WIFSIGNALED(waitStatus)) {
      // Before the program took the signal: its default ended it.
      EXPECT_EQ(WTERMSIG(waitStatus), SIGINT);
      EXPECT_TRUE(old);
    } else if (WEXITSTATUS(waitStatus) == 0) {
      EXPECT_FALSE(old);
      maxDelayUs = std::max(maxDelayUs / 2, 1L);  // finished first: interrupt sooner from now on
    } else {
      // During the render, or once the WAV was whole and going into its place.
      EXPECT_EQ(WEXITSTATUS(waitStatus), 130);
      if (old) {
        EXPECT_EQ(ReadFile(errorFile), "vocamire export: interrupted; nothing written\n");
        ++interrupted;
      }
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              2)
        << "the sound and the WAV only";
  }
  EXPECT_GT(interrupted, 0);
}

// The WAV is written by its host name: a name the DOS file layer would read otherwise (a
// wildcard, a backslash) is still a name for it.
TEST(ExportCommandTest, AWavMayHaveAnyHostName) {
  testing::TempDir dir;
  const std::string in = dir.Write("S.VMR", std::string(100, 'U')).string();
  for (const char* name : {"what?.wav", "a\\b.wav", "star*.wav"}) {
    SCOPED_TRACE(name);
    const auto out = dir.path() / name;
    auto result =
        RunCommand(Vocamire() + " export " + ShellQuote(in) + " " + ShellQuote(out.string()));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(testing::ParseWav(ReadFile(out)).rateHz, 48000u);
  }
}

TEST(ExportCommandTest, RefusesWhatItCannotUse) {
  testing::TempDir dir;
  auto empty = dir.Write("EMPTY.VMR", "");
  auto good = dir.Write("GOOD.VMR", std::string(100, 'U'));
  struct Case {
    const char* name;
    std::string args;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {"missing file", "export " + (dir.path() / "NONE.VMR").string() + " /tmp/x.wav", 1,
       "file not found"},
      {"empty file", "export " + empty.string() + " " + (dir.path() / "x.wav").string(), 1,
       "empty"},
      {"unwritable output", "export " + good.string() + " " + (dir.path() / "no/x.wav").string(), 1,
       "vocamire export: cannot write " + (dir.path() / "no/x.wav").string() +
           ": folder not found (status 259)\n"},
      // A device is written into: what fails is the write.
      {"a full device", "export " + good.string() + " /dev/full", 1,
       "vocamire export: cannot write /dev/full: disk is full (status 295)\n"},
      {"one name only", "export " + good.string(), 2, "name a sound file"},
      {"unknown option", "export --fast " + good.string() + " x.wav", 2, "unknown option"},
      {"play missing file", "play --audio=none " + (dir.path() / "NONE.VMR").string(), 1,
       "file not found"},
      {"play bad audio", "play --audio=loud " + good.string(), 2, "audio"},
      {"unknown command", "sing", 2, "no command"},
      // The screen options belong to the commands that draw a screen.
      {"play in a window", "play --audio=none --window " + good.string(), 2,
       "vocamire play: unknown option --window\nUsage: vocamire play FILE.VMR"},
      {"export on an adapter", "--adapter=ega export " + good.string() + " x.wav", 2,
       "vocamire export: unknown option --adapter=ega\nUsage: vocamire export"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = RunCommand(Vocamire() + " " + c.args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

TEST(PlayCommandTest, HelpAndVersionGoToStandardOutput) {
  for (const char* args : {"--help", "--version", "help play", "play --help"}) {
    SCOPED_TRACE(args);
    auto result = RunCommand(Vocamire() + " " + args);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_FALSE(result.out.empty());
  }
}

// Standard output that cannot take what is written to it (a full disk) is a failure.
TEST(PlayCommandTest, AFullStandardOutputExitsWithOne) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  testing::TempDir dir;
  auto library = dir.path() / "T.SLB";
  ASSERT_EQ(RunCommand(Vocamire() + " lib new " + ShellQuote(library.string())).exitCode, 0);
  for (const std::string& args :
       std::vector<std::string>{"--help", "help lib", "lib list " + ShellQuote(library.string())}) {
    SCOPED_TRACE(args);
    auto result = RunCommand(Vocamire() + " " + args + " >/dev/full");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("cannot write to standard output"), std::string::npos) << result.err;
  }
}

TEST(PlayCommandTest, PlaysSilentlyToTheEnd) {
  testing::TempDir dir;
  auto in = dir.Write("SHORT.VMR", std::string(400, '\x55'));  // about 0.2 s
  auto result = RunCommand(Vocamire() + " play --audio=none " + ShellQuote(in.string()));
  EXPECT_EQ(result.exitCode, 0) << result.err;
}

// Interrupted by SIGINT, SIGTERM or SIGHUP, a play into a WAV file stops at once in order: the
// WAV is finished (its header counts what was played) and put in place, and the exit code is
// 128 + the signal.
TEST(PlayCommandTest, AnInterruptedPlayFinishesItsWav) {
  struct Case {
    const char* signal;
    int exitCode;
  };
  const Case cases[] = {{"INT", 130}, {"TERM", 143}, {"HUP", 129}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal);
    testing::TempDir dir;
    auto in = dir.Write("LONG.VMR", std::string(20000, '\x55'));  // about 10 s
    const auto out = dir.path() / "out.wav";
    // The signal comes once the output has been started (its temporary file is there) and a
    // little has been played: whatever the machine's load, the program is running by then.
    const std::string script =
        // A shell starts background jobs with SIGINT ignored: env gives it back its default.
        "cd " + ShellQuote(dir.path().string()) + "; env --default-signal=INT " + Vocamire() +
        " play --audio=wav:out.wav LONG.VMR & pid=$!; "
        "for i in $(seq 200); do [ \"$(ls -A | grep -v LONG.VMR)\" ] && break; sleep 0.05; done; "
        "sleep 0.3; kill -" +
        std::string(c.signal) + " $pid; wait $pid";
    auto result = RunCommand(script);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    const std::string wav = ReadFile(out);
    ASSERT_GT(wav.size(), 44u + 2 * 4800);  // a tenth of a second at least
    auto le32 = [&](size_t at) {
      return static_cast<uint32_t>(static_cast<uint8_t>(wav[at])) |
             static_cast<uint32_t>(static_cast<uint8_t>(wav[at + 1])) << 8 |
             static_cast<uint32_t>(static_cast<uint8_t>(wav[at + 2])) << 16 |
             static_cast<uint32_t>(static_cast<uint8_t>(wav[at + 3])) << 24;
    };
    EXPECT_EQ(le32(40), wav.size() - 44);        // the data chunk's size
    EXPECT_EQ(le32(4), wav.size() - 8);          // the RIFF size
    EXPECT_LT(wav.size(), 44u + 2 * 48000 * 2);  // and it stopped long before the end
  }
}

// The terminal path: a real terminal (tmux), the progress line, and a key that stops it.
TEST(PlayCommandTest, AKeyStopsItInARealTerminal) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux not installed";
  testing::TempDir dir;
  auto in = dir.Write("LONG.VMR", std::string(65535, '\x0F'));  // 31.6 s
  const std::string server = "vocamire-play-test-" + std::to_string(getpid());
  const std::string tmux = "tmux -L " + server + " ";
  const std::string inner =
      Vocamire() + " play --audio=none " + ShellQuote(in.string()) + "; echo EXIT=$?; sleep 60";
  ASSERT_EQ(std::system((tmux + "new-session -d -x 100 -y 8 " + ShellQuote(inner)).c_str()), 0);

  auto screen = [&] { return RunCommand(tmux + "capture-pane -p").out; };
  auto waitFor = [&](const std::string& text) {
    for (int i = 0; i < 100; ++i) {
      if (screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  };
  bool playing = waitFor("(any key stops)");
  EXPECT_TRUE(playing) << screen();
  auto pressed = std::chrono::steady_clock::now();
  std::system((tmux + "send-keys x").c_str());
  bool ended = waitFor("EXIT=0");
  auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count();
  std::string text = screen();
  std::system((tmux + "kill-server").c_str());
  ASSERT_TRUE(playing);
  ASSERT_TRUE(ended) << text;
  EXPECT_NE(text.find("stopped"), std::string::npos) << text;
  EXPECT_NE(text.find("/ 31.64 s"), std::string::npos) << text;
  EXPECT_LT(seconds, 5.0);  // far less than the 31.6 s it would have played
}

// An interactive shell with job control in a real terminal (tmux), driven as a user would.

// A shell line that prints SAME-MODE when two `stty -g` dumps agree. The quotes keep the typed
// line itself from showing the word.
std::string SameModeCheck(const std::string& before, const std::string& after) {
  return "cmp -s " + before + " " + after + " && echo SAME\"\"-MODE";
}

// `vocamire play F &` from an interactive shell: the terminal belongs to the shell, so the
// program leaves its mode alone (changing it would stop the program) and plays to the end.
TEST(PlayCommandTest, StartedInTheBackgroundItLeavesTheTerminalAloneAndFinishes) {
  if (!testing::HaveTmux()) GTEST_SKIP() << "tmux not installed";
  testing::TempDir dir;
  auto in = dir.Write("SHORT.VMR", std::string(2000, '\x0F'));  // about 1 s
  const std::string before = ShellQuote((dir.path() / "before").string());
  const std::string after = ShellQuote((dir.path() / "after").string());
  testing::TmuxShell shell;
  ASSERT_TRUE(shell.started());
  shell.Run("stty -g > " + before + "; " + Vocamire() + " play --audio=none " +
            ShellQuote(in.string()) + " & wait $!; echo EXIT=$?; stty -g > " + after + "; " +
            SameModeCheck(before, after));
  EXPECT_TRUE(shell.WaitFor("SAME-MODE")) << shell.Screen();
  std::string screen = shell.Screen();
  EXPECT_NE(screen.find("EXIT=0"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Stopped"), std::string::npos) << screen;
}

// Ctrl+Z stops the playback and `fg` resumes it with the terminal taken again: a key stops it
// without Enter, and the terminal is the shell's again afterwards.
TEST(PlayCommandTest, AfterCtrlZAndFgAKeyStillStopsIt) {
  if (!testing::HaveTmux()) GTEST_SKIP() << "tmux not installed";
  testing::TempDir dir;
  auto in = dir.Write("LONG.VMR", std::string(65535, '\x0F'));  // 31.6 s
  const std::string before = ShellQuote((dir.path() / "before").string());
  const std::string after = ShellQuote((dir.path() / "after").string());
  testing::TmuxShell shell;
  ASSERT_TRUE(shell.started());
  shell.Run("stty -g > " + before + "; " + Vocamire() + " play --audio=none " +
            ShellQuote(in.string()));
  ASSERT_TRUE(shell.WaitFor("(any key stops)")) << shell.Screen();
  shell.Press("C-z");
  ASSERT_TRUE(shell.WaitFor("Stopped")) << shell.Screen();
  shell.Run("fg; echo FG-EXIT=$?");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // back to playing
  auto pressed = std::chrono::steady_clock::now();
  shell.Type("x");
  bool ended = shell.WaitFor("FG-EXIT=0");
  auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count();
  ASSERT_TRUE(ended) << shell.Screen();
  EXPECT_LT(seconds, 5.0);
  EXPECT_NE(shell.Screen().find("stopped"), std::string::npos) << shell.Screen();
  shell.Run("stty -g > " + after + "; " + SameModeCheck(before, after));
  EXPECT_TRUE(shell.WaitFor("SAME-MODE")) << shell.Screen();
}

// Ctrl+Z, then `bg`: the program goes on in the background, leaves the terminal to the shell,
// and plays to the end.
TEST(PlayCommandTest, AfterCtrlZAndBgItPlaysOnToTheEnd) {
  if (!testing::HaveTmux()) GTEST_SKIP() << "tmux not installed";
  testing::TempDir dir;
  auto in = dir.Write("MIDDLE.VMR", std::string(6000, '\x0F'));  // about 3 s
  testing::TmuxShell shell;
  ASSERT_TRUE(shell.started());
  shell.Run(Vocamire() + " play --audio=none " + ShellQuote(in.string()));
  ASSERT_TRUE(shell.WaitFor("(any key stops)")) << shell.Screen();
  shell.Press("C-z");
  ASSERT_TRUE(shell.WaitFor("Stopped")) << shell.Screen();
  shell.Run("bg; wait %1; echo BG-EXIT=$?");
  EXPECT_TRUE(shell.WaitFor("BG-EXIT=0")) << shell.Screen();
  EXPECT_NE(shell.Screen().find("2.90 / 2.90 s"), std::string::npos) << shell.Screen();
}

}  // namespace
}  // namespace vocamire
