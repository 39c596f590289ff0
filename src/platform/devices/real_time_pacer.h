#pragma once

#include <cstddef>
#include <cstdint>

namespace vocamire {

class Clock;

// Keeps a sink without a device to real time: frames handed over count as queued until their
// time on the clock has passed, the way a device would play them. Program thread only.
class RealTimePacer {
 public:
  RealTimePacer(Clock& clock, int rateHz, int64_t leadNs);

  // Counts frames as queued and sleeps until no more than the lead is queued. After a pause
  // longer than the queue the device would have played silence, so the queue starts afresh.
  void Wrote(std::size_t frames);
  // Sleeps until every frame counted has been heard.
  void Drain();
  // Forgets what is queued: nothing is waiting to be heard any more.
  void Drop();

 private:
  int64_t EndNs() const;  // the instant the last counted frame has been heard

  Clock& clock_;
  int64_t rateHz_;
  int64_t leadNs_;
  int64_t startNs_ = 0;
  uint64_t frames_ = 0;
  bool started_ = false;
};

}  // namespace vocamire
