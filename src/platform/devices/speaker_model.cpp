#include "platform/devices/speaker_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/devices/band_limited_step.h"

namespace vocamire {

namespace {
// The paper cone cannot move at DC; 20 Hz keeps the speech's low end.
constexpr double kDcCornerHz = 20.0;
// A small speaker in a case rolls off gently above a few kHz.
constexpr double kSpeakerCornerHz = 8000.0;
// Filter memories that decay below this are zeroed, so long silences never run on denormals.
constexpr double kDenormalGuard = 1e-30;

double PoleFor(double cornerHz, int rateHz) {
  return std::exp(-2.0 * std::numbers::pi * cornerHz / rateHz);
}
}  // namespace

SpeakerModel::SpeakerModel(int rateHz, float volume)
    : rateHz_(std::max(rateHz, 1)),
      volume_(std::clamp(volume, 0.0f, 1.0f)),
      dcCoefficient_(PoleFor(kDcCornerHz, rateHz_)),
      lowPassCoefficient_(1.0 - PoleFor(kSpeakerCornerHz, rateHz_)) {
  BandLimitedStep::Get();  // builds the shared table now rather than in the first render
  Settle(false);
}

int SpeakerModel::rateHz() const { return rateHz_; }

uint64_t SpeakerModel::renderedFrames() const { return renderedFrames_; }

uint64_t SpeakerModel::FramesBefore(uint64_t counts) const {
  const uint64_t rate = static_cast<uint64_t>(rateHz_);
  return counts / kTimerHz * rate + (counts % kTimerHz * rate + kTimerHz - 1) / kTimerHz;
}

void SpeakerModel::SetLine(uint64_t atCounts, bool high) {
  // The step's instant in frames is whole + remainder / kTimerHz, split so that nothing
  // overflows and nothing is rounded.
  const uint64_t rate = static_cast<uint64_t>(rateHz_);
  const uint64_t scaledRest = atCounts % kTimerHz * rate;
  const uint64_t whole = atCounts / kTimerHz * rate + scaledRest / kTimerHz;
  const uint64_t remainder = scaledRest % kTimerHz;
  Step step{whole + 1,
            static_cast<float>(static_cast<double>(kTimerHz - remainder) *
                               BandLimitedStep::kPhases / kTimerHz),
            high};
  if (step.firstFrame < renderedFrames_) {
    // An instant already rendered breaks the contract; the change then lands on the next frame.
    step.firstFrame = renderedFrames_;
    step.phase = BandLimitedStep::kPhases;
  }
  if (pendingHead_ == pending_.size()) {
    pending_.clear();
    pendingHead_ = 0;
  } else if (pendingHead_ >= 4096 && pendingHead_ * 2 >= pending_.size()) {
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pendingHead_));
    pendingHead_ = 0;
  }
  pending_.push_back(step);
}

void SpeakerModel::ApplyStep(const Step& step) {
  static_assert(BandLimitedStep::kTaps <= kRingSize, "the residual ring must hold a whole step");
  const float target = step.high ? 1.0f : -1.0f;
  const float delta = target - level_;
  if (delta == 0.0f) return;
  level_ = target;
  int phase = std::min(static_cast<int>(step.phase), BandLimitedStep::kPhases - 1);
  const float t = step.phase - static_cast<float>(phase);
  const BandLimitedStep& blep = BandLimitedStep::Get();
  const float* row0 = blep.Residual(phase);
  const float* row1 = blep.Residual(phase + 1);
  for (int j = 0; j < BandLimitedStep::kTaps; ++j) {
    float r = row0[j] + t * (row1[j] - row0[j]);
    residual_[(step.firstFrame + static_cast<uint64_t>(j)) & (kRingSize - 1)] += delta * r;
  }
}

void SpeakerModel::RenderUntil(uint64_t untilCounts, std::vector<float>& out) {
  const uint64_t target = FramesBefore(untilCounts);
  if (target <= renderedFrames_) return;
  const size_t base = out.size();
  out.resize(base + static_cast<size_t>(target - renderedFrames_));
  float* dst = out.data() + base;
  while (renderedFrames_ < target) {
    while (pendingHead_ < pending_.size() && pending_[pendingHead_].firstFrame <= renderedFrames_)
      ApplyStep(pending_[pendingHead_++]);
    uint64_t next = target;
    if (pendingHead_ < pending_.size()) next = std::min(next, pending_[pendingHead_].firstFrame);
    const uint64_t count = next - renderedFrames_;
    RenderFrames(count, dst);
    dst += count;
  }
  if (pendingHead_ == pending_.size()) {
    pending_.clear();
    pendingHead_ = 0;
  }
}

void SpeakerModel::RenderFrames(uint64_t count, float* out) {
  for (uint64_t i = 0; i < count; ++i) {
    float& slot = residual_[renderedFrames_ & (kRingSize - 1)];
    double x = static_cast<double>(level_ + slot);
    slot = 0.0f;
    ++renderedFrames_;
    double value = x;
    if (speakerFilters_) {
      dcOutput_ = x - dcInput_ + dcCoefficient_ * dcOutput_;
      dcInput_ = x;
      if (std::abs(dcOutput_) < kDenormalGuard) dcOutput_ = 0.0;
      lowPassOutput_ += lowPassCoefficient_ * (dcOutput_ - lowPassOutput_);
      if (std::abs(lowPassOutput_) < kDenormalGuard) lowPassOutput_ = 0.0;
      value = lowPassOutput_;
    }
    out[i] = static_cast<float>(value * volume_);
  }
}

void SpeakerModel::Settle(bool high) {
  pending_.clear();
  pendingHead_ = 0;
  std::fill(std::begin(residual_), std::end(residual_), 0.0f);
  level_ = high ? 1.0f : -1.0f;
  dcInput_ = level_;
  dcOutput_ = 0.0;
  lowPassOutput_ = 0.0;
}

}  // namespace vocamire
