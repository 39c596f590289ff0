#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/audio_options.h"
#include "platform/clock.h"
#include "platform/devices/display.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/mouse.h"
#include "platform/devices/speaker.h"
#include "platform/digitizer.h"
#include "platform/host/hidden_screen_input.h"
#include "platform/host/host_dos_file_system.h"
#include "platform/host/terminal.h"
#include "platform/host/terminal_capabilities.h"
#include "platform/host/terminal_key_source.h"
#include "platform/host/terminal_presenter.h"
#include "platform/machine.h"
#include "platform/screenshot.h"

namespace vocamire {

// The machine of the full-screen programs: the console machine's real time, audio and host
// files (no digitizer bound), plus the text display shown in the terminal (page 0, through a
// TerminalPresenter) and the mouse where the terminal reports one.
//
// The display is shown without the program asking: before every wait (a key wait, the clock's
// sleep) and, while the program draws and polls without waiting, at most about every 16 ms, so
// a transition drawn step by step stays smooth. Keys come through the terminal's decoder; the
// kitty keyboard protocol is asked for at the start (with key releases and an Esc that comes
// at once) and, where the terminal does not have it, xterm's modifyOtherKeys (Ctrl+Esc,
// Ctrl+Tab, Ctrl+Enter). Elsewhere keys come as the terminal sends them, without releases.
//
// While the terminal is too small to show the screen, keys and clicks do not reach the program:
// they are dropped with the terminal's bell (HiddenScreenInput); interruptions still come.
//
// The terminal is put back on every way out (Terminal). Notices stand on the screen's last row
// for a few seconds.
class TerminalMachine final : public Machine {
 public:
  struct ScreenOptions {
    // A terminal is a colour VGA; a monochrome adapter shows its attributes as such.
    // (Forced monochrome on a colour display is the program's own choice of attributes.)
    EmulatedAdapter adapter = EmulatedAdapter::kVga;
    // The blink bit blinks the character instead of brightening the background.
    bool blink = false;
    // Screenshots each time the program waits for input (the terminal's own pointer is not
    // part of them).
    ScreenshotOptions screenshot;
  };

  // Show at least this often while a program draws without waiting.
  static constexpr int64_t kPresentEveryNs = 16'000'000;
  // Keys the keyboard buffer holds. A terminal hands over pasted text all at once, faster
  // than a typist ever filled the BIOS's 15 places: a pasted file name must not lose all
  // but its first 15 characters (and be saved under what is left).
  static constexpr size_t kTypeAheadKeys = 256;

  // nullptr and error when there is no terminal to show the screen in (standard input or
  // output is not the terminal, or the program runs in its background) or the audio back end
  // cannot be set up at all (see ConsoleMachine::Create).
  static std::unique_ptr<TerminalMachine> Create(const AudioOptions& options,
                                                 const ScreenOptions& screen,
                                                 AudioDeviceOpener openDevice, std::string& error);
  ~TerminalMachine() override;

  Clock& clock() override { return screenClock_; }
  Speaker& speaker() override { return *speaker_; }
  Keyboard& keyboard() override { return *keyboard_; }
  Digitizer& digitizer() override { return digitizer_; }
  HostDosFileSystem& files() override { return files_; }
  Display& display() override { return display_; }
  Mouse& mouse() override { return *mouse_; }
  void Notice(std::string_view text) override;

  // Shows the display now.
  void Present();

 private:
  // The keys the program sees: looking shows the display when it is due, waiting shows it
  // first.
  class ScreenKeys final : public KeySource {
   public:
    explicit ScreenKeys(TerminalMachine& machine) : machine_(machine) {}
    bool Next(InputEvent& event) override;
    void WaitNs(Clock& clock, int64_t timeoutNs) override;
    bool keysLive() const override { return machine_.keys_->keysLive(); }

   private:
    TerminalMachine& machine_;
  };

  explicit TerminalMachine(const ScreenOptions& screen)
      : display_(screen.adapter), screenshots_(screen.screenshot) {}
  void TakeScreenshot();
  void Sleep(int64_t durationNs);
  void PresentWhenDue();
  // Takes up the keyboard protocol the terminal answered with.
  void Negotiate();
  // A wait shortened to the next change the picture makes by itself.
  int64_t UntilNextChange(int64_t timeoutNs);

  SystemClock clock_;
  PresentingClock screenClock_{clock_, [this](int64_t durationNs) { Sleep(durationNs); }};
  std::unique_ptr<Terminal> terminal_;
  TerminalCapabilities capabilities_;
  std::unique_ptr<TerminalKeySource> keys_;
  ScreenKeys screenKeys_{*this};
  HiddenScreenInput hiddenScreenInput_;
  std::unique_ptr<Keyboard> keyboard_;
  Display display_;
  std::unique_ptr<Mouse> mouse_;
  std::unique_ptr<TerminalPresenter> presenter_;
  bool negotiating_ = false;  // the keyboard query is out, its answer not yet in
  int64_t lastPresentNs_ = 0;
  Digitizer digitizer_;  // nothing bound: these programs do not record
  HostDosFileSystem files_;
  std::set<std::string> noticed_;
  ScreenshotTaker screenshots_;
  // Last, so that they go first: the sink paces itself by the screen clock.
  std::unique_ptr<AudioSink> sink_;
  std::unique_ptr<Speaker> speaker_;
};

}  // namespace vocamire
