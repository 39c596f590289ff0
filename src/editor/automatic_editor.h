#pragma once

#include <cstdint>
#include <string>

namespace vocamire {

struct EditorContext;

// The automatic editor: finds the silence before the first sound and after the last, in
// columns of the text graph at the zoom glitchZoom (the sensitivity 9 - glitchZoom), offers to
// cut both off (L, T) and to turn glitches, columns with too little activity for a bar, into
// silence (G); A does all three. U undoes the last of them, Space plays the whole image, Up
// and Down change the sensitivity, M hands over to the manual editor, Esc leaves. Always text
// mode; a key stops its playback.
//
// Returns true when the user chose M: soundLength is then the edited length, the undo copy is
// gone, and the caller starts the manual editor.
bool RunAutomaticEditor(EditorContext& context);

// The key a left click on the "Autoedit" screen stands for (rows and columns 1-based), or 0
// where a click does nothing.
uint8_t AutoeditClickKey(int row, int column);

// The message after a glitch pass: "1 glitch was removed.", "0 glitches were removed.".
std::string GlitchMessage(uint16_t count);

}  // namespace vocamire
