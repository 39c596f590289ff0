#include "fakes/tmux_shell.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "fakes/run_command.h"

namespace vocamire::testing {

bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

TmuxShell::TmuxShell(int columns, int rows) {
  static std::atomic<int> serial{0};
  tmux_ =
      "tmux -L vocamire-test-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + " ";
  started_ = std::system((tmux_ + "new-session -d -x " + std::to_string(columns) + " -y " +
                          std::to_string(rows) + " " +
                          ShellQuote("env HISTFILE= PS1='$ ' bash --norc --noprofile -i"))
                             .c_str()) == 0;
  if (started_) std::system((tmux_ + "set-option -g status off").c_str());
}

TmuxShell::~TmuxShell() { std::system((tmux_ + "kill-server").c_str()); }

void TmuxShell::Run(const std::string& line) {
  Type(line);
  Press("Enter");
}

void TmuxShell::Type(const std::string& text) {
  std::system((tmux_ + "send-keys -l " + ShellQuote(text)).c_str());
}

void TmuxShell::Paste(const std::string& text) {
  std::system((tmux_ + "set-buffer -b vocamire-test -- " + ShellQuote(text)).c_str());
  std::system((tmux_ + "paste-buffer -p -d -b vocamire-test").c_str());
}

void TmuxShell::Press(const std::string& key) { std::system((tmux_ + "send-keys " + key).c_str()); }

void TmuxShell::Resize(int columns, int rows) {
  std::system(
      (tmux_ + "resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows))
          .c_str());
}

std::string TmuxShell::Screen(bool colours) {
  return RunCommand(tmux_ + "capture-pane -p" + (colours ? " -e" : "")).out;
}

bool TmuxShell::WaitFor(const std::string& text, int timeoutMs) {
  for (int waitedMs = 0; waitedMs < timeoutMs; waitedMs += 50) {
    if (Screen().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace vocamire::testing
