#include "sound/encoding/lpc_weighting.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "sound/encoding/private/biquad.h"
#include "sound/sample_clock.h"

namespace vocamire::lpc_weighting {
namespace {

constexpr double kNumeratorExpansion = 0.94;
constexpr double kDenominatorExpansion = 0.6;
// White-noise correction: the model's spectrum never falls more than about 17 dB below its
// energy, so the weighting never demands precision where the speech has none: in the valleys
// between formants a one-bit line has none to give, and chasing it there costs the formants.
constexpr double kNoiseFloor = 2e-2;
// The drift penalty: error below about 100 Hz weighs 16 times its share of the plain error.
constexpr double kDriftHz = 100.0;
constexpr float kDriftWeight = 16.0f;

const std::array<double, kWindowSamples>& HannWindow() {
  static const std::array<double, kWindowSamples> window = [] {
    std::array<double, kWindowSamples> w{};
    for (int i = 0; i < kWindowSamples; ++i) {
      w[i] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * (i + 0.5) / kWindowSamples);
    }
    return w;
  }();
  return window;
}

}  // namespace

Filter ComputeFilter(std::span<const float> window) {
  Filter filter;
  filter.num[0] = 1.0f;
  filter.den[0] = 1.0f;
  const auto& hann = HannWindow();
  std::array<double, kWindowSamples> x{};
  size_t n = std::min(window.size(), static_cast<size_t>(kWindowSamples));
  for (size_t i = 0; i < n; ++i) x[i] = window[i] * hann[i];
  std::array<double, kOrder + 1> r{};
  for (int lag = 0; lag <= kOrder; ++lag) {
    double sum = 0.0;
    for (int i = lag; i < kWindowSamples; ++i) sum += x[i] * x[i - lag];
    r[lag] = sum;
  }
  if (r[0] < 1e-9) return filter;
  r[0] *= 1.0 + kNoiseFloor;
  // Levinson-Durbin: a[0] = 1, A(z) = sum a[k] z^-k.
  std::array<double, kOrder + 1> a{};
  a[0] = 1.0;
  double error = r[0];
  for (int i = 1; i <= kOrder; ++i) {
    double acc = r[i];
    for (int j = 1; j < i; ++j) acc += a[j] * r[i - j];
    double k = -acc / error;
    std::array<double, kOrder + 1> next = a;
    for (int j = 1; j < i; ++j) next[j] = a[j] + k * a[i - j];
    next[i] = k;
    a = next;
    error *= 1.0 - k * k;
    if (error <= 0) return filter;
  }
  double g1 = 1.0, g2 = 1.0;
  for (int k = 1; k <= kOrder; ++k) {
    g1 *= kNumeratorExpansion;
    g2 *= kDenominatorExpansion;
    filter.num[k] = static_cast<float>(a[k] * g1);
    filter.den[k] = static_cast<float>(a[k] * g2);
  }
  return filter;
}

std::array<std::array<float, 5>, 2> NoiseShapeSections(double cornerHz, double floorDb) {
  std::array<std::array<float, 5>, 2> sections{};
  if (cornerHz <= 0) {
    for (auto& section : sections) section = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    return sections;
  }
  const double q[2] = {0.5412, 1.3066};  // a fourth-order Butterworth as two sections
  if (std::isinf(floorDb)) {
    for (int s = 0; s < 2; ++s) {
      sound_private::Biquad f = sound_private::MakeLowPass(cornerHz, sample_clock::kSampleHz, q[s]);
      sections[s] = {f.b0, f.b1, f.b2, f.a1, f.a2};
    }
    return sections;
  }
  // Bilinear transform of (s^2 + wz s / q + wz^2) / (s^2 + wp s / q + wp^2) * wp^2 / wz^2, with
  // prewarped frequencies: 1 at DC, (wp / wz)^2 at the top of the band.
  const double wp = std::tan(std::numbers::pi * cornerHz / sample_clock::kSampleHz);
  const double wz = wp * std::pow(10.0, floorDb / 80.0);
  for (int s = 0; s < 2; ++s) {
    const double a0 = 1 + wp / q[s] + wp * wp;
    const double scale = wp * wp / (wz * wz) / a0;
    sections[s] = {static_cast<float>((1 + wz / q[s] + wz * wz) * scale),
                   static_cast<float>((2 * wz * wz - 2) * scale),
                   static_cast<float>((1 - wz / q[s] + wz * wz) * scale),
                   static_cast<float>((2 * wp * wp - 2) / a0),
                   static_cast<float>((1 - wp / q[s] + wp * wp) / a0)};
  }
  return sections;
}

DriftPenalty DriftPenaltyShape() {
  return {static_cast<float>(1.0 -
                             std::exp(-2 * std::numbers::pi * kDriftHz / sample_clock::kSampleHz)),
          kDriftWeight};
}

void HopWindow(std::span<const float> analysis, int64_t hopStart, std::span<float> window) {
  for (size_t i = 0; i < window.size(); ++i) {
    int64_t at = hopStart + kWindowOffset + static_cast<int64_t>(i);
    window[i] = at >= 0 && at < static_cast<int64_t>(analysis.size())
                    ? analysis[static_cast<size_t>(at)]
                    : 0.0f;
  }
}

double WeightedErrorEnergy(std::span<const float> target, std::span<const float> analysis,
                           std::span<const uint8_t> bits) {
  const auto shape = NoiseShapeSections();
  std::array<float, kOrder> e{}, v{};
  float s[4] = {};
  float drift = 0.0f;
  const DriftPenalty penalty = DriftPenaltyShape();
  Filter filter;
  std::array<float, kWindowSamples> window{};
  double energy = 0.0;
  size_t n = std::min(target.size(), bits.size());
  for (size_t i = 0; i < n; ++i) {
    if (i % kHopSamples == 0) {
      HopWindow(analysis, static_cast<int64_t>(i), window);
      filter = ComputeFilter(window);
    }
    float err = target[i] - (bits[i] ? 1.0f : -1.0f);
    float p = 0.0f;
    for (int k = 0; k < kOrder; ++k) p += filter.num[k + 1] * e[k] - filter.den[k + 1] * v[k];
    float vn = err + p;
    const auto& a = shape[0];
    float w1 = a[0] * vn + s[0];
    s[0] = a[1] * vn - a[3] * w1 + s[1];
    s[1] = a[2] * vn - a[4] * w1;
    const auto& b = shape[1];
    float w2 = b[0] * w1 + s[2];
    s[2] = b[1] * w1 - b[3] * w2 + s[3];
    s[3] = b[2] * w1 - b[4] * w2;
    drift += penalty.coefficient * (err - drift);
    energy += static_cast<double>(w2) * w2 + static_cast<double>(penalty.weight * drift) * drift;
    for (int k = kOrder - 1; k > 0; --k) {
      e[k] = e[k - 1];
      v[k] = v[k - 1];
    }
    e[0] = err;
    v[0] = vn;
  }
  return energy;
}

}  // namespace vocamire::lpc_weighting
