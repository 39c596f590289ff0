#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "library/screen_image.h"
#include "sound/status.h"

namespace vocamire {

class Display;
class SoundLibrary;

// The screen layer: draws screen images (screen_image.h) into the text display or into an
// off-screen area laid out like it, with the settings a program keeps for all its images:
// where it draws, which colour table turns colour numbers into attributes, the monochrome
// mapping, the output path (display memory, or the video services that move the cursor) and
// the drop shadow. One per program; single-threaded. Nothing is allocated while drawing: an
// image is expanded into the layer's own cell buffer first, then written row by row.
//
// Rows and columns are 1-based. Cells that fall outside the target (below its last row, before
// its first cell) are not written; a row that runs past the last column goes on at the start
// of the next row, as in the PC's display memory.
class ScreenLayer {
 public:
  explicit ScreenLayer(Display& display);

  // Draws the screen entry name of library (any case) at (row, column); 0 for either takes the
  // image's own. The payload is read through the library's 8000-byte lookup buffer. status: 0;
  // -1 no library open, -3 an empty name or none of that name, -7 a sound entry (nothing is
  // drawn), -4 the file ends inside the payload, -6 a payload over 8000 bytes or one that is not
  // a whole image (screen_image.h: nothing is drawn), or the lookup's other statuses.
  void ShowScreen(SoundLibrary& library, std::string_view name, int row, int column,
                  Status& status);
  // Draws an image held in memory (its stored form; the built-in ones). An image that is not
  // whole is not drawn.
  void DrawScreenImage(std::span<const uint8_t> image, int row, int column);

  // An empty area makes the display (page 0) the target again; any other area, laid out like
  // the display (80 columns; the workbench composes its 80 x 25 title in 4000 bytes), becomes
  // the target. Either way the display is detected anew at the next drawing. The area must
  // outlive its use as the target.
  void SetDrawTarget(std::span<uint8_t> area);
  // Where images go now: page 0's 80 x 25 cells, or the off-screen area.
  std::span<uint8_t> DrawTarget();

  // The display memory segment (B000h for a monochrome adapter, else B800h), the retrace port
  // (3DAh on a CGA, the one adapter that needs retrace waiting; 0 for none) and the delay
  // loops' speed value (1000 on this host's processor, a quarter of that with retrace waiting).
  void ProbeDisplay(int& speed, uint16_t& videoSegment, uint16_t& retracePort);

  // The global colour table: the low bytes of the 20 values, entries 1 to 20.
  void SetGlobalColours(std::span<const int, screen_image::kColourTableEntries> values);
  // Which table turns an image's colour numbers into attributes: the global one or the
  // image's own (the start). An image without a table keeps its attributes either way.
  void UseGlobalColours() { globalColours_ = true; }
  void UseImageColours() { globalColours_ = false; }
  // From now on every attribute drawn becomes light grey on black, keeping blink and
  // intensity: (a AND 88h) OR 07h.
  void MonoMappingOn() { monoMapping_ = true; }
  // Draw through the video services (move the cursor, write the character and attribute at
  // it) instead of writing the target: on page 0 of the display whatever the target. The
  // cursor is left where the last cell written (of the image or its shadow) was.
  void BiosOutputOn() { biosOutput_ = true; }
  void BiosOutputOff() { biosOutput_ = false; }
  // The drop shadow, one row down and two columns right of an image, drawn only where it fits
  // (the image's bottom row above the screen's last row, its right column + 2 within the
  // screen's columns). A shadow cell gets character and attribute; with character 0 it keeps
  // its character and takes only the attribute.
  void ShadowOn(uint8_t character, uint8_t attribute);
  void ShadowOff() { shadow_ = false; }

 private:
  // Draws the image; kDataError (and nothing drawn) when it is not whole.
  Status Draw(std::span<const uint8_t> image, int row, int column);
  void Detect();
  // Writes one cell at (row, column), 0-based on the screen; keepCharacter writes only the
  // attribute. Outside the target nothing is written.
  void PutCell(int row, int column, uint8_t character, uint8_t attribute, bool keepCharacter);

  Display& display_;
  std::span<uint8_t> offScreen_;  // empty: the target is the display
  bool detected_ = false;
  int columns_ = 80;
  int rows_ = 25;
  uint16_t videoSegment_ = 0xB800;
  uint16_t retracePort_ = 0;
  bool globalColours_ = false;
  ColourTable globalTable_{};
  bool monoMapping_ = false;
  bool biosOutput_ = false;
  bool shadow_ = false;
  uint8_t shadowCharacter_ = 0;
  uint8_t shadowAttribute_ = 0;
  std::array<uint8_t, screen_image::kCellBufferCells * 2> cells_{};
};

}  // namespace vocamire
