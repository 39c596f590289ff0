#include "platform/host/terminal_key_source.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/clock.h"

namespace vocamire {

namespace {

// What the terminal was before raw mode; restored from a signal handler, so plain globals.
termios gSavedTerminal{};
volatile sig_atomic_t gTerminalRaw = 0;

void RestoreTerminal() {
  if (gTerminalRaw) {
    tcsetattr(STDIN_FILENO, TCSANOW, &gSavedTerminal);
    gTerminalRaw = 0;
  }
}

void RestoreAndReraise(int signalNumber) {
  RestoreTerminal();
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

}  // namespace

TerminalKeySource::TerminalKeySource(Clock& clock) : clock_(clock) {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &gSavedTerminal) != 0) return;
  termios raw = gSavedTerminal;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return;
  gTerminalRaw = 1;
  active_ = true;
  static bool hooksInstalled = false;
  if (!hooksInstalled) {
    hooksInstalled = true;
    std::atexit(RestoreTerminal);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE})
      signal(signalNumber, RestoreAndReraise);
  }
}

TerminalKeySource::~TerminalKeySource() {
  if (active_) RestoreTerminal();
}

bool TerminalKeySource::Next(KeyEvent& event) {
  if (ready_.empty() && active_) {
    std::string bytes;
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    while (poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN)) {
      char buffer[256];
      ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
      if (got <= 0) break;
      bytes.append(buffer, static_cast<size_t>(got));
    }
    int64_t now = clock_.NowNs();
    for (const KeyEvent& key : decoder_.Feed(bytes, now)) ready_.push_back(key);
    for (const KeyEvent& key : decoder_.Expire(now)) ready_.push_back(key);
  }
  if (ready_.empty()) return false;
  event = ready_.front();
  ready_.pop_front();
  return true;
}

}  // namespace vocamire
