#include "sound/tones.h"

#include "platform/devices/speaker.h"

namespace vocamire {

namespace {
void WaitSteps(Speaker& speaker, int steps) { speaker.WaitNs(steps * tones::kStepNs); }

void TwoTones(Speaker& speaker, int firstSteps, int secondSteps) {
  speaker.PlayTone(tones::kAlertFirstDivisor);
  WaitSteps(speaker, firstSteps);
  speaker.ChangeTone(tones::kAlertSecondDivisor);  // no gap: the speaker stays on
  WaitSteps(speaker, secondSteps);
  speaker.StopTone();
}
}  // namespace

void ConfirmBeep(Speaker& speaker) {
  speaker.PlayTone(tones::kConfirmDivisor);
  WaitSteps(speaker, tones::kConfirmSteps);
  speaker.StopTone();
}

void AlertBeep(Speaker& speaker) { TwoTones(speaker, tones::kAlertSteps, tones::kAlertSteps); }

void InputFieldAlert(Speaker& speaker) {
  TwoTones(speaker, tones::kInputAlertFirstSteps, tones::kInputAlertSecondSteps);
}

void AdjustmentTone(Speaker& speaker) {
  speaker.PlayTone(tones::kConfirmDivisor);
  WaitSteps(speaker, tones::kAdjustmentSteps);
  speaker.StopTone();
}

}  // namespace vocamire
