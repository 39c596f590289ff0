#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <span>

namespace vocamire {

// The speech-weighted error measure of the one-bit search: the error between target and bits
// is filtered by A(z / 0.94) / A(z / 0.6), where A is the speech's LPC inverse filter, so that
// error may be larger where the formants mask it, and then by a shelf that counts error fully
// well below kNoiseShapeHz, 3 dB less at it, and kNoiseShapeFloorDb less at the top of the band.
// The LPC model is refreshed every 5 ms from a 20 ms window centred on those 5 ms.
namespace lpc_weighting {

constexpr int kOrder = 16;
constexpr int kHopSamples = 83;      // 5 ms at the sample clock
constexpr int kWindowSamples = 332;  // 20 ms
// Window start relative to the start of its hop.
constexpr int kWindowOffset = kHopSamples / 2 - kWindowSamples / 2;
// Samples past the start of a hop that its weighting needs.
constexpr int kLookahead = kWindowOffset + kWindowSamples;
// Well below the top of the speaker's band on purpose: error weighed less from 1.75 kHz up buys a
// closer fit where the first formants lie. Bounded rather than free: error let go entirely
// above a corner becomes hiss in the band the speaker still plays, which buries the consonants.
// (The measurements: content/speech/horalog/README.md.)
constexpr double kNoiseShapeHz = 1750.0;
constexpr double kNoiseShapeFloorDb = 25.0;
// A floor this deep is none: the error above the corner is free (a Butterworth low-pass).
constexpr double kNoFloor = std::numeric_limits<double>::infinity();

// The weighting's pole-zero part: num and den hold A(z / 0.94) and A(z / 0.6); index 0 is 1.
struct Filter {
  std::array<float, kOrder + 1> num{};
  std::array<float, kOrder + 1> den{};
};

// The weighting for a window of kWindowSamples of the speech (silence gives a flat weighting).
Filter ComputeFilter(std::span<const float> window);

// The shelf: two second-order sections (b0, b1, b2, a1, a2 each), the poles of a fourth-order
// Butterworth low-pass at cornerHz and the zeros of one with a higher corner, so the weight is 1
// at DC and falls smoothly to floorDb below it at the top of the band. floorDb kNoFloor gives
// the low-pass itself (error free above the corner); cornerHz 0 or less gives sections that pass
// everything (error weighted at all frequencies).
std::array<std::array<float, 5>, 2> NoiseShapeSections(double cornerHz = kNoiseShapeHz,
                                                       double floorDb = kNoiseShapeFloorDb);

// The error's slow part (a one-pole low-pass) weighted on its own: the pole-zero weighting
// follows the speech's envelope, which is low at the lowest frequencies, so without it the
// search would let the line's mean wander, which the speaker plays as thumps.
struct DriftPenalty {
  float coefficient;  // the low-pass's step
  float weight;
};
DriftPenalty DriftPenaltyShape();

// The weighted error energy of a bit sequence (0 = -1, 1 = +1) against the target, with the
// weighting computed from analysis (the speech without the gate's offset) and the default shelf.
// The trellis search minimises exactly this.
double WeightedErrorEnergy(std::span<const float> target, std::span<const float> analysis,
                           std::span<const uint8_t> bits);

// The analysis window of a hop, with silence outside the signal.
void HopWindow(std::span<const float> analysis, int64_t hopStart, std::span<float> window);

}  // namespace lpc_weighting
}  // namespace vocamire
