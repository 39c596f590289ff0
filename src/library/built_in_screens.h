#pragma once

#include <cstdint>
#include <span>

namespace vocamire {

// The screen images compiled into the programs, in their stored form for
// ScreenLayer::DrawScreenImage. All three are a double-line frame round blank cells with one
// line of text on their fourth row, and carry a colour table.
//
// - NoticeImage: row 11, column 5, 71 x 8, "Building a new library...." from its 23rd column,
//   every cell colour 13 (74h): shown while a library is rewritten.
// - MessageFrameImage: row 9, column 3, 74 x 5, "Press a key to continue." from its 25th
//   column, every cell colour 4 (1Eh): the message box's frame.
// - PromptFrameImage: the message frame's place and size, with "Please answer <Y>es or <N>o or
//   press <Esc> to cancel." after 9 blanks (on the screen "<Y>es" is at columns 27 to 31,
//   "<N>o" at 36 to 39 and "<Esc>" at 50 to 54 of row 12): the yes/no prompt's frame. The
//   inside blanks of its second and third rows and the nine before the text are colour 1
//   (17h), the letters Y, N and Esc colour 4 (1Eh), every other cell colour 5 (1Fh).
std::span<const uint8_t> NoticeImage();
std::span<const uint8_t> MessageFrameImage();
std::span<const uint8_t> PromptFrameImage();

}  // namespace vocamire
