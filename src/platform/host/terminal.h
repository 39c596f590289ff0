#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vocamire {

// The one owner of the controlling terminal, and the process's orderly interruption: the two
// share the signal handlers that put the terminal back.
//
// A Terminal takes the terminal on standard input (and standard output, when that is the same
// terminal) only when it is the process's controlling terminal and the process is in its
// foreground process group. A program started in the background (`vocamire play F &`) leaves
// it alone: changing its mode from there would stop the process with SIGTTOU.
//
// While it owns the terminal, the terminal is in raw mode (no echo, no line buffering; Ctrl+C
// and Ctrl+Z still send their signals) with the modes its users pushed. It is put back on
// every way out: the destructor, exit(), SIGINT, SIGTERM, SIGHUP, and a crash (SIGSEGV,
// SIGBUS, SIGFPE, SIGABRT, SIGQUIT: put back, then the signal goes on to what it did before,
// the default or a sanitizer's report). Ctrl+Z (SIGTSTP) puts it back before the process
// stops; SIGCONT takes it again when the process comes back in the foreground (`fg`), and
// leaves it alone after `bg`.
//
// One Terminal at a time: one made while another lives owns nothing. Made and used on one
// thread; the signal handlers only write, set the terminal's mode, raise and set flags.
class Terminal {
 public:
  static constexpr size_t kMaxModes = 8;
  static constexpr size_t kMaxModeBytes = 64;

  Terminal();
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // It took the terminal when it was made.
  bool owned() const { return owned_; }
  // The terminal is in raw mode now. False while the process is stopped or was sent on in the
  // background, and once an interruption has put the terminal back for good. Read keys only
  // then: a read from the background would stop the process with SIGTTIN.
  bool raw() const;
  int inputFd() const;

  // A terminal mode one of its users needs (the alternate screen, a hidden cursor, mouse
  // reporting): `enter` is written now and again whenever the terminal is taken back,
  // `leave` whenever it is put back, the latest mode's first. False, and nothing written, when
  // the terminal is not owned, standard output is not the terminal, the list is full or a
  // sequence is longer than kMaxModeBytes.
  bool PushMode(std::string_view enter, std::string_view leave);

  // Writes all of bytes to the terminal while it is in raw mode (false, and nothing written,
  // otherwise). The handled signals wait until it is done, so that what they write never
  // lands inside a sequence.
  bool Write(std::string_view bytes);
  // The terminal's size in cells; false when it cannot be told.
  bool WindowSize(int& columns, int& rows) const;
  // Whether the terminal was resized (SIGWINCH) since the last ask.
  bool TakeResized();
  // How often the terminal was taken back after a stop (Ctrl+Z, then `fg`): what it showed is
  // then gone, and the modes were entered again.
  unsigned takeBacks() const;
  // Readable when a signal came that a waiting loop should wake for (an interruption, a
  // resize, the terminal taken back); -1 when not owned. DrainWakeups empties it.
  int wakeFd() const;
  void DrainWakeups() const;
  // The signal the terminal raises for a character typed (Ctrl+C: SIGINT, Ctrl+\: SIGQUIT,
  // Ctrl+Z: SIGTSTP, as its settings say); 0 for others. For keyboard protocols that deliver
  // these keys as sequences instead, so that they keep their effect.
  int SignalFor(uint8_t character) const;

 private:
  bool owned_ = false;
};

// Orderly interruption, for the whole process. Once a program has asked for it, SIGINT,
// SIGTERM and SIGHUP put the terminal back and set this flag instead of ending the process at
// once. The program's loops see it (as an interruption from the key source, or here) and end
// normally, so that destructors run and files are finished; the program then exits with
// ExitCode(). A second SIGINT or SIGTERM ends the process at once; a SIGHUP after the first
// signal does not (a closed terminal sends it twice: the kernel, then the shell to its jobs),
// so that the orderly end is not cut short. A signal that was ignored when
// the program started (nohup, a background job of a script) stays ignored.
class InterruptFlag {
 public:
  static void Enable();
  // The signal that asked for the end; 0 while none has.
  static int signal();
  // 128 + that signal, as a shell reports a process the signal ended; `otherwise` while none
  // has arrived, or 1 for an `otherwise` of 0 once the host has failed (HostFailed).
  static int ExitCode(int otherwise);
  // The host has failed under the program without a signal (the window's display has gone):
  // the machine delivers it to the program as an interruption, which the program ends on in
  // order; its run then counts as failed. Program thread only.
  static void HostFailed();
};

}  // namespace vocamire
