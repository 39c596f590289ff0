#pragma once

#include <cstdint>

#include "platform/devices/pc_timer.h"

namespace vocamire {

// The sample clock: timer channel 0 at 1193182 Hz divided by 72.
namespace sample_clock {
constexpr uint32_t kTimerHz = pc_timer::kInputHz;
constexpr uint32_t kDivisor = pc_timer::kSampleDivisor;
constexpr double kSampleHz = pc_timer::kSampleHz;  // 16571.97
constexpr uint32_t kSamplesPerByte = 8;
constexpr uint32_t kCountsPerByte = kDivisor * kSamplesPerByte;  // 576, 0.4827 ms
constexpr double kBytesPerSecond = kSampleHz / kSamplesPerByte;  // 2071.5
constexpr uint32_t kCountsPerDayTick = 65536;                    // 18.2065 Hz
constexpr uint32_t kDayTicksPerDay = 0x1800B0;                   // 1573040
// The largest image and its area: a recording can fill all 65536 bytes of the area, and the
// 16-bit length then reads 65535.
constexpr uint32_t kAreaBytes = 65536;
constexpr uint16_t kMaxLength = 65535;

// Seconds that a number of sample ticks lasts.
constexpr double SecondsForSamples(uint64_t samples) {
  return static_cast<double>(samples) * kDivisor / kTimerHz;
}
}  // namespace sample_clock

}  // namespace vocamire
