#pragma once

#include <optional>
#include <span>

#include "platform/audio_sink.h"
#include "platform/devices/real_time_pacer.h"

namespace vocamire {

class Clock;

// Silence. Given a clock it keeps real time as a device would (Write holds only a short lead,
// Drain waits until the written audio's time has passed); without one every call returns at
// once. Program thread only.
class NullAudioSink final : public AudioSink {
 public:
  explicit NullAudioSink(int rateHz, Clock* paceBy = nullptr);

  int rateHz() const override { return rateHz_; }
  void Write(std::span<const float> frames) override;
  void Drain() override;
  void Drop() override;
  int64_t QueuedNs() const override { return pacer_ ? pacer_->QueuedNs() : 0; }

 private:
  int rateHz_;
  std::optional<RealTimePacer> pacer_;
};

}  // namespace vocamire
