#pragma once

// A clock that moves while it is read, as a real one does while a thread spins on it: every
// reading is stepNs later than the one before. A stall (the thread held up) is a jump of the
// clock at a set instant. Safe to read from a sampling thread while the test reads it too.

#include <atomic>
#include <cstdint>

#include "platform/clock.h"

namespace vocamire::testing {

class SteppingClock final : public Clock {
 public:
  explicit SteppingClock(int64_t stepNs) : stepNs_(stepNs) {}

  int64_t NowNs() override {
    int64_t now = nowNs_.fetch_add(stepNs_) + stepNs_;
    int64_t stallAt = stallAtNs_.load();
    if (stallAt >= 0 && now >= stallAt && stallAtNs_.compare_exchange_strong(stallAt, -1)) {
      now = nowNs_.fetch_add(stallNs_) + stallNs_;
    }
    return now;
  }
  void SleepNs(int64_t durationNs) override {
    if (durationNs > 0) nowNs_.fetch_add(durationNs);
  }
  TimeOfDay LocalTimeOfDay() override { return {}; }

  // The first reading at or after atNs comes forNs later than it would (once).
  void StallAt(int64_t atNs, int64_t forNs) {
    stallNs_ = forNs;
    stallAtNs_.store(atNs);
  }
  int64_t peekNs() const { return nowNs_.load(); }

 private:
  const int64_t stepNs_;
  std::atomic<int64_t> nowNs_{0};
  std::atomic<int64_t> stallAtNs_{-1};
  int64_t stallNs_ = 0;
};

}  // namespace vocamire::testing
