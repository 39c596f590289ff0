#pragma once

#include <cstdint>

namespace vocamire {

class Speaker;

// The signal tones, sounded on the tone channel. The PC timed them with empty counting loops;
// here one counting step is a fixed time, so the tones keep their order and proportions on
// every machine.
namespace tones {
constexpr int64_t kStepNs = 25'000;  // one counting step: 2000 steps = 50 ms

constexpr uint16_t kConfirmDivisor = 512;       // 2330.4 Hz
constexpr uint16_t kAlertFirstDivisor = 1331;   // 896.5 Hz
constexpr uint16_t kAlertSecondDivisor = 1587;  // 751.8 Hz

constexpr int kConfirmSteps = 2000;
constexpr int kAlertSteps = 2000;  // each of the alert's two tones
constexpr int kInputAlertFirstSteps = 9216;
constexpr int kInputAlertSecondSteps = 13312;
constexpr int kAdjustmentSteps = 200;
}  // namespace tones

// After a completed action.
void ConfirmBeep(Speaker& speaker);
// For refusals and errors: two tones, the second straight after the first.
void AlertBeep(Speaker& speaker);
// The input field's longer alert.
void InputFieldAlert(Speaker& speaker);
// One short tick of the adjustment screen's live indicator.
void AdjustmentTone(Speaker& speaker);

}  // namespace vocamire
