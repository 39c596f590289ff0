#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vocamire {

class BitmapFont;
class FontSet;

// What the adapter query reports: the AdapterFlags bits.
namespace adapter_flags {
constexpr uint16_t kColourMemory = 0x01;  // colour adapter memory answers
constexpr uint16_t kMonoMemory = 0x02;    // monochrome adapter memory answers
constexpr uint16_t kEgaColour = 0x04;
constexpr uint16_t kEgaMono = 0x08;
constexpr uint16_t kVgaColour = 0x10;
constexpr uint16_t kVgaMono = 0x20;
constexpr uint16_t kHercules = 0x40;
constexpr uint16_t kColourDisplay = 0x80;  // the equipment word gives a colour initial mode
}  // namespace adapter_flags

// The display adapter a machine emulates. A terminal is a colour VGA without graphics modes;
// the window can be any of these.
enum class EmulatedAdapter : uint8_t { kMda, kHercules, kCga, kEga, kVga };

// The adapter query's full answer for an emulated adapter.
struct AdapterReport {
  uint16_t flags = 0;
  int egaMemoryKb = 0;  // EGA and VGA only
  int rows = 25;
  int videoMode = 3;  // 3: colour 80 x 25 text; 7: monochrome
  int columns = 80;
};
AdapterReport ReportAdapter(EmulatedAdapter adapter);

// The graphics modes the editor draws its graph in, and text mode (kNone).
enum class GraphicsMode : uint8_t { kNone, kHercules, kCga, kEga };

// A graphics mode's pixels and character cells: text column c (1-based) covers pixel columns
// (c - 1) * cellWidth to c * cellWidth - 1, text row r pixel rows (r - 1) * cellHeight to
// r * cellHeight - 1 (the Hercules page cuts the last row short). kNone is all zeros.
struct GraphicsGeometry {
  int width = 0;
  int height = 0;
  int cellWidth = 0;
  int cellHeight = 0;
  int colours = 0;       // 2, or 16 for the EGA's mode
  size_t saveBytes = 0;  // the display memory a screen save copies (the EGA's four planes)
  int videoMode = 3;     // the BIOS mode number it reports
};
GraphicsGeometry GeometryOf(GraphicsMode mode);

// What a machine offers beyond text: the window and the headless machine have the graphics
// modes (each where its adapter has it); a terminal has none. herculesDriver: the resident
// Hercules graphics driver is loaded, so the Hercules card's mode can be set.
struct GraphicsSupport {
  bool modes = false;
  bool herculesDriver = true;
};

// The PC's text display as a device: the text memory exactly as laid out on the PC (4 pages of
// 4096 bytes; a cell is the character, code page 437, then its attribute; rows of 80 cells),
// the emulated adapter, the video mode and the BIOS cursor (position per page and shape).
// Everything above draws into this memory; a presenter shows page 0 on the host.
//
// Where the machine has them, the graphics modes: a pixel buffer of the mode's size, one byte
// a pixel holding its colour. In a graphics mode page 0 of the text memory is how characters
// reach the pixels, as the video BIOS's character output does: every cell written there (by
// the BIOS calls, or by a screen image drawn through them) is drawn into the pixels, with the
// glyph of the mode's cell size, before the next pixel is drawn or read and before the screen
// is shown; the cell then reads back as kUndrawnCell again. Cells written directly into memory
// are drawn the same way. Without a font of the mode's cell size the cells are drawn as their
// background.
//
// Single-threaded: the program thread owns it.
class Display {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr size_t kPageBytes = 4096;
  static constexpr int kPages = 4;
  static constexpr size_t kScreenBytes = static_cast<size_t>(kColumns) * kRows * 2;  // 4000

  // What page 0's cells hold in a graphics mode until a character is written (character and
  // attribute both 0xFF, which no screen writes).
  static constexpr uint8_t kUndrawnCell = 0xFF;

  explicit Display(EmulatedAdapter adapter = EmulatedAdapter::kVga, GraphicsSupport graphics = {});

  EmulatedAdapter adapter() const { return adapter_; }
  const GraphicsSupport& graphicsSupport() const { return graphicsSupport_; }
  // The whole text memory (16384 bytes), and one page of it (p from 0 to 3).
  std::span<uint8_t> memory() { return memory_; }
  std::span<const uint8_t> memory() const { return memory_; }
  std::span<uint8_t> page(int p);
  std::span<const uint8_t> page(int p) const;

  // The BIOS cursor: 0-based row and column on a page, and its shape (start scan line in the
  // high byte, end line in the low byte; bit 13 of the start hides it, as on the PC).
  struct Cursor {
    int row = 0;
    int column = 0;
  };
  Cursor cursor(int page = 0) const;
  void SetCursor(int page, int row, int column);
  uint16_t cursorShape() const { return cursorShape_; }
  void SetCursorShape(uint16_t shape) { cursorShape_ = shape; }
  // The shape with bit 13 set hides the cursor, as on the PC's adapters.
  static constexpr uint16_t kHiddenCursorShape = 0x2000;
  bool cursorHidden() const { return (cursorShape_ & kHiddenCursorShape) != 0; }

  int videoMode() const { return videoMode_; }
  // Setting a text mode clears the text memory and puts the cursor home, as the BIOS does;
  // with clear false (the BIOS's "keep memory" bit 7) the memory is left as it is. Mode 6
  // (CGA 640 x 200) and 10h (EGA 640 x 350) enter those graphics modes where the machine and
  // the adapter have them (else only the number is kept); any other mode is text.
  void SetVideoMode(int mode, bool clear = true);

  // Whether the machine and its adapter have the mode: Hercules on the Hercules card with its
  // driver loaded, CGA on a CGA, EGA or VGA, EGA on an EGA or VGA.
  bool HasGraphicsMode(GraphicsMode mode) const;
  // Switches to the graphics mode with every pixel 0 (the resident driver's mode for Hercules);
  // false, and nothing changed, when the machine or adapter does not have it. kNone is text
  // mode 3 (7 on a monochrome adapter).
  bool SetGraphicsMode(GraphicsMode mode);
  GraphicsMode graphicsMode() const { return graphicsMode_; }
  const GraphicsGeometry& geometry() const { return geometry_; }

  // The glyphs the graphics modes draw characters with (the machine's fonts; they must outlive
  // the display). nullptr: none.
  void SetFonts(const FontSet* fonts) { fonts_ = fonts; }

  // Draws into the pixels the cells written to page 0 since the last time (graphics modes only).
  void DrawWrittenCells();
  // One pixel's colour (0 outside the screen or in text mode).
  uint8_t ReadPixel(int x, int y);
  // Sets the pixels (x, y1) to (x, y2), the ends in either order, clipped to the screen.
  void DrawVerticalLine(int x, int y1, int y2, uint8_t colour);
  // The whole pixel buffer, row after row (empty in text mode), with the written cells drawn.
  std::span<uint8_t> pixels();
  // As it stands, for a presenter (which calls DrawWrittenCells first).
  std::span<const uint8_t> shownPixels() const { return pixels_; }

 private:
  void DrawCell(int row, int column, uint8_t character, uint8_t attribute, const BitmapFont* font);

  EmulatedAdapter adapter_;
  GraphicsSupport graphicsSupport_;
  GraphicsMode graphicsMode_ = GraphicsMode::kNone;
  GraphicsGeometry geometry_;
  const FontSet* fonts_ = nullptr;
  std::vector<uint8_t> pixels_;
  std::array<uint8_t, kPageBytes * kPages> memory_{};
  std::array<Cursor, kPages> cursors_{};
  uint16_t cursorShape_ = 0x0607;
  int videoMode_ = 3;
};

// Shows the display on the host. The machine calls Present when the program awaits input,
// when a wait starts, and about every 16 ms while it draws without waiting, so that a
// presenter can diff against what it showed last and send only what changed.
class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual void Present(const Display& display) = 0;
};

}  // namespace vocamire
