#pragma once

#include <cstddef>
#include <cstdint>

namespace vocamire {

class Clock;

// Keeps a sink without a device to real time: frames handed over count as queued until their
// time on the clock has passed, the way a device would play them. Program thread only.
class RealTimePacer {
 public:
  // Past leadNs queued, a write sleeps until only lowWaterNs is left, as a device would hold
  // the writer off.
  RealTimePacer(Clock& clock, int rateHz, int64_t leadNs, int64_t lowWaterNs);

  // Counts frames as queued and, with more than the lead queued, sleeps down to the low water.
  // After a pause longer than the queue the device would have played silence, so the queue
  // starts afresh.
  void Wrote(std::size_t frames);
  // Counted and not yet heard, in nanoseconds.
  int64_t QueuedNs() const;
  // Sleeps until every frame counted has been heard.
  void Drain();
  // Forgets what is queued: nothing is waiting to be heard any more.
  void Drop();

 private:
  int64_t EndNs() const;  // the instant the last counted frame has been heard

  Clock& clock_;
  int64_t rateHz_;
  int64_t leadNs_;
  int64_t lowWaterNs_;
  int64_t startNs_ = 0;
  uint64_t frames_ = 0;
  bool started_ = false;
};

}  // namespace vocamire
