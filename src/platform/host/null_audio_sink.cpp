#include "platform/host/null_audio_sink.h"

namespace vocamire {

NullAudioSink::NullAudioSink(int rateHz, Clock* paceBy) : rateHz_(rateHz) {
  if (paceBy != nullptr) pacer_.emplace(*paceBy, rateHz, kRealTimeLeadNs, kRealTimeLowWaterNs);
}

void NullAudioSink::Write(std::span<const float> frames) {
  if (pacer_) pacer_->Wrote(frames.size());
}

void NullAudioSink::Drain() {
  if (pacer_) pacer_->Drain();
}

void NullAudioSink::Drop() {
  if (pacer_) pacer_->Drop();
}

}  // namespace vocamire
