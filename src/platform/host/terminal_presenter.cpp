#include "platform/host/terminal_presenter.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/host/terminal.h"

namespace vocamire {

namespace {

constexpr uint8_t kNoticeAttribute = 0x70;  // black on light grey, as a status line

}  // namespace

TerminalPresenter::TerminalPresenter(Terminal& terminal, Clock& clock,
                                     const TerminalCapabilities& capabilities,
                                     const TerminalStyle& style)
    : terminal_(terminal),
      clock_(clock),
      capabilities_(capabilities),
      style_(style),
      writer_(capabilities, style) {}

bool TerminalPresenter::Start() {
  if (started_) return true;
  // Leaving: the alternate screen cleared (the Linux console has none), the cursor as it was.
  std::string leave = "\x1b[0m\x1b[H\x1b[2J";
  leave += capabilities_.linuxConsole ? "\x1b[?0c" : "\x1b[0 q";
  leave += "\x1b[?25h\x1b[?1049l";
  if (!terminal_.PushMode("\x1b[?1049h\x1b[?25l", leave)) return false;
  if (capabilities_.mouse) terminal_.PushMode("\x1b[?1002h\x1b[?1006h", "\x1b[?1006l\x1b[?1002l");
  // Bracketed paste: pasted text comes marked, so that it types into a field and is never
  // taken for keys pressed (a newline in it for Enter, a letter for a menu's choice).
  terminal_.PushMode("\x1b[?2004h", "\x1b[?2004l");
  // xterm's own setting is saved and put back.
  if (capabilities_.metaSendsEscape) terminal_.PushMode("\x1b[?1036s\x1b[?1036h", "\x1b[?1036r");
  takeBacks_ = terminal_.takeBacks();
  started_ = true;
  return true;
}

std::string TerminalPresenter::EnlargeRequest(int columns, int rows) {
  std::string text = "Please make the terminal at least 80 x 25; it is " + std::to_string(columns) +
                     " x " + std::to_string(rows) + ".";
  if (static_cast<int>(text.size()) > columns) text = "Please enlarge to 80 x 25.";
  if (static_cast<int>(text.size()) > columns) text.resize(static_cast<size_t>(columns));
  return text;
}

void TerminalPresenter::Measure() {
  bool measure = !sizeKnown_;
  if (terminal_.TakeResized()) measure = true;
  const unsigned takeBacks = terminal_.takeBacks();
  if (takeBacks != takeBacks_) {
    // Taken back after a stop: the screen was the shell's meanwhile.
    takeBacks_ = takeBacks;
    writer_.Invalidate();
    requestShown_ = false;
    measure = true;
  }
  if (measure) {
    int columns = 0;
    int rows = 0;
    if (terminal_.WindowSize(columns, rows) && (columns != columns_ || rows != rows_)) {
      columns_ = columns;
      rows_ = rows;
      writer_.Invalidate();  // a resize may have moved or cleared what was there
      requestShown_ = false;
    }
    sizeKnown_ = true;
  }
}

bool TerminalPresenter::Fits() const {
  return columns_ >= Display::kColumns && rows_ >= Display::kRows;
}

bool TerminalPresenter::ScreenShown() {
  if (!started_ || !terminal_.raw()) return true;  // no keys are read then
  Measure();
  return Fits();
}

void TerminalPresenter::Beep() { terminal_.Write("\a"); }

void TerminalPresenter::Present(const Display& display) {
  const int64_t now = clock_.NowNs();
  const std::string& notice = notices_.RowAt(now);
  if (!started_ || !terminal_.raw()) return;
  Measure();
  if (!Fits()) {
    if (!requestShown_) {
      terminal_.Write("\x1b[0m\x1b[?25l\x1b[H\x1b[2J" + EnlargeRequest(columns_, rows_));
      requestShown_ = true;
      writer_.Invalidate();
    }
    return;
  }

  TerminalFrame frame = TerminalFrame::Of(display);
  if (style_.softwareBlink) frame.blinkShown = (now / kBlinkHalfPeriodNs) % 2 == 0;
  if (!notice.empty()) {
    const size_t row = static_cast<size_t>(Display::kRows - 1) * Display::kColumns * 2;
    for (size_t column = 0; column < Display::kColumns; ++column) {
      frame.cells[row + column * 2] = static_cast<uint8_t>(notice[column]);
      frame.cells[row + column * 2 + 1] = kNoticeAttribute;
    }
  }
  out_.clear();
  writer_.Render(frame, out_);
  if (!out_.empty()) terminal_.Write(out_);
}

void TerminalPresenter::ShowNotice(std::string_view text, int64_t durationNs) {
  notices_.Post(text, durationNs, clock_.NowNs());
}

int64_t TerminalPresenter::NextChangeInNs() {
  const int64_t now = clock_.NowNs();
  int64_t next = -1;
  if (style_.softwareBlink) next = kBlinkHalfPeriodNs - now % kBlinkHalfPeriodNs;
  if (const int64_t change = notices_.UntilChangeNs(now); change >= 0) {
    const int64_t end = std::max<int64_t>(change, 1'000'000);
    next = next < 0 ? end : std::min(next, end);
  }
  return next;
}

}  // namespace vocamire
