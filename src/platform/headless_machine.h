#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_sink.h"
#include "platform/clock.h"
#include "platform/devices/display.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/mouse.h"
#include "platform/devices/speaker.h"
#include "platform/devices/terminal_input_decoder.h"
#include "platform/digitizer.h"
#include "platform/dos_file_system.h"
#include "platform/machine.h"
#include "platform/screenshot.h"

namespace vocamire {

// Input events (keys, mouse actions, an interruption) that arrive at set instants of a clock:
// the headless machine's keyboard and mouse.
class ScriptedKeySource final : public KeySource {
 public:
  explicit ScriptedKeySource(Clock& clock) : clock_(clock) {}
  // The event arrives once the clock has reached atNs; events of one instant in the order
  // they were added.
  void Add(int64_t atNs, InputEvent event);
  // Something a test does at an instant, in the middle of the program's run (a look at the
  // screen): done when the program next looks for input at or after atNs.
  void AddAction(int64_t atNs, std::function<void()> action);
  bool Next(InputEvent& event) override;
  // Time passes on clock up to the next event's instant, or the whole timeout. The wait hook
  // runs first: the program waits for input there.
  void WaitNs(Clock& clock, int64_t timeoutNs) override;
  void SetWaitHook(std::function<void()> hook) { waitHook_ = std::move(hook); }
  size_t pending() const { return events_.size(); }

 private:
  struct Scripted {
    int64_t atNs;
    InputEvent event;
    std::function<void()> action;  // set: an action, not an event
  };
  void Insert(Scripted scripted);

  Clock& clock_;
  std::deque<Scripted> events_;
  std::function<void()> waitHook_;
};

// The machine of tests and scripted runs, a pure twin of the real ones: a virtual clock that
// moves as sound is produced, the speaker recorded as levels, tones and PCM (or written to a
// WAV file), scripted keys and mouse actions, idle digitizer ports (a test binds its own
// sources), whatever file system it is given, and a display kept in memory that a test reads
// back as text and attributes. Its defaults read nothing from the environment.
class HeadlessMachine final : public Machine {
 public:
  struct Options {
    int rateHz = kOutputRateHz;
    float volume = kDefaultVolumePercent / 100.0f * kLoudestUnclippedVolume;  // as the programs
    TimeOfDay startTime{12, 0, 0};
    std::unique_ptr<DosFileSystem> files;  // default: the host's files, drive C: only
    std::unique_ptr<AudioSink> sink;       // default: a MemoryAudioSink
    EmulatedAdapter adapter = EmulatedAdapter::kVga;
    // The graphics modes, as the window has them; off by default, as in a terminal.
    GraphicsSupport graphics;
    bool mousePresent = true;
    // Keys the keyboard buffer holds: the BIOS's 15, or as many as a terminal's (256), where
    // a test pastes more than 15 characters.
    size_t keyboardCapacity = Keyboard::kBufferCapacity;
    // The glyphs the display draws with (the graphics modes' characters, screenshots); they
    // must outlive the machine. nullptr: cells show their background.
    const FontSet* fonts = nullptr;
    // Screenshots each time the program waits for input (their fonts default to the above).
    ScreenshotOptions screenshot;
  };

  HeadlessMachine();
  explicit HeadlessMachine(Options options);

  VirtualClock& clock() override { return clock_; }
  Speaker& speaker() override { return *speaker_; }
  Keyboard& keyboard() override { return keyboard_; }
  Digitizer& digitizer() override { return digitizer_; }
  DosFileSystem& files() override { return *files_; }
  Display& display() override { return display_; }
  Mouse& mouse() override { return mouse_; }
  void Notice(std::string_view text) override;

  ScriptedKeySource& keys() { return keys_; }
  // Presses a key at an instant (nanoseconds of the virtual clock).
  void PressKeyAt(int64_t atNs, uint8_t scanCode, uint8_t charCode = 0);
  // Pastes text (UTF-8) at an instant, as a terminal with bracketed paste hands it over, all
  // at once and read by the terminal's decoder: its characters as pasted keys of one paste,
  // each paste numbered anew, its control characters dropped.
  void PasteAt(int64_t atNs, std::string_view text);

  // Mouse actions at an instant, in 1-based text cells, as a terminal reports them. The script
  // keeps which buttons are held from one action to the next, so give them in the order they
  // happen. A click is a press and, holdNs later, the release.
  void PressMouseAt(int64_t atNs, int row, int column, uint8_t button = kMouseLeft);
  void ReleaseMouseAt(int64_t atNs, int row, int column, uint8_t button = kMouseLeft);
  void DragMouseAt(int64_t atNs, int row, int column);  // with the buttons held (a move if none)
  void ClickMouseAt(int64_t atNs, int row, int column, uint8_t button = kMouseLeft,
                    int64_t holdNs = 100'000'000);
  // A click at a pixel of the mouse driver's screen (a graphics mode's pixels), as the window
  // reports it.
  void ClickMousePixelsAt(int64_t atNs, int x, int y, uint8_t button = kMouseLeft,
                          int64_t holdNs = 100'000'000);

  // The display read back. Rows and columns are 1-based; every byte is shown as its code page
  // 437 glyph in UTF-8 (0x00 and 0x20 as a blank).
  // One row: its 80 glyphs.
  std::string RowText(int row, int page = 0) const;
  // The attribute bytes, [row - 1][column - 1].
  using AttributeGrid = std::array<std::array<uint8_t, Display::kColumns>, Display::kRows>;
  AttributeGrid Attributes(int page = 0) const;
  // A snapshot of the rectangle (the whole screen by default): one line per row, ending in
  // '\n', blanks at the end of a line left out.
  std::string ScreenText(int page = 0) const {
    return ScreenText(1, 1, Display::kRows, Display::kColumns, page);
  }
  std::string ScreenText(int top, int left, int bottom, int right, int page = 0) const;
  // The attributes of the rectangle as two hex digits a cell, cells parted by a blank, one
  // line per row ending in '\n': "1F 1F 07\n".
  std::string AttributeText(int page = 0) const {
    return AttributeText(1, 1, Display::kRows, Display::kColumns, page);
  }
  std::string AttributeText(int top, int left, int bottom, int right, int page = 0) const;
  // A snapshot of the whole screen (ScreenText) taken at an instant of the program's run,
  // while it waits for input; captures() holds them in order.
  void CaptureScreenAt(int64_t atNs);
  const std::vector<std::string>& captures() const { return captures_; }

  const std::vector<uint8_t>& levels() const { return levels_; }
  const std::vector<Speaker::ToneSpan>& tones() const { return tones_; }
  // The PCM, when the sink is the default memory recorder (empty otherwise).
  const std::vector<float>& pcm() const;
  // Each notice shown, once, in order.
  const std::vector<std::string>& notices() const { return notices_; }

 private:
  VirtualClock clock_;
  ScriptedKeySource keys_;
  Keyboard keyboard_;
  Digitizer digitizer_;
  std::unique_ptr<DosFileSystem> files_;
  Display display_;
  Mouse mouse_;
  uint8_t scriptedButtons_ = 0;  // held, as the scripted actions so far leave them
  TerminalInputDecoder pastes_;  // numbers the scripted pastes as a terminal's are
  std::unique_ptr<AudioSink> sink_;
  MemoryAudioSink* memorySink_ = nullptr;
  std::unique_ptr<Speaker> speaker_;
  std::vector<uint8_t> levels_;
  std::vector<Speaker::ToneSpan> tones_;
  std::vector<std::string> notices_;
  std::vector<std::string> captures_;
  ScreenshotTaker screenshots_;
};

}  // namespace vocamire
