#pragma once

#include <array>
#include <cstdint>

#include "ui/text_screen.h"

namespace vocamire {

// The attribute roles every screen of the workbench takes its colours from, and two cursor
// shapes (start scan line in the high byte, end line in the low byte).
struct ColourScheme {
  uint8_t messageAttr = 0;        // message boxes and yes/no prompts
  uint8_t warningAttr = 0;        // warning prompts
  uint8_t valueAttr = 0;          // values and input text on dialog screens
  uint8_t listAttr = 0;           // file list text
  uint8_t listHighlightAttr = 0;  // file list highlight
  uint8_t editorAttr = 0;         // editor text
  uint8_t editorAltAttr = 0;      // the editor's second text attribute
  uint8_t shadowAttr = 0;         // drop shadow of windows drawn from screen images
  uint16_t blockCursorShape = 0;  // one input mode of the field editor
  uint16_t halfCursorShape = 0;   // the other
  bool operator==(const ColourScheme&) const = default;
};

// The twelve attributes of the pull-down menus, entries 1 to 12.
struct MenuColours {
  std::array<uint8_t, 12> entries{};
  uint8_t entry(int n) const { return entries.at(static_cast<size_t>(n - 1)); }
  bool operator==(const MenuColours&) const = default;
};

// What the start-up chooses once, after the adapter query.
struct ColourChoice {
  uint16_t displaySegment = TextScreen::kColourSegment;  // the text page written
  bool forcedMonochrome = false;  // a colour display run with the monochrome settings
  // The monochrome settings are in use: screen images are then drawn with every attribute
  // mapped to monochrome (the caller turns the screen layer's MonoMappingOn on).
  bool monochrome = false;
  ColourScheme scheme;
  MenuColours menuColours;
};

// A colour display (AdapterFlags 0x80) writes the colour text page and uses the colour column,
// or the monochrome column when forced ("/MONO"); any other display writes the monochrome page
// with the monochrome column. In colour, the shadow and the cursor shapes are those of an EGA
// or VGA on a colour display (0x04 or 0x10) or else the older adapter's.
ColourChoice ChooseColourScheme(AdapterFlags flags, bool forcedMonochrome);
// The same, and the text screen's display memory set to the chosen page.
ColourChoice ChooseColourScheme(AdapterFlags flags, bool forcedMonochrome, TextScreen& screen);

}  // namespace vocamire
