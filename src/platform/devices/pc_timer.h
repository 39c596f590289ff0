#pragma once

#include <cstdint>

namespace vocamire {

// The PC's programmable interval timer, the one source of every rate the system keeps: its
// input clock, and the divisor of channel 0 that makes the sample tick. Everything else (the
// sample clock, the speaker's time base, the tone channel) is derived from these.
namespace pc_timer {
constexpr uint32_t kInputHz = 1193182;
constexpr uint32_t kSampleDivisor = 72;  // one sample tick, 16571.97 Hz
constexpr double kSampleHz = static_cast<double>(kInputHz) / kSampleDivisor;
}  // namespace pc_timer

}  // namespace vocamire
