#pragma once

#include <cstdint>

namespace vocamire {

class Clock;

// The sample tick's deadlines on a clock: tick n falls due exactly n * 72 / 1193182 s after
// Start, each computed from the start in integers, so that no run drifts however long it is.
// A sampling thread busy-waits for each deadline (a sleep wakes too late too often at this
// rate); a consumer whose levels wait in a queue sleeps until them.
//
// The clock must move while it is read (the host's monotonic clock, or a test's clock that
// steps on every reading): a busy wait on a clock that stands still never ends. One thread.
class SampleTickPacer {
 public:
  explicit SampleTickPacer(Clock& clock) : clock_(clock) {}

  // Tick 0 falls due now; the missed count starts again.
  void Start();
  // The instant tick falls due, on the clock.
  int64_t DeadlineNs(uint64_t tick) const;
  // How many ticks have fallen due by nowNs: those whose deadline is at or before it.
  uint64_t TicksDueBy(int64_t nowNs) const;
  // The next tick WaitForTick waits for.
  uint64_t next() const { return next_; }

  // Busy-waits until the next tick falls due and moves on to the one after. False when the
  // tick came too late to stand for its instant: the following tick had fallen due already
  // (the thread was held up). Such a tick is counted in missedTicks; its level is still taken,
  // now, so that the count of ticks keeps time with the clock.
  bool WaitForTick();
  // Sleeps until tick falls due (at once when it has).
  void SleepUntilTick(uint64_t tick);

  uint64_t missedTicks() const { return missed_; }

 private:
  Clock& clock_;
  int64_t startNs_ = 0;
  uint64_t next_ = 0;
  uint64_t missed_ = 0;
};

}  // namespace vocamire
