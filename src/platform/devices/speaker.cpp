#include "platform/devices/speaker.h"

#include "platform/clock.h"

namespace vocamire {

namespace {
constexpr uint8_t kGateBit = 0x01;
constexpr uint8_t kDataBit = 0x02;

// value * numerator / denominator, rounded down, without overflowing for any value met here.
uint64_t ScaleExact(uint64_t value, uint64_t numerator, uint64_t denominator) {
  return value / denominator * numerator + value % denominator * numerator / denominator;
}

uint64_t HalfPeriod(uint16_t divisor, bool high) {
  uint32_t period = divisor == 0 ? 65536u : divisor;
  // Mode 3: an odd divisor stays high one count longer than low.
  return high ? (period + 1) / 2 : period / 2;
}
}  // namespace

Speaker::Speaker(AudioSink& sink, float volume, Clock* followClock)
    : sink_(sink), model_(sink.rateHz(), volume), followClock_(followClock) {
  model_.Settle(false);
}

bool Speaker::LineFromPort() const {
  if (!(port_ & kDataBit)) return false;
  // With the gate closed the channel's output stays high, so the data bit alone drives it.
  if (!(port_ & kGateBit) || toneDivisor_ == 0) return true;
  return toneHigh_;
}

void Speaker::SetLine(uint64_t atCounts, bool high) {
  if (high == line_) return;
  line_ = high;
  model_.SetLine(atCounts, high);
}

void Speaker::WritePort(uint8_t value) {
  port_ = value;
  SetLine(timeCounts_, LineFromPort());
}

void Speaker::AdvanceTo(uint64_t untilCounts) {
  if ((port_ & kGateBit) && toneDivisor_ != 0) {
    while (nextToneEdge_ < untilCounts) {
      toneHigh_ = !toneHigh_;
      SetLine(nextToneEdge_, LineFromPort());
      nextToneEdge_ += HalfPeriod(toneDivisor_, toneHigh_);
    }
  }
  timeCounts_ = untilCounts;
  frames_.clear();
  model_.RenderUntil(untilCounts, frames_);
  if (!frames_.empty()) sink_.Write(frames_);
  if (followClock_ != nullptr) {
    int64_t nowNs =
        static_cast<int64_t>(ScaleExact(timeCounts_, 1'000'000'000u, SpeakerModel::kTimerHz));
    followClock_->SleepNs(nowNs - followedNs_);
    followedNs_ = nowNs;
  }
}

void Speaker::PlayTicks(std::span<const uint8_t> levels) {
  uint64_t at = timeCounts_;
  for (uint8_t level : levels) {
    port_ = static_cast<uint8_t>((level & 1) << 1) | 0x48;
    SetLine(at, LineFromPort());
    at += kCountsPerTick;
  }
  if (levelRecord_ != nullptr)
    levelRecord_->insert(levelRecord_->end(), levels.begin(), levels.end());
  AdvanceTo(at);
}

void Speaker::PlayTone(uint16_t divisor) {
  portBeforeTone_ = port_;
  toneDivisor_ = divisor;
  toneHigh_ = true;
  nextToneEdge_ = timeCounts_ + HalfPeriod(divisor, true);
  if (toneRecord_ != nullptr) toneRecord_->push_back({divisor, timeCounts_, timeCounts_});
  WritePort(port_ | kGateBit | kDataBit);
}

void Speaker::ChangeTone(uint16_t divisor) {
  // The new count takes over at the next half period, as the counter reloads.
  toneDivisor_ = divisor;
  EndToneSpan();
  if (toneRecord_ != nullptr) toneRecord_->push_back({divisor, timeCounts_, timeCounts_});
}

void Speaker::StopTone() {
  EndToneSpan();
  toneDivisor_ = 0;
  WritePort(portBeforeTone_);
}

void Speaker::EndToneSpan() {
  if (toneRecord_ != nullptr && !toneRecord_->empty()) toneRecord_->back().endCounts = timeCounts_;
}

void Speaker::Wait(uint64_t counts) { AdvanceTo(timeCounts_ + counts); }

void Speaker::WaitNs(int64_t durationNs) {
  if (durationNs <= 0) return;
  Wait(ScaleExact(static_cast<uint64_t>(durationNs), SpeakerModel::kTimerHz, 1'000'000'000u));
}

void Speaker::Drain() { sink_.Drain(); }

void Speaker::Cut() {
  EndToneSpan();
  // The line runs on through the fade's time, so that the sink has what it fades: an offline
  // sink fades these very frames, a device the ones it is playing from (and drops these).
  Wait(static_cast<uint64_t>(kKeyStopFadeMs) * SpeakerModel::kTimerHz / 1000);
  sink_.Drop();
  port_ &= static_cast<uint8_t>(~(kGateBit | kDataBit));
  line_ = false;
  toneDivisor_ = 0;
  model_.Settle(false);
}

}  // namespace vocamire
