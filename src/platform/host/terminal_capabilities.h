#pragma once

#include <string>

namespace vocamire {

// What the terminal a full-screen program runs in can show and send, as far as its
// environment tells: chosen once at the start, from TERM, COLORTERM and the locale.
struct TerminalCapabilities {
  // Exact VGA colours as 24-bit colour, or the 16 ANSI colours (which the terminal's palette
  // decides).
  bool trueColour = false;
  // The Linux console: bright colours as bold (foreground) and blink (background), its own
  // cursor-shape sequence, no mouse reporting, no keyboard-protocol queries.
  bool linuxConsole = false;
  // Text as UTF-8; otherwise only ASCII reaches the terminal (stand-ins for the other glyphs),
  // since bytes 0x80 to 0x9F are control codes to a terminal that does not read UTF-8.
  bool utf8 = true;
  // Mouse reporting (button presses, releases and drags: modes 1002 and 1006).
  bool mouse = true;
  // Ask for the kitty keyboard protocol (and, where it is not there, xterm's modifyOtherKeys).
  bool keyboardProtocols = true;
  // xterm: ask for Alt to send ESC before the key rather than an 8-bit character.
  bool metaSendsEscape = false;
};

// The environment the capabilities are told from.
struct TerminalEnvironment {
  std::string term;         // TERM
  std::string colorTerm;    // COLORTERM
  std::string termProgram;  // TERM_PROGRAM
  std::string locale;       // the first set of LC_ALL, LC_CTYPE and LANG
};

// This process's environment.
TerminalEnvironment ReadTerminalEnvironment();
TerminalCapabilities DetectTerminalCapabilities(const TerminalEnvironment& environment);

}  // namespace vocamire
