#pragma once

#include <string>

#include "ui/ui_context.h"

namespace vocamire {

// The file selection screen's specification field: row 5, columns 18 to 72, text in listAttr,
// empty cells shown as B0h.
namespace spec_field {
constexpr int kRow = 5;
constexpr int kColumn = 18;
constexpr int kWidth = 55;
constexpr char kFill = '\xB0';
}  // namespace spec_field

// How the field was left.
enum class SpecFieldEnd : uint8_t { kEnter, kTab, kDown, kShiftTab, kEsc };

// Edits text in the field until Enter, Tab, Down, Shift+Tab or Esc (a left click at row 9 or
// below is Tab, elsewhere refused; the right button is Esc). Letters are upper-cased as they are
// typed; the first printable key replaces the whole text unless an editing key came before it,
// later ones insert at the cursor, or overwrite after Ins (insertMode, kept by the caller, is
// shown by the cursor's shape). A full field, a character below 20h or above 80h and a click
// above the list sound AlertBeep. Editing keys: Backspace, Del, Left, Right, Home, End, Ins,
// Ctrl+Home (clears the field), Ctrl+End (deletes to the end), Ctrl+Left and Ctrl+Right (to
// the blank before or after the cursor). Other keys without a character (Up, Page Up, the
// function keys ...) keep the field.
SpecFieldEnd EditSpecification(UiContext& ui, std::string& text, bool& insertMode);

// The field showing text, padded with the fill.
void ShowSpecification(UiContext& ui, const std::string& text);

}  // namespace vocamire
