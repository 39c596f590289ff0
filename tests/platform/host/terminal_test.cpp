// The Terminal and the orderly interruption, each in a child process on a pseudo-terminal of
// its own, the way a user's program runs: the child's controlling terminal, with the child in
// its foreground process group unless a case says otherwise.
#include "platform/host/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cfenv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/devices/keyboard.h"
#include "platform/host/terminal_key_source.h"

namespace vocamire {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // the sanitizers report faults themselves, then exit
#else
constexpr bool kSanitized = false;
#endif

constexpr auto kPatience = std::chrono::seconds(10);

// The modes each child pushes, and what the terminal shows of them.
constexpr const char* kMouseOn = "\x1b[?1002h";
constexpr const char* kMouseOff = "\x1b[?1002l";
constexpr const char* kScreenOn = "\x1b[?1049h";
constexpr const char* kScreenOff = "\x1b[?1049l";
const std::string kBothOn = std::string(kMouseOn) + kScreenOn;
const std::string kBothOff = std::string(kScreenOff) + kMouseOff;  // the latest first

// --- in the child ---

void Say(const std::string& text) {
  ssize_t ignored = write(STDOUT_FILENO, text.data(), text.size());
  (void)ignored;
}

// Blocks until a byte arrives on standard input, whatever the terminal's mode.
char NextByte() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  char byte = 0;
  while (poll(&input, 1, -1) < 0 || read(STDIN_FILENO, &byte, 1) != 1) {
  }
  return byte;
}

void PushBothModes(Terminal& terminal) {
  terminal.PushMode(kMouseOn, kMouseOff);
  terminal.PushMode(kScreenOn, kScreenOff);
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// --- in the test ---

bool IsRaw(const termios& mode) { return (mode.c_lflag & (ICANON | ECHO)) == 0; }
bool IsCooked(const termios& mode) { return (mode.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO); }

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// How a child ended, as text: "exit N" or "signal N".
std::string Ending(int status) {
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "still running";
}
std::string Exited(int code) { return "exit " + std::to_string(code); }
std::string Signaled(int signalNumber) { return "signal " + std::to_string(signalNumber); }

// A child process on a new pseudo-terminal. body runs in the child; its result is the child's
// exit code.
class PtyChild {
 public:
  explicit PtyChild(const std::function<int()>& body) {
    std::fflush(nullptr);  // nothing of the test's buffers is written twice
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);  // the crashes below leave no core files
      _exit(body());
    }
    if (pid_ > 0) slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
  }
  ~PtyChild() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  bool started() const { return pid_ > 0 && slave_ >= 0; }
  pid_t pid() const { return pid_; }

  // Reads what the child wrote until text has appeared after `from`.
  bool WaitFor(const std::string& text, size_t from = 0) {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (output_.find(text, from) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      ReadSome(20);
    }
    return true;
  }
  // Waits until the terminal's mode satisfies the test.
  bool WaitForMode(bool (*test)(const termios&)) {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!test(Mode())) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      ReadSome(5);
    }
    return true;
  }
  void Type(const std::string& bytes) {
    ssize_t ignored = write(master_, bytes.data(), bytes.size());
    (void)ignored;
  }
  termios Mode() const {
    termios mode{};
    tcgetattr(slave_, &mode);
    return mode;
  }
  // How the child ended ("still running" when it did not within the patience).
  std::string End() {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) return "still running";
      ReadSome(5);
    }
    ended_ = true;
    while (ReadSome(20)) {
    }
    return Ending(status);
  }
  const std::string& output() const { return output_; }

 private:
  bool ReadSome(int timeoutMs) {
    pollfd ready{master_, POLLIN, 0};
    if (poll(&ready, 1, timeoutMs) <= 0 || !(ready.revents & POLLIN)) return false;
    char buffer[512];
    ssize_t got = read(master_, buffer, sizeof buffer);
    if (got <= 0) return false;
    output_.append(buffer, static_cast<size_t>(got));
    return true;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  int slave_ = -1;
  bool ended_ = false;
  std::string output_;
};

// A Terminal that is never destroyed, so that only exit() or a signal can put it back.
Terminal& LastingTerminal() {
  alignas(Terminal) static unsigned char storage[sizeof(Terminal)];
  return *new (storage) Terminal();
}

TEST(TerminalTest, TakesTheTerminalAndPutsItBackOnEveryWayOut) {
  struct Way {
    const char* name;
    std::function<void(PtyChild&)> trigger;  // in the test, once the child is ready
    std::function<void(Terminal&)> end;      // in the child, once ready
    std::string ending;
    bool sanitizerReportsIt = false;
  };
  auto type = [](const char* bytes) { return [bytes](PtyChild& child) { child.Type(bytes); }; };
  auto send = [](int signalNumber) {
    return [signalNumber](PtyChild& child) { kill(child.pid(), signalNumber); };
  };
  auto waitForever = [](Terminal&) {
    for (;;) pause();
  };
  const Way ways[] = {
      {"the destructor", type("g"),
       [](Terminal& terminal) {
         NextByte();
         terminal.~Terminal();
         _exit(0);
       },
       Exited(0)},
      {"exit()", type("g"),
       [](Terminal&) {
         NextByte();
         std::exit(3);
       },
       Exited(3)},
      {"Ctrl+C", type("\x03"), waitForever, Signaled(SIGINT)},
      {"SIGTERM", send(SIGTERM), waitForever, Signaled(SIGTERM)},
      {"SIGHUP", send(SIGHUP), waitForever, Signaled(SIGHUP)},
      {"Ctrl+\\", type("\x1c"), waitForever, Signaled(SIGQUIT)},
      {"abort()", type("g"),
       [](Terminal&) {
         NextByte();
         std::abort();
       },
       Signaled(SIGABRT)},
      {"a fault", type("g"),
       [](Terminal&) {
         NextByte();
         // A page that may not be written: a real fault, which no sanitizer check forestalls.
         void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
         *static_cast<volatile int*>(page) = 1;
       },
       Signaled(SIGSEGV), true},
      {"SIGBUS", send(SIGBUS), waitForever, Signaled(SIGBUS), true},
      {"SIGFPE", send(SIGFPE), waitForever, Signaled(SIGFPE), true},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    PtyChild child([&] {
      Terminal& terminal = LastingTerminal();
      if (!terminal.owned()) return 100;
      PushBothModes(terminal);
      Say("READY\n");
      way.end(terminal);
      return 101;
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.WaitFor("READY")) << child.output();
    EXPECT_TRUE(IsRaw(child.Mode()));
    const size_t ready = child.output().find("READY");
    EXPECT_NE(child.output().rfind(kBothOn, ready), std::string::npos);

    way.trigger(child);
    const std::string ending = child.End();
    if (kSanitized && way.sanitizerReportsIt) {
      EXPECT_NE(ending, Exited(0));
      // The signal went on to the handler that was there before.
      EXPECT_NE(child.output().find("Sanitizer"), std::string::npos) << child.output();
    } else {
      EXPECT_EQ(ending, way.ending);
    }
    EXPECT_TRUE(IsCooked(child.Mode()));
    EXPECT_NE(child.output().find(kBothOff, ready), std::string::npos) << child.output();
  }
}

// A crash handler of the program's own, there before the Terminal, still gets the crash once
// the terminal is put back: a fault with its own details (its code and address, as the fault
// comes back when the instruction runs again), any other signal as sent again.
TEST(TerminalTest, ACrashGoesOnToTheHandlerThatWasThereBefore) {
  struct Crash {
    const char* name;
    int signalNumber;
    std::function<void()> cause;  // in the child, once ready
    bool fault;                   // a fault of the instruction, with its address where it has one
  };
  static void* faultAddress = nullptr;
  const Crash crashes[] = {
      {"a write to a page that may not be written", SIGSEGV,
       [] {
         faultAddress = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
         *static_cast<volatile int*>(faultAddress) = 1;
       },
       true},
      {"a read past the end of a mapped file", SIGBUS,
       [] {
         FILE* empty = std::tmpfile();
         faultAddress = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fileno(empty), 0);
         (void)*static_cast<volatile const int*>(faultAddress);
       },
       true},
      {"a division by zero that traps", SIGFPE,
       [] {
         feenableexcept(FE_DIVBYZERO);
         volatile double zero = 0.0;
         volatile double quotient = 1.0 / zero;
         (void)quotient;
       },
       true},
      {"abort()", SIGABRT, [] { std::abort(); }, false},
      {"SIGQUIT sent", SIGQUIT, [] { raise(SIGQUIT); }, false},
  };
  for (const Crash& crash : crashes) {
    SCOPED_TRACE(crash.name);
    PtyChild child([&] {
      struct sigaction own {};
      sigemptyset(&own.sa_mask);
      own.sa_flags = SA_SIGINFO;
      // Ends the process itself, as a program's crash reporter would.
      own.sa_sigaction = [](int signalNumber, siginfo_t* info, void*) {
        // A fault's code is positive; a signal sent has a code of its sender's.
        const bool atTheFault =
            info->si_code > 0 && (faultAddress == nullptr || info->si_addr == faultAddress);
        Say("CAUGHT " + std::to_string(signalNumber) + (atTheFault ? " at the fault" : " sent") +
            "\n");
        std::exit(40);
      };
      sigaction(crash.signalNumber, &own, nullptr);
      Terminal& terminal = LastingTerminal();
      if (!terminal.owned()) return 100;
      PushBothModes(terminal);
      Say("READY\n");
      NextByte();
      crash.cause();
      return 101;
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.WaitFor("READY")) << child.output();
    const size_t ready = child.output().find("READY");
    child.Type("g");
    EXPECT_EQ(child.End(), Exited(40)) << child.output();
    const std::string caught =
        "CAUGHT " + std::to_string(crash.signalNumber) + (crash.fault ? " at the fault" : " sent");
    const size_t at = child.output().find(caught, ready);
    EXPECT_NE(at, std::string::npos) << child.output();
    // Put back first, then handed on.
    EXPECT_LT(child.output().find(kBothOff, ready), at) << child.output();
    EXPECT_TRUE(IsCooked(child.Mode()));
  }
}

// Modes beyond the list's room, or too long to keep, are refused and never written: what is
// written is always left again.
TEST(TerminalTest, AModeThatCannotBeKeptIsRefusedAndNotWritten) {
  PtyChild child([] {
    Terminal terminal;
    bool allKept = true;
    for (size_t i = 0; i < Terminal::kMaxModes; ++i) {
      allKept =
          terminal.PushMode("<in" + std::to_string(i) + ">", "<out" + std::to_string(i) + ">") &&
          allKept;
    }
    const bool ninth = terminal.PushMode("<in8>", "<out8>");
    const std::string tooLong(Terminal::kMaxModeBytes + 1, 'x');
    const bool longEnter = terminal.PushMode(tooLong, "");
    const bool longLeave = terminal.PushMode("", tooLong);
    Say(std::string("READY ") + (allKept ? "kept" : "lost") + (ninth ? " ninth" : "") +
        (longEnter || longLeave ? " long" : "") + "\n");
    return 0;
  });
  ASSERT_TRUE(child.started());
  EXPECT_EQ(child.End(), Exited(0));
  const std::string& output = child.output();
  EXPECT_NE(output.find("READY kept\r\n"), std::string::npos) << output;
  EXPECT_NE(output.find("<in0><in1><in2><in3><in4><in5><in6><in7>READY"), std::string::npos)
      << output;
  EXPECT_NE(output.find("<out7><out6><out5><out4><out3><out2><out1><out0>"), std::string::npos)
      << output;
  EXPECT_EQ(output.find("8>"), std::string::npos) << output;
  EXPECT_EQ(output.find("xxx"), std::string::npos) << output;
  EXPECT_TRUE(IsCooked(child.Mode()));
}

TEST(TerminalTest, OrderlyInterruptionEndsTheLoopAndExitsWith128PlusTheSignal) {
  struct Case {
    const char* name;
    int signalNumber;  // 0: Ctrl+C typed
    int exitCode;
  };
  const Case cases[] = {{"Ctrl+C", 0, 130}, {"SIGTERM", SIGTERM, 143}, {"SIGHUP", SIGHUP, 129}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyChild child([] {
      InterruptFlag::Enable();
      {
        Terminal terminal;
        SystemClock clock;
        TerminalKeySource keys(clock, &terminal);
        Keyboard keyboard(keys);
        PushBothModes(terminal);
        Say("READY\n");
        InputEvent event;
        for (bool interrupted = false; !interrupted; SleepMs(1)) {
          while (keyboard.NextHostEvent(event)) {
            interrupted = interrupted || event.kind == InputEvent::Kind::kInterrupt;
          }
        }
        Say(std::string("ENDED raw=") + (terminal.raw() ? "1" : "0") + "\n");
      }
      Say("DESTROYED\n");
      return InterruptFlag::ExitCode(0);
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.WaitFor("READY")) << child.output();
    if (c.signalNumber == 0) {
      child.Type("\x03");
    } else {
      kill(child.pid(), c.signalNumber);
    }
    EXPECT_EQ(child.End(), Exited(c.exitCode));
    EXPECT_NE(child.output().find("ENDED raw=0"), std::string::npos) << child.output();
    EXPECT_NE(child.output().find("DESTROYED"), std::string::npos) << child.output();
    EXPECT_TRUE(IsCooked(child.Mode()));
    EXPECT_EQ(Count(child.output(), kBothOff), 1u) << child.output();
  }
}

// In a child that has taken the terminal: READY, then FLAGGED once a signal has set the flag.
void AwaitTheFlag() {
  Say("READY\n");
  while (InterruptFlag::signal() == 0) SleepMs(1);
  Say("FLAGGED\n");
}

TEST(TerminalTest, ASecondInterruptionEndsTheProcessAtOnce) {
  PtyChild child([]() -> int {
    InterruptFlag::Enable();
    Terminal terminal;
    AwaitTheFlag();
    for (;;) pause();  // a program that does not look at the flag
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.WaitFor("READY")) << child.output();
  child.Type("\x03");
  ASSERT_TRUE(child.WaitFor("FLAGGED")) << child.output();
  EXPECT_TRUE(IsCooked(child.Mode()));
  child.Type("\x03");
  EXPECT_EQ(child.End(), Signaled(SIGINT));
}

// A closed terminal sends the hangup twice (the kernel, then the shell to its jobs): the second
// one, or a hangup after another interruption, lets the orderly end finish; a SIGTERM after a
// hangup still ends at once.
TEST(TerminalTest, AHangupAfterAnInterruptionLetsTheOrderlyEndFinish) {
  struct Case {
    const char* name;
    int first;
    int second;
    bool finished;
    int code;
  };
  const Case cases[] = {
      {"SIGHUP twice", SIGHUP, SIGHUP, true, 129},
      {"SIGINT, then SIGHUP", SIGINT, SIGHUP, true, 130},
      {"SIGHUP, then SIGTERM", SIGHUP, SIGTERM, false, SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyChild child([]() -> int {
      InterruptFlag::Enable();
      Terminal terminal;
      AwaitTheFlag();
      for (int i = 0; i < 50; ++i) SleepMs(10);  // the orderly end takes its time
      Say("FINISHED\n");
      return InterruptFlag::ExitCode(0);
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.WaitFor("READY")) << child.output();
    kill(child.pid(), c.first);
    ASSERT_TRUE(child.WaitFor("FLAGGED")) << child.output();
    kill(child.pid(), c.second);
    EXPECT_EQ(child.End(), c.finished ? Exited(c.code) : Signaled(c.code));
    EXPECT_EQ(child.output().find("FINISHED") != std::string::npos, c.finished) << child.output();
  }
}

TEST(TerminalTest, ASignalIgnoredAtTheStartStaysIgnored) {
  PtyChild child([] {
    signal(SIGINT, SIG_IGN);
    InterruptFlag::Enable();
    Terminal terminal;
    Say("READY\n");
    char byte = NextByte();  // Ctrl+C raises the signal and is no input
    Say("FLAG " + std::to_string(InterruptFlag::signal()) + "\n");
    return byte == 'q' ? 0 : 1;
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.WaitFor("READY")) << child.output();
  child.Type("\x03");
  child.Type("q");
  EXPECT_EQ(child.End(), Exited(0));
  EXPECT_NE(child.output().find("FLAG 0"), std::string::npos) << child.output();
}

TEST(TerminalTest, ModesNeedTheTerminalOnStandardOutput) {
  PtyChild child([] {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    Terminal terminal;
    bool pushed = terminal.PushMode(kMouseOn, kMouseOff);
    return terminal.owned() && terminal.raw() && !pushed ? 0 : 1;
  });
  ASSERT_TRUE(child.started());
  EXPECT_EQ(child.End(), Exited(0));
}

// The child as a small job-control shell: the program runs in a process group of its own,
// which the shell puts in the terminal's foreground or not, and its stops are reported.
struct Job {
  bool foreground = true;
  // When the program stops: "fg" continues it in the foreground, "bg" in the background.
  const char* onStop = "fg";
};

int RunAsJob(const Job& job, int resumePipe, const std::function<int()>& program) {
  int go[2];
  if (pipe(go) != 0) return 110;
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    char byte = 0;
    if (read(go[0], &byte, 1) != 1) _exit(111);
    _exit(program());
  }
  setpgid(pid, pid);
  if (job.foreground) tcsetpgrp(STDIN_FILENO, pid);
  if (write(go[1], "g", 1) != 1) return 112;
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WUNTRACED) != pid) return 113;
    if (!WIFSTOPPED(status)) return WIFEXITED(status) ? WEXITSTATUS(status) : 114;
    if (!job.foreground) {
      kill(pid, SIGKILL);  // a job in the background stopped: it touched the terminal
      return 115;
    }
    Say("STOPPED\n");
    char byte = 0;
    if (read(resumePipe, &byte, 1) != 1) return 116;
    if (std::string(job.onStop) == "bg") {
      signal(SIGTTOU, SIG_IGN);  // the shell, in the background now, takes the terminal back
      tcsetpgrp(STDIN_FILENO, getpgrp());
    }
    kill(pid, SIGCONT);
  }
}

TEST(TerminalTest, InTheBackgroundItLeavesTheTerminalAlone) {
  PtyChild child([] {
    return RunAsJob({false, "fg"}, -1, [] {
      Terminal terminal;
      SystemClock clock;
      TerminalKeySource keys(clock, &terminal);
      InputEvent event;
      for (int i = 0; i < 20; ++i, SleepMs(1)) keys.Next(event);  // reading would stop it
      bool pushed = terminal.PushMode(kMouseOn, kMouseOff);
      Say("BACKGROUND DONE\n");
      return !terminal.owned() && !terminal.raw() && !pushed ? 0 : 1;
    });
  });
  ASSERT_TRUE(child.started());
  child.Type("typed ahead");
  EXPECT_EQ(child.End(), Exited(0)) << child.output();
  EXPECT_NE(child.output().find("BACKGROUND DONE"), std::string::npos) << child.output();
  EXPECT_TRUE(IsCooked(child.Mode()));
}

// Ctrl+Z: the terminal is put back before the program stops. `fg`: raw mode and the modes
// again, and a key still reaches it without Enter. `bg`: the terminal stays the shell's, and
// the program goes on without keys.
TEST(TerminalTest, CtrlZPutsTheTerminalBackAndResumingTakesItOnlyInTheForeground) {
  for (const char* onStop : {"fg", "bg"}) {
    SCOPED_TRACE(onStop);
    int resume[2];
    ASSERT_EQ(pipe(resume), 0);
    PtyChild child([&] {
      return RunAsJob({true, onStop}, resume[0], [] {
        Terminal terminal;
        SystemClock clock;
        TerminalKeySource keys(clock, &terminal);
        PushBothModes(terminal);
        Say("READY\n");
        InputEvent event;
        for (;; SleepMs(1)) {
          while (keys.Next(event)) {
            if (event.IsKeyPress()) {
              Say("KEY\n");
              return 0;
            }
          }
          if (!terminal.raw()) {
            // Reading what is typed now would stop it.
            for (int i = 0; i < 200; ++i, SleepMs(1)) keys.Next(event);
            Say("LEFT ALONE\n");
            return 2;
          }
        }
      });
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.WaitFor("READY")) << child.output();
    EXPECT_TRUE(IsRaw(child.Mode()));
    const size_t ready = child.output().find("READY");
    child.Type("\x1a");
    ASSERT_TRUE(child.WaitFor("STOPPED", ready)) << child.output();
    const size_t stopped = child.output().find("STOPPED", ready);
    EXPECT_TRUE(IsCooked(child.Mode()));
    EXPECT_NE(child.output().find(kBothOff, ready), std::string::npos) << child.output();

    ASSERT_EQ(write(resume[1], "c", 1), 1);
    if (std::string(onStop) == "fg") {
      EXPECT_TRUE(child.WaitForMode(IsRaw));
      EXPECT_TRUE(child.WaitFor(kBothOn, stopped)) << child.output();
      child.Type("x");
      EXPECT_EQ(child.End(), Exited(0)) << child.output();
      EXPECT_NE(child.output().find("KEY", stopped), std::string::npos) << child.output();
    } else {
      child.Type("x\r");  // a whole line: readable, were it read
      EXPECT_EQ(child.End(), Exited(2)) << child.output();
      EXPECT_NE(child.output().find("LEFT ALONE", stopped), std::string::npos) << child.output();
      EXPECT_EQ(child.output().find(kBothOn, stopped), std::string::npos) << child.output();
    }
    EXPECT_TRUE(IsCooked(child.Mode()));
    close(resume[0]);
    close(resume[1]);
  }
}

}  // namespace
}  // namespace vocamire
