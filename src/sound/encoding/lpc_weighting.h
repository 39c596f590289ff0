#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace vocamire {

// The speech-weighted error measure of the one-bit search: the error between target and bits
// is filtered by A(z / 0.94) / A(z / 0.6), where A is the speech's LPC inverse filter, so that
// error may be larger where the formants mask it, and then by a low-pass that leaves the error
// free above kNoiseShapeHz. The LPC model is refreshed every 5 ms from a 20 ms window
// centred on those 5 ms.
namespace lpc_weighting {

constexpr int kOrder = 16;
constexpr int kHopSamples = 83;      // 5 ms at the sample clock
constexpr int kWindowSamples = 332;  // 20 ms
// Window start relative to the start of its hop.
constexpr int kWindowOffset = kHopSamples / 2 - kWindowSamples / 2;
// Samples past the start of a hop that its weighting needs.
constexpr int kLookahead = kWindowOffset + kWindowSamples;
// Below the top of the speaker's band on purpose: error let go above 3 kHz buys a closer fit
// where the first two formants lie, so the words' spectral envelopes survive better. The price
// is more hiss from 3 kHz up, and words that pack larger. (The measurements:
// content/speech/horalog/README.md.)
constexpr double kNoiseShapeHz = 3000.0;

// The weighting's pole-zero part: num and den hold A(z / 0.94) and A(z / 0.6); index 0 is 1.
struct Filter {
  std::array<float, kOrder + 1> num{};
  std::array<float, kOrder + 1> den{};
};

// The weighting for a window of kWindowSamples of the speech (silence gives a flat weighting).
Filter ComputeFilter(std::span<const float> window);

// The low-pass part: two second-order sections (b0, b1, b2, a1, a2 each) with their corner at
// cornerHz; 0 or less gives sections that pass everything (error weighted at all frequencies).
std::array<std::array<float, 5>, 2> NoiseShapeSections(double cornerHz = kNoiseShapeHz);

// The error's slow part (a one-pole low-pass) weighted on its own: the pole-zero weighting
// follows the speech's envelope, which is low at the lowest frequencies, so without it the
// search would let the line's mean wander, which the speaker plays as thumps.
struct DriftPenalty {
  float coefficient;  // the low-pass's step
  float weight;
};
DriftPenalty DriftPenaltyShape();

// The weighted error energy of a bit sequence (0 = -1, 1 = +1) against the target, with the
// weighting computed from analysis (the speech without the gate's offset). The trellis search
// minimises exactly this.
double WeightedErrorEnergy(std::span<const float> target, std::span<const float> analysis,
                           std::span<const uint8_t> bits);

// The analysis window of a hop, with silence outside the signal.
void HopWindow(std::span<const float> analysis, int64_t hopStart, std::span<float> window);

}  // namespace lpc_weighting
}  // namespace vocamire
