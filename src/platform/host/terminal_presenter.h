#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/devices/display.h"
#include "platform/host/terminal_capabilities.h"
#include "platform/host/terminal_frame.h"
#include "platform/notice_board.h"

namespace vocamire {

class Clock;
class Terminal;

// Shows page 0 of the display in the terminal: on the alternate screen, through the frame
// writer (only what changed, in one write), with the cursor as the BIOS cursor. A terminal
// smaller than 80 x 25 gets a one-line request to grow, and the screen comes back whole once
// it has (SIGWINCH); after Ctrl+Z and `fg` it is drawn whole again. Its modes (the alternate
// screen, the hidden cursor, mouse reporting) go through Terminal::PushMode, so the terminal
// is put back on every way out and taken again after a stop.
//
// Notices stand on the last row for a while, one after another, over the display, which keeps
// its own cells.
// Single-threaded, like the display.
class TerminalPresenter final : public Presenter {
 public:
  // The VGA toggles blinking characters every 16 frames of 70 Hz.
  static constexpr int64_t kBlinkHalfPeriodNs = 228'571'429;

  TerminalPresenter(Terminal& terminal, Clock& clock, const TerminalCapabilities& capabilities,
                    const TerminalStyle& style);
  TerminalPresenter(const TerminalPresenter&) = delete;
  TerminalPresenter& operator=(const TerminalPresenter&) = delete;

  // Takes the screen: false when the terminal cannot show one (not owned, standard output
  // elsewhere). Mouse reporting too where the capabilities have it.
  bool Start();
  bool started() const { return started_; }

  void Present(const Display& display) override;
  // The next frame is drawn whole (after a mode was entered that may have disturbed it).
  void Invalidate() { writer_.Invalidate(); }

  // text on the last row for durationNs, once the notices before it are gone (NoticeBoard).
  void ShowNotice(std::string_view text, int64_t durationNs);
  // How long until the picture changes by itself (a blink, a notice's end); -1 for never.
  int64_t NextChangeInNs();

  // Whether the terminal shows the screen now (false while it is too small and shows the
  // request instead), as of the latest resize.
  bool ScreenShown();
  // The terminal's bell: input refused.
  void Beep();

  // What a terminal of columns x rows is asked to do when it is too small.
  static std::string EnlargeRequest(int columns, int rows);

 private:
  // Takes up a resize or a take-back since the last look.
  void Measure();
  bool Fits() const;

  Terminal& terminal_;
  Clock& clock_;
  TerminalCapabilities capabilities_;
  TerminalStyle style_;
  TerminalFrameWriter writer_;
  bool started_ = false;
  unsigned takeBacks_ = 0;
  bool sizeKnown_ = false;
  int columns_ = Display::kColumns;
  int rows_ = Display::kRows;
  bool requestShown_ = false;
  NoticeBoard notices_;
  std::string out_;  // kept to save an allocation per frame
};

}  // namespace vocamire
