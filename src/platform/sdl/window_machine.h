#pragma once

#include <SDL.h>

#include <deque>
#include <memory>
#include <set>
#include <string>

#include "platform/audio_options.h"
#include "platform/clock.h"
#include "platform/devices/display.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/mouse.h"
#include "platform/devices/screen_raster.h"
#include "platform/devices/speaker.h"
#include "platform/digitizer.h"
#include "platform/host/host_dos_file_system.h"
#include "platform/machine.h"
#include "platform/notice_board.h"
#include "platform/screenshot.h"
#include "platform/sdl/window_renderer.h"

namespace vocamire {

// The machine of the full-screen programs in a window of their own (--window): the terminal
// machine's real time, audio and host files, with the display shown in an SDL window as the
// emulated adapter's monitor showed it (WindowRenderer): the text page in the PC's own glyphs
// at the adapter's cell size with blinking characters and the cursor, or a graphics mode's
// pixels, and the mouse's pointer (the text mode's inverted cell, the graphics shapes), which
// takes the host pointer's place over the window while the program shows it.
//
// Keys come as the PC keyboard gives them: SDL's scan codes to set-1 codes with the real
// modifiers and locks, releases included, so Ctrl+Esc and every shift state work; the
// characters are the US layout's, as the BIOS gives them. Print Screen writes the screen to a
// numbered PNG beside the --screenshot file, once a press and under the first number free
// (without that file it says so and writes nothing). The mouse reports text cells and the
// driver's pixels. Closing the window is an interruption (SIGHUP's), which the programs end
// on in order, as they do on SIGINT, SIGTERM and SIGHUP. So is the loss of the X server under
// the window, which Xlib would otherwise end the process on at once; the run then fails
// (InterruptFlag::HostFailed).
//
// The window is drawn as the terminal machine draws the terminal: before every wait and about
// every 16 ms while the program draws without waiting. Single-threaded: the program thread.
class WindowMachine final : public Machine {
 public:
  struct Options {
    EmulatedAdapter adapter = EmulatedAdapter::kVga;
    bool herculesDriver = true;      // --adapter=hercules-nodriver: false
    const FontSet* fonts = nullptr;  // every cell size of the PC fonts; must outlive the machine
    ScreenshotOptions screenshot;
    std::string title = "Vocamire";
    // SDL's software renderer and a hidden window (the tests' offscreen driver).
    bool hidden = false;
  };

  static constexpr int64_t kPresentEveryNs = 16'000'000;
  // Print Screen's files are FILE-1.png to FILE-9999.png beside the --screenshot file.
  static constexpr int kLastScreenshotNumber = 9999;

  // Opens the window. Null with a reason when there is no display to open it on (SDL's video
  // cannot start, or no fonts were given) or the audio back end cannot be set up.
  static std::unique_ptr<WindowMachine> Create(const AudioOptions& audio, Options options,
                                               AudioDeviceOpener openDevice, std::string& error);
  ~WindowMachine() override;

  Clock& clock() override { return screenClock_; }
  Speaker& speaker() override { return *speaker_; }
  Keyboard& keyboard() override { return *keyboard_; }
  Digitizer& digitizer() override { return digitizer_; }
  HostDosFileSystem& files() override { return files_; }
  Display& display() override { return display_; }
  Mouse& mouse() override { return *mouse_; }
  void Notice(std::string_view text) override;

  // Shows the display now (if the picture changed). True when it drew.
  bool Present();
  // The last picture drawn, as the window shows it before scaling.
  const RasterFrame& frame() const { return frame_; }
  // The window, for the tests, which move the host's pointer in it.
  SDL_Window* window() const { return window_; }
  // Turns SDL events into input events (what the keys see): public for the tests, which push
  // SDL events of their own.
  void TakeSdlEvent(const SDL_Event& event);

 private:
  class WindowKeys final : public KeySource {
   public:
    explicit WindowKeys(WindowMachine& machine) : machine_(machine) {}
    bool Next(InputEvent& event) override;
    void WaitNs(Clock& clock, int64_t timeoutNs) override;

   private:
    WindowMachine& machine_;
  };

  explicit WindowMachine(const Options& options);
  void Sleep(int64_t durationNs);
  void PresentWhenDue();
  void PumpSdl();
  void TakeScreenshot();
  void WriteNumberedScreenshot();
  void AddMouse(MouseEvent::Action action, uint8_t button, int windowX, int windowY);
  void DrawNotice(const std::string& notice, RasterFrame& frame) const;
  bool PcPointerDrawn() const;
  void FollowHostPointer();

  Options options_;
  SystemClock clock_;
  PresentingClock screenClock_{clock_, [this](int64_t durationNs) { Sleep(durationNs); }};
  bool videoInitialised_ = false;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<WindowRenderer> renderer_;
  WindowKeys keys_{*this};
  std::deque<InputEvent> events_;
  std::unique_ptr<Keyboard> keyboard_;
  Display display_;
  std::unique_ptr<Mouse> mouse_;
  uint8_t buttonsHeld_ = 0;
  // The driver's resets and screen size when the pointer last followed the host's.
  struct PointerPlace {
    uint32_t resets = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PointerPlace&) const = default;
  };
  PointerPlace followedPlace_;
  bool hostPointerInside_ = false;  // the host's pointer is over the window, as far as told
  bool hostPointerHidden_ = false;
  bool interruptDelivered_ = false;
  bool displayLost_ = false;  // the X server has gone: no SDL video call may follow
  RasterFrame frame_;
  std::vector<uint8_t> inputs_;       // what frame_ would show now
  std::vector<uint8_t> shownInputs_;  // what it shows
  int64_t lastPresentNs_ = 0;
  NoticeBoard notices_;
  std::set<std::string> noticed_;
  ScreenshotTaker screenshots_;
  Digitizer digitizer_;
  HostDosFileSystem files_;
  // Last, so that they go first: the sink paces itself by the screen clock.
  std::unique_ptr<AudioSink> sink_;
  std::unique_ptr<Speaker> speaker_;
};

}  // namespace vocamire
