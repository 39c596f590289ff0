#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace vocamire {

struct TimeOfDay {
  int hour = 0;    // 0 to 23
  int minute = 0;  // 0 to 59
  int second = 0;  // 0 to 59
};

// Monotonic time for waits and pacing, and the local time of day for the talking clock.
// Used from the program thread only.
class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic: never runs backwards, never stops at midnight.
  virtual int64_t NowNs() = 0;
  virtual void SleepNs(int64_t durationNs) = 0;
  virtual TimeOfDay LocalTimeOfDay() = 0;
};

// The host's monotonic clock and local time.
class SystemClock final : public Clock {
 public:
  int64_t NowNs() override;
  void SleepNs(int64_t durationNs) override;
  TimeOfDay LocalTimeOfDay() override;
};

// The clock a program with a screen sees: another clock's time, with its sleeps handed to the
// machine, which shows the display while the program sleeps (so an animation's steps are seen).
class PresentingClock final : public Clock {
 public:
  PresentingClock(Clock& time, std::function<void(int64_t)> sleep)
      : time_(time), sleep_(std::move(sleep)) {}
  int64_t NowNs() override { return time_.NowNs(); }
  void SleepNs(int64_t durationNs) override { sleep_(durationNs); }
  TimeOfDay LocalTimeOfDay() override { return time_.LocalTimeOfDay(); }

 private:
  Clock& time_;
  std::function<void(int64_t)> sleep_;
};

// Time that moves only when told: by sound produced or by an asked-for wait, so a test runs
// minutes of program time in milliseconds.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(TimeOfDay startTime = {12, 0, 0}) : startTime_(startTime) {}

  int64_t NowNs() override { return nowNs_; }
  void SleepNs(int64_t durationNs) override {
    if (durationNs > 0) nowNs_ += durationNs;
  }
  TimeOfDay LocalTimeOfDay() override;

  // Moves time forward to the given instant; an earlier one changes nothing.
  void AdvanceToNs(int64_t instantNs) {
    if (instantNs > nowNs_) nowNs_ = instantNs;
  }
  void SetTimeOfDay(TimeOfDay timeOfDay);

 private:
  TimeOfDay startTime_;
  int64_t startNs_ = 0;
  int64_t nowNs_ = 0;
};

}  // namespace vocamire
