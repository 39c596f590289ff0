#include "platform/clock.h"

#include <ctime>

namespace vocamire {

namespace {
constexpr int64_t kNsPerSecond = 1'000'000'000;
}

int64_t SystemClock::NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * kNsPerSecond + ts.tv_nsec;
}

void SystemClock::SleepNs(int64_t durationNs) {
  if (durationNs <= 0) return;
  timespec ts{static_cast<time_t>(durationNs / kNsPerSecond),
              static_cast<long>(durationNs % kNsPerSecond)};
  while (nanosleep(&ts, &ts) != 0) {
  }
}

TimeOfDay SystemClock::LocalTimeOfDay() {
  time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec};
}

TimeOfDay VirtualClock::LocalTimeOfDay() {
  int64_t seconds = (nowNs_ - startNs_) / kNsPerSecond + startTime_.hour * 3600 +
                    startTime_.minute * 60 + startTime_.second;
  seconds %= 86400;
  return {static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
          static_cast<int>(seconds % 60)};
}

void VirtualClock::SetTimeOfDay(TimeOfDay timeOfDay) {
  startTime_ = timeOfDay;
  startNs_ = nowNs_;
}

}  // namespace vocamire
