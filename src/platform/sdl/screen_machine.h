#pragma once

#include <memory>
#include <string>

#include "platform/audio_options.h"
#include "platform/host_arguments.h"

namespace vocamire {

class FontSet;
class Machine;

// The PC fonts (pc_fonts.h), loaded once for the whole run from where PcFontFolders says;
// nullptr with the reason when they are not there.
const FontSet* ProgramFonts(std::string& error);

// The machine of a full-screen program as its screen options ask: the window machine, or the
// terminal machine (the default), either with the adapter asked for and the screenshots. A
// window that cannot open (no PC font, no display) says why on the terminal's last row, and
// the terminal is used. Null with a reason when neither can be had, or when screenshots are
// asked for without the fonts to draw them.
std::unique_ptr<Machine> CreateScreenMachine(const AudioOptions& audio,
                                             const ScreenArguments& screen,
                                             const std::string& title, std::string& error);

}  // namespace vocamire
