#include "platform/host/terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vocamire {

namespace {

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
                  std::atomic<size_t>::is_always_lock_free,
              "the signal handlers read these flags");

struct Mode {
  char enter[Terminal::kMaxModeBytes];
  size_t enterLength;
  char leave[Terminal::kMaxModeBytes];
  size_t leaveLength;
};

// What the signal handlers read: plain data and lock-free atomics. The program thread changes
// it with the handled signals blocked.
struct State {
  std::atomic<bool> owned;  // a Terminal holds the terminal
  std::atomic<bool> raw;    // raw mode and the modes are in effect
  int inputFd;
  int outputFd;  // -1: standard output is not the terminal
  termios saved;
  termios rawMode;
  Mode modes[Terminal::kMaxModes];
  std::atomic<size_t> modeCount;
  std::atomic<bool> orderly;  // InterruptFlag::Enable was called
  std::atomic<int> interruptSignal;
  std::atomic<bool> resized;
  std::atomic<unsigned> takeBacks;
  int wakeRead = -1;  // the self-pipe that wakes a waiting loop, once made
  int wakeWrite = -1;
};
State gState{};
bool gHostFailed = false;  // not for the signal handlers: InterruptFlag::HostFailed

// What each handled signal did before the handlers were put in.
struct sigaction gPrevious[NSIG];

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGQUIT};

sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signalNumber : kEndSignals) sigaddset(&set, signalNumber);
  for (int signalNumber : {SIGTSTP, SIGCONT, SIGQUIT}) sigaddset(&set, signalNumber);
  return set;
}

// Keeps the handlers out while the program thread changes the state.
class BlockSignals {
 public:
  BlockSignals() {
    sigset_t set = HandledSignals();
    sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~BlockSignals() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  BlockSignals(const BlockSignals&) = delete;
  BlockSignals& operator=(const BlockSignals&) = delete;

 private:
  sigset_t old_;
};

void WriteAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t written = write(fd, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // a terminal gone away takes nothing more
    data += written;
    length -= static_cast<size_t>(written);
  }
}

// Wakes a loop waiting on the self-pipe. Async-signal-safe.
void Wake() {
  if (gState.wakeWrite < 0) return;
  const char byte = 0;
  ssize_t ignored = write(gState.wakeWrite, &byte, 1);  // full: a wake-up is already there
  (void)ignored;
}

bool InForeground() { return tcgetpgrp(gState.inputFd) == getpgrp(); }

// Leaves the modes, the latest first, and puts the saved terminal mode back. Async-signal-safe.
void PutBack() {
  if (!gState.raw.exchange(false)) return;
  // From the background, a change would stop the process; the shell keeps its own mode.
  if (!InForeground()) return;
  if (gState.outputFd >= 0) {
    for (size_t i = gState.modeCount.load(); i-- > 0;) {
      WriteAll(gState.outputFd, gState.modes[i].leave, gState.modes[i].leaveLength);
    }
  }
  tcsetattr(gState.inputFd, TCSANOW, &gState.saved);
}

// Raw mode and the modes again, after a stop: only in the foreground, and never once an
// interruption has put the terminal back for good. Async-signal-safe.
void TakeBack() {
  if (!gState.owned.load() || gState.interruptSignal.load() != 0) return;
  if (!InForeground()) {
    gState.raw.store(false);  // sent on in the background: the shell's terminal now
    return;
  }
  // Set again even when still marked raw: after an uncatchable SIGSTOP the shell has reset it.
  tcsetattr(gState.inputFd, TCSANOW, &gState.rawMode);
  if (gState.raw.exchange(true) || gState.outputFd < 0) return;
  const size_t count = gState.modeCount.load();
  for (size_t i = 0; i < count; ++i) {
    WriteAll(gState.outputFd, gState.modes[i].enter, gState.modes[i].enterLength);
  }
  gState.takeBacks.fetch_add(1);
  Wake();
}

// The signal goes on to what it did before the handler: the default action, or the handler
// that was there (a sanitizer's). Raised now, it arrives as soon as the handler returns.
void PassOn(int signalNumber) {
  sigaction(signalNumber, &gPrevious[signalNumber], nullptr);
  raise(signalNumber);
}

void OnEndSignal(int signalNumber) {
  const int savedErrno = errno;
  PutBack();
  int none = 0;
  if (!gState.orderly.load()) {
    PassOn(signalNumber);  // not asked for: end now
  } else if (!gState.interruptSignal.compare_exchange_strong(none, signalNumber) &&
             signalNumber != SIGHUP) {
    PassOn(signalNumber);  // the second one: the user insists, end now
  }
  // A hangup after the first interruption is no one insisting: a closed terminal is told by
  // the kernel and again by the shell, and ending at the second would cut short the orderly
  // end (the workbench keeping an unsaved sound).
  Wake();
  errno = savedErrno;
}

void OnResize(int) {
  const int savedErrno = errno;
  gState.resized.store(true);
  Wake();
  errno = savedErrno;
}

void OnSuspend(int) {
  const int savedErrno = errno;
  PutBack();
  // Stop as the default action would, here in the handler, and take the terminal back once
  // continued (SIGCONT does it too; in an orphaned process group the stop never happens).
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t suspend;
  sigemptyset(&suspend);
  sigaddset(&suspend, SIGTSTP);
  sigset_t old;
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &suspend, &old);  // the process stops here
  sigprocmask(SIG_SETMASK, &old, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  TakeBack();
  errno = savedErrno;
}

void OnContinue(int) {
  const int savedErrno = errno;
  TakeBack();
  errno = savedErrno;
}

void OnCrash(int signalNumber, siginfo_t* info, void*) {
  PutBack();
  // A fault comes back by itself when the instruction runs again, with its own details for
  // the next handler; anything else is sent again.
  const bool fault =
      (signalNumber == SIGSEGV || signalNumber == SIGBUS || signalNumber == SIGFPE) &&
      info != nullptr && info->si_code > 0;
  if (fault) {
    sigaction(signalNumber, &gPrevious[signalNumber], nullptr);
  } else {
    PassOn(signalNumber);
  }
}

void PutBackAtExit() { PutBack(); }

void Install(int signalNumber, struct sigaction action) {
  sigaction(signalNumber, nullptr, &gPrevious[signalNumber]);
  const bool ignored = !(gPrevious[signalNumber].sa_flags & SA_SIGINFO) &&
                       gPrevious[signalNumber].sa_handler == SIG_IGN;
  if (ignored) return;  // the user's choice (nohup, a script's background job) stands
  sigaction(signalNumber, &action, nullptr);
}

// Puts the handlers in, once per process; from the program thread.
void InstallHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(PutBackAtExit);
  int wake[2];
  if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) == 0) {
    gState.wakeRead = wake[0];
    gState.wakeWrite = wake[1];
  } else {
    gState.wakeRead = gState.wakeWrite = -1;
  }

  struct sigaction action {};
  action.sa_mask = HandledSignals();  // one handler at a time on the shared state
  action.sa_flags = SA_RESTART;
  action.sa_handler = OnEndSignal;
  for (int signalNumber : kEndSignals) Install(signalNumber, action);
  action.sa_handler = OnSuspend;
  Install(SIGTSTP, action);
  action.sa_handler = OnContinue;
  Install(SIGCONT, action);
  action.sa_handler = OnResize;
  Install(SIGWINCH, action);

  struct sigaction crash {};
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_SIGINFO;
  crash.sa_sigaction = OnCrash;
  for (int signalNumber : kCrashSignals) Install(signalNumber, crash);
}

// Standard output shows the same terminal as standard input.
bool SameTerminal(int inputFd, int outputFd) {
  struct stat input {};
  struct stat output {};
  return isatty(outputFd) && fstat(inputFd, &input) == 0 && fstat(outputFd, &output) == 0 &&
         input.st_rdev == output.st_rdev;
}

}  // namespace

Terminal::Terminal() {
  if (gState.owned.load()) return;
  // tcgetpgrp fails for a terminal that is not the controlling one.
  if (!isatty(STDIN_FILENO) || tcgetpgrp(STDIN_FILENO) != getpgrp()) return;
  termios saved{};
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;

  InstallHandlers();
  BlockSignals block;
  gState.inputFd = STDIN_FILENO;
  gState.outputFd = SameTerminal(STDIN_FILENO, STDOUT_FILENO) ? STDOUT_FILENO : -1;
  gState.saved = saved;
  gState.rawMode = raw;
  gState.modeCount.store(0);
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return;
  gState.raw.store(true);
  gState.owned.store(true);
  owned_ = true;
}

Terminal::~Terminal() {
  if (!owned_) return;
  BlockSignals block;
  PutBack();
  gState.modeCount.store(0);
  gState.owned.store(false);
}

bool Terminal::raw() const { return owned_ && gState.raw.load(); }

int Terminal::inputFd() const { return owned_ ? gState.inputFd : -1; }

bool Terminal::PushMode(std::string_view enter, std::string_view leave) {
  const size_t count = gState.modeCount.load();
  if (!owned_ || gState.outputFd < 0 || count == kMaxModes || enter.size() > kMaxModeBytes ||
      leave.size() > kMaxModeBytes) {
    return false;
  }
  BlockSignals block;
  Mode& mode = gState.modes[count];
  std::memcpy(mode.enter, enter.data(), enter.size());
  mode.enterLength = enter.size();
  std::memcpy(mode.leave, leave.data(), leave.size());
  mode.leaveLength = leave.size();
  gState.modeCount.store(count + 1);
  if (gState.raw.load()) WriteAll(gState.outputFd, mode.enter, mode.enterLength);
  return true;
}

bool Terminal::Write(std::string_view bytes) {
  if (!owned_ || gState.outputFd < 0) return false;
  BlockSignals block;
  if (!gState.raw.load()) return false;
  WriteAll(gState.outputFd, bytes.data(), bytes.size());
  return true;
}

bool Terminal::WindowSize(int& columns, int& rows) const {
  if (!owned_) return false;
  winsize size{};
  const int fd = gState.outputFd >= 0 ? gState.outputFd : gState.inputFd;
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
  columns = size.ws_col;
  rows = size.ws_row;
  return true;
}

bool Terminal::TakeResized() { return gState.resized.exchange(false); }

unsigned Terminal::takeBacks() const { return gState.takeBacks.load(); }

int Terminal::wakeFd() const { return owned_ ? gState.wakeRead : -1; }

void Terminal::DrainWakeups() const {
  if (!owned_ || gState.wakeRead < 0) return;
  char buffer[64];
  while (read(gState.wakeRead, buffer, sizeof buffer) > 0) {
  }
}

int Terminal::SignalFor(uint8_t character) const {
  if (!owned_ || !(gState.saved.c_lflag & ISIG) || character == _POSIX_VDISABLE) return 0;
  if (character == gState.saved.c_cc[VINTR]) return SIGINT;
  if (character == gState.saved.c_cc[VQUIT]) return SIGQUIT;
  if (character == gState.saved.c_cc[VSUSP]) return SIGTSTP;
  return 0;
}

void InterruptFlag::Enable() {
  gState.orderly.store(true);
  InstallHandlers();
}

int InterruptFlag::signal() { return gState.interruptSignal.load(); }

int InterruptFlag::ExitCode(int otherwise) {
  const int signalNumber = signal();
  if (signalNumber != 0) return 128 + signalNumber;
  return gHostFailed && otherwise == 0 ? 1 : otherwise;
}

void InterruptFlag::HostFailed() { gHostFailed = true; }

}  // namespace vocamire
