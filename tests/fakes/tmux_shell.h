#pragma once

#include <string>

namespace vocamire::testing {

// Whether tmux is there to run the terminal tests with.
bool HaveTmux();

// A real terminal for a test: an interactive bash in a tmux server of its own, of a given size,
// typed into and read back as the user would see it. The server goes with the object.
class TmuxShell {
 public:
  explicit TmuxShell(int columns = 100, int rows = 20);
  ~TmuxShell();
  TmuxShell(const TmuxShell&) = delete;
  TmuxShell& operator=(const TmuxShell&) = delete;

  bool started() const { return started_; }
  // Types a line and Enter.
  void Run(const std::string& line);
  // Types text without Enter.
  void Type(const std::string& text);
  // Pastes text as tmux pastes a buffer: bracketed (the paste's markers around it) when the
  // program in the pane has asked for bracketed paste, plain otherwise.
  void Paste(const std::string& text);
  // Presses a key by tmux's name for it (C-z, Enter).
  void Press(const std::string& key);
  // Makes the terminal columns x rows, as a user resizing its window.
  void Resize(int columns, int rows);
  // The screen as text, one line a row; with colours: with tmux's escape sequences in it.
  std::string Screen(bool colours = false);
  // Waits until the screen shows text; false when it did not within the time.
  bool WaitFor(const std::string& text, int timeoutMs = 10000);

 private:
  std::string tmux_;
  bool started_ = false;
};

}  // namespace vocamire::testing
