#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vocamire {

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

// The PC's text display as a device: the text memory exactly as laid out on the PC (4 pages of
// 4096 bytes; a cell is the character, code page 437, then its attribute; rows of 80 cells),
// the emulated adapter, the video mode and the BIOS cursor (position per page and shape).
// Everything above draws into this memory; a presenter shows page 0 on the host.
//
// Single-threaded: the program thread owns it.
class Display {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr size_t kPageBytes = 4096;
  static constexpr int kPages = 4;
  static constexpr size_t kScreenBytes = static_cast<size_t>(kColumns) * kRows * 2;  // 4000

  explicit Display(EmulatedAdapter adapter = EmulatedAdapter::kVga);

  EmulatedAdapter adapter() const { return adapter_; }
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
  bool cursorHidden() const { return (cursorShape_ & 0x2000) != 0; }

  int videoMode() const { return videoMode_; }
  // Setting a text mode clears the text memory and puts the cursor home, as the BIOS does;
  // with clear false (the BIOS's "keep memory" bit 7) the memory is left as it is.
  void SetVideoMode(int mode, bool clear = true);

 private:
  EmulatedAdapter adapter_;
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
