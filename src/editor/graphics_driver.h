#pragma once

#include <cstdint>
#include <vector>

#include "platform/devices/display.h"

namespace vocamire {

struct UiContext;

// The manual editor's graphics output: which graphics mode the display adapter allows, the
// switch into it and back to text, the graph's drawing (vertical lines, pixel reads), the
// whole-screen save and restore around dialogs and help pages, and the mouse pointer's arrow
// and busy shapes.
//
// In a graphics mode text and screen images keep working through the BIOS output path: the
// text primitives' BIOS flag and the screen layer's BIOS output are on (and its drop shadow
// off), and the display draws every character written to page 0 into the pixels with the
// mode's glyphs (Display). The mouse reports the mode's pixels.
//
// One per program: it keeps, for the whole run, whether the message about the missing
// Hercules driver was shown. Single-threaded.
class GraphicsDriver {
 public:
  // The pointer shapes the editor uses.
  static constexpr int kArrowPointer = 1;
  static constexpr int kBusyPointer = 8;
  static constexpr const char* kHerculesDriverMissing =
      "MSHERC must be resident to use Hercules graphics mode!";

  explicit GraphicsDriver(UiContext& ui) : ui_(ui) {}

  // The mode for the adapter: none unless useGraphics is set (the configuration) and the
  // monochrome switch was not given, and none on a machine without graphics modes (a
  // terminal). A Hercules card on a monochrome display gets Hercules when its resident driver
  // answers the video BIOS's residency call; without it the message box says so (once a run)
  // and text mode is used. A colour display with the CGA's memory gets CGA; with a colour EGA
  // or VGA, EGA. Anything else: none.
  GraphicsMode ChooseGraphicsMode(bool useGraphics, bool monochromeSwitch);

  // Switches into the mode (none: nothing happens) and makes text, screen images and the mouse
  // work in it: BIOS output on, the drop shadow off, the mouse on the mode's pixels with the
  // arrow pointer (on the Hercules card the mouse is reset first, as its driver needs), and
  // the mouse's text cells the mode's character cells, so that clicks on text land where the
  // text is.
  void EnterGraphicsMode(GraphicsMode mode);
  // Back to 80 x 25 text mode: BIOS output off, the shell's drop shadow on again (character 0,
  // the scheme's shadow attribute), the mouse on the text screen, the save buffer released.
  // Nothing happens in text mode.
  void LeaveGraphicsMode();

  GraphicsMode mode() const { return mode_; }
  // The mode's pixels and cells (all zeros in text mode).
  const GraphicsGeometry& geometry() const { return geometry_; }
  // The graph area's first and last pixel rows: below the first text row and above row 17.
  int graphTop() const { return geometry_.cellHeight + 1; }
  int graphBottom() const { return 16 * geometry_.cellHeight - 1; }

  // Sets the pixels (x, y1) to (x, y2) to colour 0 or 1.
  void DrawVerticalLine(int x, int y1, int y2, int colour);
  // The colour of one pixel.
  int ReadPixel(int x, int y);

  // Keeps a copy of the whole graphics screen; false (nothing kept) in text mode. On this host
  // the copy always fits, the EGA's four planes too.
  bool SaveGraphicsScreen();
  // Puts the copy back, the characters written since under it; only after a save that
  // succeeded (otherwise nothing happens).
  void RestoreGraphicsScreen();

  // The graphics pointer: the arrow (hot spot at its tip) or the hourglass (at its centre).
  void ShowArrowPointer();
  void ShowBusyPointer();

  bool herculesMessageShown() const { return herculesMessageShown_; }

 private:
  UiContext& ui_;
  GraphicsMode mode_ = GraphicsMode::kNone;
  GraphicsGeometry geometry_;
  bool herculesMessageShown_ = false;
  std::vector<uint8_t> saved_;  // the screen save buffer, while in a graphics mode
  bool haveSaved_ = false;
  // The text screen's cursor before the mode switch, which puts it home and shows it: put back
  // on the way out, so that no cursor is left blinking in the corner of the workbench's screens.
  Display::Cursor textCursor_;
  uint16_t textCursorShape_ = Display::kHiddenCursorShape;
};

}  // namespace vocamire
