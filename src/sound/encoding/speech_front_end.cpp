#include "sound/encoding/speech_front_end.h"

#include <algorithm>
#include <cmath>

#include "sound/encoding/noise_gate.h"
#include "sound/encoding/private/biquad.h"
#include "sound/sample_clock.h"

namespace vocamire {
namespace {

using sound_private::Biquad;

constexpr double kHighPassHz = 50.0;
constexpr int kFrame = noise_gate::kFrameSamples;

Biquad InputHighPass() {
  return sound_private::MakeHighPass(kHighPassHz, sample_clock::kSampleHz, 0.7071);
}

// Runs the high-pass with the filter state kept outside (two floats).
float HighPass(const Biquad& shape, float* state, float x) {
  Biquad f = shape;
  f.s1 = state[0];
  f.s2 = state[1];
  float y = f.Process(x);
  state[0] = f.s1;
  state[1] = f.s2;
  return y;
}

}  // namespace

const float SpeechFrontEnd::kPreEmphasis = kDefaultPreEmphasis;
const int SpeechFrontEnd::kDelaySamples = (noise_gate::kLookaheadFrames + 1) * kFrame;

FrontEndLevels MeasureFrontEndLevels(std::span<const float> samples, float preEmphasis) {
  Biquad hp = InputHighPass();
  float state[2] = {};
  float previous = 0.0f;
  FrontEndLevels levels;
  double energy = 0.0;
  int fill = 0;
  for (float x : samples) {
    float h = HighPass(hp, state, x);
    float y = h - preEmphasis * previous;
    previous = h;
    levels.peak = std::max(levels.peak, std::fabs(y));
    energy += static_cast<double>(y) * y;
    if (++fill == kFrame) {
      levels.loudestLevel =
          std::max(levels.loudestLevel, static_cast<float>(std::sqrt(energy / kFrame)));
      energy = 0.0;
      fill = 0;
    }
  }
  if (fill > 0) {
    levels.loudestLevel =
        std::max(levels.loudestLevel, static_cast<float>(std::sqrt(energy / fill)));
  }
  return levels;
}

SpeechFrontEnd::SpeechFrontEnd(const FrontEndOptions& options)
    : options_(options),
      outputGain_(std::pow(10.0f, options.gainDb / 20.0f)),
      maxBoost_(std::pow(10.0f, options.maxBoostDb / 20.0f)) {
  options_.allpassSections = std::clamp(options_.allpassSections, 0, kMaxAllpassSections);
}

void SpeechFrontEnd::Push(std::span<const float> samples, std::vector<float>& target,
                          std::vector<float>& openness) {
  static const Biquad hp = InputHighPass();
  for (float x : samples) {
    float h = HighPass(hp, hpState_, x);
    // The plain comparator is the hardware's: only the high-pass.
    float y = options_.shape ? h - options_.preEmphasis * preEmphasisState_ : h;
    preEmphasisState_ = h;
    pending_.push_back(y);
    runningPeak_ = std::max(runningPeak_, std::fabs(y));
    frameEnergy_ += static_cast<double>(y) * y;
    if (++frameFill_ == kFrame) CloseFrame();
  }
  EmitFrames(false, target, openness);
}

void SpeechFrontEnd::Finish(std::vector<float>& target, std::vector<float>& openness) {
  if (frameFill_ > 0) CloseFrame();
  EmitFrames(true, target, openness);
}

void SpeechFrontEnd::CloseFrame() {
  float level = static_cast<float>(std::sqrt(frameEnergy_ / frameFill_));
  levels_.push_back(level);
  runningLoudest_ = std::max(runningLoudest_, level);
  frameEnergy_ = 0.0;
  frameFill_ = 0;
}

float SpeechFrontEnd::FrameGain(std::ptrdiff_t frame, float loudest) const {
  double sum = 0.0;
  for (std::ptrdiff_t j = frame - 1; j <= frame + 1; ++j) {
    if (j >= 0 && j < static_cast<std::ptrdiff_t>(levels_.size())) {
      double level = levels_[static_cast<size_t>(j)];
      sum += level * level;
    }
  }
  float envelope = static_cast<float>(std::sqrt(sum / 3));
  if (envelope <= 0) return maxBoost_;
  return std::min(maxBoost_, std::pow(loudest / envelope, options_.compressExponent));
}

void SpeechFrontEnd::EmitFrames(bool finishing, std::vector<float>& target,
                                std::vector<float>& openness) {
  const float peak = options_.peak > 0 ? options_.peak : runningPeak_;
  const float loudest = options_.loudestLevel > 0 ? options_.loudestLevel : runningLoudest_;
  const float threshold = loudest * std::pow(10.0f, -options_.gateDb / 20.0f);
  const float normalise = peak > 0 ? 1.0f / peak : 0.0f;
  float gate[kFrame];
  for (;;) {
    size_t frame = emittedFrames_;
    size_t available = std::min(pending_.size(), static_cast<size_t>(kFrame));
    if (available == 0) break;
    if (!finishing && levels_.size() <= frame + noise_gate::kLookaheadFrames) break;
    std::ptrdiff_t at = static_cast<std::ptrdiff_t>(frame);
    if (!options_.shape) {
      target.insert(target.end(), pending_.begin(), pending_.begin() + available);
      openness.insert(openness.end(), available, 1.0f);
    } else {
      if (options_.gate) {
        noise_gate::FrameOpenness(levels_, at, threshold, std::span<float>(gate, available));
      } else {
        std::fill(gate, gate + available, 1.0f);
      }
      float gainFrom = FrameGain(at, loudest);
      float gainTo = FrameGain(at + 1, loudest);
      for (size_t i = 0; i < available; ++i) {
        float gain = gainFrom + (gainTo - gainFrom) * (static_cast<float>(i) / kFrame);
        float y = pending_[i] * normalise * gain;
        const float a = options_.allpassCoefficient;
        for (int s = 0; s < options_.allpassSections; ++s) {
          float out = a * y + allpassX_[s] - a * allpassY_[s];
          allpassX_[s] = y;
          allpassY_[s] = out;
          y = out;
        }
        y = std::clamp(y * outputGain_, -1.0f, 1.0f);
        float g = gate[i];
        target.push_back(g * y + g - 1.0f);
        openness.push_back(g);
      }
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(available));
    ++emittedFrames_;
  }
}

}  // namespace vocamire
