#pragma once

#include <string_view>

namespace vocamire {

struct Shell;

// The main menu's operations, by the pull-down menu's (menu, item): a pair that is no
// operation does nothing. File eXit is EndOfProgram's.
void Dispatch(Shell& shell, int menu, int item);

// File eXit: offers to save a changed sound image and a changed configuration. True when the
// program is to end; false when the user went back to the menu (Esc, or a failed save).
bool EndOfProgram(Shell& shell);

// The file named on the command line, on the main loop's first turn: a library (its name holds
// the library extension) opens in the library browser, anything else is loaded as a sound file
// from the sound directory.
void OpenNamedFile(Shell& shell, std::string_view argument);

}  // namespace vocamire
