#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/devices/bitmap_font.h"

namespace vocamire {

// The PC's character-generator fonts, loaded at run time from the Debian package fonts-pc
// (TrueType outlines of the ROM fonts, freely licensed: CC BY-SA 4.0): every code page 437
// glyph at the cell sizes the displays use.
struct PcFontFile {
  const char* name;
  int cellWidth;
  int cellHeight;
};
inline constexpr PcFontFile kPcFontFiles[] = {
    {"Px_IBM_VGA9.ttf", 9, 16},  // the VGA's text mode
    {"Px_IBM_EGA8.ttf", 8, 14},  // the EGA's text mode and its graphics mode
    {"Px_IBM_MDA.ttf", 9, 14},   // the monochrome adapters, and the Hercules graphics mode
    {"Px_IBM_CGA.ttf", 8, 8},    // the CGA's text mode and its graphics mode
};

// Where the font files are looked for: $VOCAMIRE_FONT_DIR alone when it is set, else the
// package's folder under /usr/local/share and /usr/share.
std::vector<std::string> PcFontFolders(
    const std::function<std::optional<std::string>(const std::string&)>& environment);

// Renders the glyphs of one font file at its cell size: each pixel of the ROM font is one
// pixel, exactly. False with a reason when the file cannot be read as such a font.
bool LoadPcFontFile(const std::string& path, int cellWidth, int cellHeight, BitmapFont& font,
                    std::string& error);

// Loads every file of kPcFontFiles from the first folder that has them all. False with one
// line for the user (what is missing, where it was looked for, what to install) otherwise.
bool LoadPcFonts(const std::vector<std::string>& folders, FontSet& fonts, std::string& error);

}  // namespace vocamire
