#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/ui_context.h"

namespace vocamire {

// The key that ended an edit, as the shared input variables report keys.
struct FieldKeys {
  uint16_t shiftState = 0;
  uint16_t scanCode = 0;
  uint16_t charCode = 0;
};

// What a field looks like and where it is. Rows and columns 1-based; the field runs on into the
// next rows past column 80 as the text page does. A row of 26 edits without showing the field.
struct FieldPlace {
  int row = 1;
  int column = 1;
  int width = 0;  // 1 to 255
  int page = 0;
  uint8_t attribute = 0x07;
  uint16_t overwriteCursor = 0x0007;  // cursor shapes: start line high byte, end line low
  uint16_t insertCursor = 0x0407;
  char fill = ' ';  // shown in the empty positions
};

// The line editor. The working copy is input padded with the fill character to the field's
// width; the edit starts at position (1-based; 0: the first character that is neither a blank
// nor the fill, 1 if none) in insert mode when the Insert lock is on. It ends on Enter, Esc or
// Tab, on a key without a meaning here (function keys, Up, Down, Page Up and Page Down...),
// on a printable key past the field's end or one that fills its last position, on Right at
// its last position, or on a mouse button: the left one as Enter with scan code 0x80, the
// right one as Esc. Inside: Backspace, Del, Insert (which changes the cursor shape), Home,
// End, Left, Right, Ctrl+Left and Ctrl+Right (words are runs of neither blanks nor the fill),
// Ctrl+End (clears to the end); Ctrl+C and Ctrl+Break sound the input alert and are ignored;
// other control characters are ignored.
//
// On the end the working copy gets a NUL right after its last character that is not a blank,
// the fill or a NUL and goes to result (width bytes); keys and position say how it ended.
// Status 0, or 257 for a width of 0 or over 255, 259 for a page over 3, 258 for an input longer
// than the field: nothing is edited then. (The PC's date field, a fill character of 0, is not
// offered: nothing here uses it.)
int EditField(UiContext& ui, std::string_view input, const FieldPlace& place, std::string& result,
              int& position, FieldKeys& keys);

// The field dialog of the configuration and file-name screens. With input not empty, its text
// is shown with the cursor after it and the first key decides how the edit begins: Enter or Esc
// (or a left or right click) ends at once with input unchanged; Home starts on its first
// character, End or Right after it, Left on its last; Backspace removes its last character;
// a key with a character replaces the whole text by that character; any other key starts an
// empty field. The cursor is hidden afterwards. A left click that ended the edit counts as
// Enter: keys.scanCode is then 0x1C. result and status as EditField.
int InputField(UiContext& ui, std::string_view input, const FieldPlace& place, std::string& result,
               int& position, FieldKeys& keys);

// The text up to its first NUL.
std::string CutAtNul(std::string_view text);

// The keyboard's Insert lock (bit 7 of the shift state).
bool InsertLockOn(UiContext& ui);

}  // namespace vocamire
