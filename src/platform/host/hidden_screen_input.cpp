#include "platform/host/hidden_screen_input.h"

namespace vocamire {

HiddenScreenInput::Verdict HiddenScreenInput::Dropped(bool beep, int64_t nowNs) {
  if (!beep || (beeped_ && nowNs - lastBeepNs_ < kBeepGapNs)) return Verdict::kDrop;
  beeped_ = true;
  lastBeepNs_ = nowNs;
  return Verdict::kDropWithBeep;
}

HiddenScreenInput::Verdict HiddenScreenInput::Judge(InputEvent& event, bool screenShown,
                                                    int64_t nowNs) {
  switch (event.kind) {
    case InputEvent::Kind::kInterrupt:
      return Verdict::kPass;
    case InputEvent::Kind::kKey:
      if (screenShown || event.key.released) return Verdict::kPass;
      // Shift, Ctrl and Alt alone are no keystroke to refuse; the key typed with them is.
      return Dropped(!IsShiftKey(event.key.scanCode), nowNs);
    case InputEvent::Kind::kMouse:
      break;
  }
  MouseEvent& mouse = event.mouse;
  const bool hiddenButton = (hiddenButtons_ & mouse.button) != 0;
  if (mouse.action == MouseEvent::Action::kRelease && hiddenButton) {
    hiddenButtons_ = static_cast<uint8_t>(hiddenButtons_ & ~mouse.button);
    return Verdict::kDrop;  // its press never reached the program
  }
  if (!screenShown) {
    if (mouse.action == MouseEvent::Action::kPress) {
      hiddenButtons_ = static_cast<uint8_t>(hiddenButtons_ | mouse.button);
      return Dropped(true, nowNs);
    }
    if (mouse.action != MouseEvent::Action::kRelease) return Verdict::kDrop;
  }
  mouse.buttons = static_cast<uint8_t>(mouse.buttons & ~hiddenButtons_);
  return Verdict::kPass;
}

}  // namespace vocamire
