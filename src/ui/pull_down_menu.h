#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "ui/colour_scheme.h"
#include "ui/menu_table.h"

namespace vocamire {

class Machine;
class TextScreen;
class Input;

// How RunMenu runs.
enum class MenuAction : int {
  kKeepOnScreen = 1,  // interactive; the bar and the open box stay on the screen at return
  kRestore = 0,       // interactive; the bar row and the cells under the box are put back
  kDrawOnly = -1,     // draws the bar (and the box) and returns at once
};

// The pull-down menu engine: one call draws the menu bar on barRow from the table, lets the
// user move with keys, hot letters and the mouse, and returns the choice. It draws only what
// its arguments say (texts, hot letters, disabled flags, colours and frame style), so it is not
// tied to the workbench's menus.
//
// menu and item are in and out: on entry the highlighted title and, when item is not 0, the
// highlighted item of its open box; on return the choice. keyOut is the key string that ended
// the engine: a carriage return when an item was chosen (by Enter, a hot letter or the mouse).
// helpRow 0 shows no help; otherwise the highlighted title's or item's line of help (when
// given) is shown there in colour entry 12. saveArea holds the bar row (its first 160 bytes)
// and the cells under the open box and its shadow (packed from byte 160); an empty one makes
// the call return at once.
//
// The keys: Enter chooses (a disabled item beeps), Esc closes the box, Up and Down move with
// wrap-around and over separators, Left and Right move between titles, a hot letter (matched
// by scan code, so any case and Alt too) opens a title or chooses an item; anything else
// beeps. The mouse: a held left button opens titles and follows items, its release chooses
// (or opens the box); the right button is Esc. An interruption of the program ends the engine
// as if nothing were chosen: keyOut is then empty.
void RunMenu(Machine& machine, TextScreen& screen, Input& input, std::span<uint8_t> saveArea,
             int barRow, int helpRow, int& menu, int& item, std::string& keyOut, MenuAction action,
             const MenuTable& table, const MenuTable::Grid<std::string>* help,
             const MenuColours& colours);

}  // namespace vocamire
