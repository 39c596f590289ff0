#include "platform/host/terminal_machine.h"

#include <algorithm>
#include <cstdio>

#include "platform/notice_board.h"

namespace vocamire {

namespace {

// The kitty keyboard protocol's flags asked for: disambiguated keys, event types (releases),
// alternate keys, every key as a sequence (releases of typing keys too), the text typed.
constexpr const char* kKittyKeysOn = "\x1b[>31u";
constexpr const char* kKittyKeysOff = "\x1b[<u";
constexpr const char* kModifyOtherKeysOn = "\x1b[>4;2m";
constexpr const char* kModifyOtherKeysOff = "\x1b[>4m";
// The keyboard protocol's query, then the device attributes, which every terminal answers:
// an answer to the second without one to the first says the protocol is not there.
constexpr const char* kKeyboardQuery = "\x1b[?u\x1b[c";
// How long the end waits for an answer still out, so that it does not land in the shell.
constexpr int64_t kReplyPatienceNs = 300'000'000;

}  // namespace

std::unique_ptr<TerminalMachine> TerminalMachine::Create(const AudioOptions& options,
                                                         const ScreenOptions& screen,
                                                         AudioDeviceOpener openDevice,
                                                         std::string& error) {
  std::unique_ptr<TerminalMachine> machine(new TerminalMachine(screen));
  machine->terminal_ = std::make_unique<Terminal>();
  machine->capabilities_ = DetectTerminalCapabilities(ReadTerminalEnvironment());
  const TerminalStyle style{
      screen.adapter == EmulatedAdapter::kMda || screen.adapter == EmulatedAdapter::kHercules,
      screen.blink};
  machine->presenter_ = std::make_unique<TerminalPresenter>(*machine->terminal_, machine->clock_,
                                                            machine->capabilities_, style);
  if (!machine->terminal_->owned() || !machine->presenter_->Start()) {
    error = "the screen needs a terminal (foreground, not redirected)";
    return nullptr;
  }
  machine->keys_ = std::make_unique<TerminalKeySource>(machine->clock_, machine->terminal_.get());
  machine->keyboard_ = std::make_unique<Keyboard>(machine->screenKeys_, kTypeAheadKeys);
  machine->mouse_ = std::make_unique<Mouse>(*machine->keyboard_, machine->capabilities_.mouse);
  if (machine->capabilities_.keyboardProtocols) {
    machine->negotiating_ = machine->terminal_->Write(kKeyboardQuery);
  }
  std::string notice;
  machine->sink_ = OpenAudioSink(options, machine->screenClock_, true, openDevice, notice, error);
  if (!machine->sink_) return nullptr;
  machine->speaker_ = std::make_unique<Speaker>(*machine->sink_, options.volume());
  if (!notice.empty()) machine->Notice(notice);
  return machine;
}

TerminalMachine::~TerminalMachine() {
  // An answer to the start's query still out would reach the shell as typed text.
  if (!negotiating_ || keys_ == nullptr) return;
  const int64_t end = clock_.NowNs() + kReplyPatienceNs;
  while (!keys_->replies().deviceAttributes && keys_->keysLive() && clock_.NowNs() < end) {
    keys_->WaitNs(clock_, end - clock_.NowNs());
    keys_->Poll();
  }
}

void TerminalMachine::Notice(std::string_view text) {
  if (!noticed_.emplace(text).second) return;  // each notice once
  if (presenter_ != nullptr && presenter_->started() && terminal_->raw()) {
    presenter_->ShowNotice(text, NoticeBoard::kShownNs);
  } else {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  }
}

void TerminalMachine::Present() {
  Negotiate();
  presenter_->Present(display_);
  lastPresentNs_ = clock_.NowNs();
}

void TerminalMachine::TakeScreenshot() {
  std::string error;
  if (!screenshots_.Take(display_, nullptr, error)) Notice(error);
}

void TerminalMachine::PresentWhenDue() {
  if (clock_.NowNs() - lastPresentNs_ >= kPresentEveryNs) Present();
}

void TerminalMachine::Negotiate() {
  if (!negotiating_) return;
  keys_->Poll();
  const TerminalInputDecoder::Replies& replies = keys_->replies();
  if (!replies.keyboardFlags && !replies.deviceAttributes) return;
  negotiating_ = false;
  if (replies.keyboardFlags) {
    terminal_->PushMode(kKittyKeysOn, kKittyKeysOff);
  } else {
    terminal_->PushMode(kModifyOtherKeysOn, kModifyOtherKeysOff);
  }
  presenter_->Invalidate();  // should a terminal have taken the mode for something else
}

int64_t TerminalMachine::UntilNextChange(int64_t timeoutNs) {
  const int64_t change = presenter_->NextChangeInNs();
  return change >= 0 ? std::min(timeoutNs, change) : timeoutNs;
}

void TerminalMachine::Sleep(int64_t durationNs) {
  const int64_t end = clock_.NowNs() + durationNs;
  // A short sleep is a step of a transition: shown with the others at the usual pace.
  if (durationNs >= kPresentEveryNs) {
    Present();
  } else {
    PresentWhenDue();
  }
  for (int64_t now = clock_.NowNs(); now < end; now = clock_.NowNs()) {
    clock_.SleepNs(UntilNextChange(end - now));
    if (clock_.NowNs() < end) Present();
  }
}

bool TerminalMachine::ScreenKeys::Next(InputEvent& event) {
  machine_.PresentWhenDue();
  for (;;) {
    if (!machine_.keys_->Next(event)) return false;
    const HiddenScreenInput::Verdict verdict = machine_.hiddenScreenInput_.Judge(
        event, machine_.presenter_->ScreenShown(), machine_.clock_.NowNs());
    if (verdict == HiddenScreenInput::Verdict::kPass) break;
    if (verdict == HiddenScreenInput::Verdict::kDropWithBeep) machine_.presenter_->Beep();
  }
  if (event.kind == InputEvent::Kind::kMouse) {
    // The PC's pointer stays on its screen, whatever the terminal's size.
    event.mouse.column = std::clamp(event.mouse.column, 1, static_cast<int>(Display::kColumns));
    event.mouse.row = std::clamp(event.mouse.row, 1, static_cast<int>(Display::kRows));
  }
  return true;
}

void TerminalMachine::ScreenKeys::WaitNs(Clock& clock, int64_t timeoutNs) {
  (void)clock;  // the terminal's wait keeps real time
  machine_.Present();
  machine_.TakeScreenshot();
  machine_.keys_->WaitNs(machine_.clock_, machine_.UntilNextChange(timeoutNs));
}

}  // namespace vocamire
