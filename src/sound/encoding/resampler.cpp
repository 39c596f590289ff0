#include "sound/encoding/resampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sound/sample_clock.h"

namespace vocamire {
namespace {

constexpr double kPassFraction = 0.45;  // cutoff as a fraction of the lower rate
constexpr double kZeroCrossings = 24;   // kernel half length in cutoff half periods
constexpr double kKaiserBeta = 8.0;     // about 80 dB of stop band

double BesselI0(double x) {
  double sum = 1.0;
  double term = 1.0;
  for (int k = 1; k < 40; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
    if (term < 1e-12 * sum) break;
  }
  return sum;
}

}  // namespace

Resampler::Resampler(int inputRateHz) {
  inputRateHz = std::max(inputRateHz, 1);
  stepNum_ = static_cast<uint64_t>(inputRateHz) * sample_clock::kDivisor;
  stepDen_ = sample_clock::kTimerHz;
  double ratio = sample_clock::kSampleHz / inputRateHz;
  cutoff_ = kPassFraction * std::min(1.0, ratio);
  halfWidth_ = static_cast<int>(std::ceil(kZeroCrossings / (2 * cutoff_)));
  tablePhases_ = 256;
  table_.resize(static_cast<size_t>(halfWidth_) * tablePhases_ + 2);
  double i0Beta = BesselI0(kKaiserBeta);
  for (size_t i = 0; i < table_.size(); ++i) {
    double t = static_cast<double>(i) / tablePhases_;
    double x = t / halfWidth_;
    if (x >= 1.0) {
      table_[i] = 0.0f;
      continue;
    }
    double arg = 2 * cutoff_ * t;
    double sinc = arg == 0.0 ? 1.0 : std::sin(std::numbers::pi * arg) / (std::numbers::pi * arg);
    double window = BesselI0(kKaiserBeta * std::sqrt(1 - x * x)) / i0Beta;
    table_[i] = static_cast<float>(2 * cutoff_ * sinc * window);
  }
  // The signal before the first sample is silence.
  buffer_.assign(static_cast<size_t>(halfWidth_), 0.0f);
  base_ = 0;
}

float Resampler::Kernel(double t) const {
  double at = std::fabs(t) * tablePhases_;
  size_t i = static_cast<size_t>(at);
  if (i + 1 >= table_.size()) return 0.0f;
  float frac = static_cast<float>(at - static_cast<double>(i));
  return table_[i] + (table_[i + 1] - table_[i]) * frac;
}

void Resampler::Push(std::span<const float> input, std::vector<float>& out) {
  buffer_.insert(buffer_.end(), input.begin(), input.end());
  pushed_ += input.size();
  Produce(out, false);
}

void Resampler::Finish(std::vector<float>& out) {
  buffer_.insert(buffer_.end(), static_cast<size_t>(halfWidth_) + 2, 0.0f);
  Produce(out, true);
}

void Resampler::Produce(std::vector<float>& out, bool finishing) {
  // buffer_[k] holds input index base_ + k - halfWidth_.
  const uint64_t outputs = finishing ? (pushed_ * stepDen_ + stepNum_ - 1) / stepNum_ : UINT64_MAX;
  for (;;) {
    if (produced_ >= outputs) break;
    uint64_t num = produced_ * stepNum_;
    uint64_t whole = num / stepDen_;
    double frac = static_cast<double>(num % stepDen_) / static_cast<double>(stepDen_);
    // Taps from whole - halfWidth_ + 1 to whole + halfWidth_.
    uint64_t last = whole + static_cast<uint64_t>(halfWidth_);
    if (!finishing && last >= pushed_) break;
    uint64_t first = whole + 1;  // index + halfWidth_ of the first tap
    size_t start = static_cast<size_t>(first - base_);
    if (start + 2 * static_cast<size_t>(halfWidth_) > buffer_.size()) break;
    double sum = 0.0;
    for (int k = 0; k < 2 * halfWidth_; ++k) {
      double t = static_cast<double>(k - halfWidth_ + 1) - frac;
      sum += static_cast<double>(buffer_[start + static_cast<size_t>(k)]) * Kernel(t);
    }
    out.push_back(static_cast<float>(sum));
    ++produced_;
  }
  // Drop input no future output needs.
  uint64_t num = produced_ * stepNum_;
  uint64_t first = num / stepDen_ + 1;
  if (first > base_ + 4096) {
    size_t drop = static_cast<size_t>(first - base_);
    drop = std::min(drop, buffer_.size());
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(drop));
    base_ += drop;
  }
}

std::vector<float> Resampler::Convert(std::span<const float> input, int inputRateHz) {
  Resampler resampler(inputRateHz);
  std::vector<float> out;
  out.reserve(static_cast<size_t>(OutputCount(input.size(), inputRateHz)) + 1);
  resampler.Push(input, out);
  resampler.Finish(out);
  return out;
}

uint64_t Resampler::OutputCount(uint64_t inputSamples, int inputRateHz) {
  inputRateHz = std::max(inputRateHz, 1);
  uint64_t stepNum = static_cast<uint64_t>(inputRateHz) * sample_clock::kDivisor;
  return (inputSamples * sample_clock::kTimerHz + stepNum - 1) / stepNum;
}

}  // namespace vocamire
