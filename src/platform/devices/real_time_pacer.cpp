#include "platform/devices/real_time_pacer.h"

#include <algorithm>

#include "platform/clock.h"

namespace vocamire {

namespace {
constexpr uint64_t kNsPerSecond = 1'000'000'000;
}

RealTimePacer::RealTimePacer(Clock& clock, int rateHz, int64_t leadNs, int64_t lowWaterNs)
    : clock_(clock), rateHz_(std::max(rateHz, 1)), leadNs_(leadNs), lowWaterNs_(lowWaterNs) {}

int64_t RealTimePacer::QueuedNs() const {
  return started_ ? std::max<int64_t>(0, EndNs() - clock_.NowNs()) : 0;
}

int64_t RealTimePacer::EndNs() const {
  const auto rate = static_cast<uint64_t>(rateHz_);
  return startNs_ +
         static_cast<int64_t>(frames_ / rate * kNsPerSecond + frames_ % rate * kNsPerSecond / rate);
}

void RealTimePacer::Wrote(std::size_t frames) {
  int64_t now = clock_.NowNs();
  if (!started_ || EndNs() < now) {
    startNs_ = now;
    frames_ = 0;
    started_ = true;
  }
  frames_ += frames;
  int64_t queuedNs = EndNs() - now;
  if (queuedNs > leadNs_) clock_.SleepNs(queuedNs - lowWaterNs_);
}

void RealTimePacer::Drain() {
  if (!started_) return;
  int64_t now = clock_.NowNs();
  int64_t end = EndNs();
  if (end > now) clock_.SleepNs(end - now);
}

void RealTimePacer::Drop() {
  startNs_ = clock_.NowNs();
  frames_ = 0;
}

}  // namespace vocamire
