#pragma once

#include <cstdint>
#include <string_view>

#include "ui/ui_context.h"

namespace vocamire {

// The dialog area: rows 9 to 14, columns 3 to 80, which the message box and the prompt save
// before they draw and put back afterwards (the 74 x 5 frame at rows 9 to 13 and its shadow).
namespace dialog_area {
constexpr int kTop = 9;
constexpr int kLeft = 3;
constexpr int kBottom = 14;
constexpr int kRight = 80;
constexpr int kMessageRow = 10;
constexpr int kMessageColumn = 5;
constexpr int kMessageWidth = 70;
}  // namespace dialog_area

// Shows one line of text in the message frame and waits for any key or click. NULs show as
// blanks and the text is trimmed and centred on the message line. A text longer than the
// line's 70 cells goes on to the frame's free row below it, parted at a blank where it can be;
// what does not fit in both rows ends in "...".
void MessageBox(UiContext& ui, std::string_view text);

// Shows the question in the prompt frame (centred, not trimmed, in attribute: messageAttr by
// default, warningAttr for a warning) and waits for Y, N or Esc, or a click on "<Y>es", "<N>o"
// or "<Esc>" on the frame's bottom text row; a right click is Esc. Every other key and click
// is ignored. The answer's scan code (0x15, 0x31 or 0x01) is returned and left in the shared
// input variables. An interruption of the program answers Esc.
uint8_t AskYesNo(UiContext& ui, std::string_view question);
uint8_t AskYesNo(UiContext& ui, std::string_view question, uint8_t attribute);

// Draws the library screen image name at its own position. When it cannot be shown, the
// message box says "Error" + status + " displaying " + name + " from library." and the
// program ends (UiContext::endProgram); false is returned when it did not.
bool ShowNamedScreen(UiContext& ui, std::string_view name);
// The drop shadow off, ShowNamedScreen, then the shadow on with character 0 (the characters
// underneath kept) and shadowAttr, for every screen image after it.
bool ShowScreenNoShadow(UiContext& ui, std::string_view name);

// The message line's text for a message: the text centred in 70 cells, (70 - length) / 2
// blanks in front rounded halves to even, blanks behind to 70.
std::string CentredMessageLine(std::string_view text);

}  // namespace vocamire
