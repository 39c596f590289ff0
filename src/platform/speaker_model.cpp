// Placeholder: point sampling, to be replaced by the band-limited renderer.
#include "platform/speaker_model.h"

namespace vocamire {

SpeakerModel::SpeakerModel(int rateHz, float volume) : rateHz_(rateHz), volume_(volume) {}
int SpeakerModel::rateHz() const { return rateHz_; }
void SpeakerModel::SetLine(uint64_t, bool) {}
void SpeakerModel::RenderUntil(uint64_t untilCounts, std::vector<float>& out) {
  uint64_t total = (untilCounts * static_cast<uint64_t>(rateHz_) + kTimerHz - 1) / kTimerHz;
  while (renderedFrames_ < total) {
    out.push_back(0.0f);
    ++renderedFrames_;
  }
}
void SpeakerModel::StartFade(int) {}
void SpeakerModel::Settle(bool) {}
uint64_t SpeakerModel::renderedFrames() const { return renderedFrames_; }

}  // namespace vocamire
