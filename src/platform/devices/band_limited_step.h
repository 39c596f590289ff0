#pragma once

#include <cstddef>
#include <vector>

namespace vocamire {

// The step the speaker model places at every change of the line: a unit step seen through a
// minimum-phase anti-alias low-pass whose stopband (about 80 dB) begins at the output's Nyquist
// frequency. Minimum phase makes it causal (nothing before the step) with the least possible
// delay, so a renderer needs no lookahead. Lengths are in output frames, so one shape serves
// every output rate. The shape is designed at build time (band_limited_step_design.h) and
// compiled in, so a program starts without computing it; the float rows are made from it on
// first use. Immutable and safe to share afterwards.
class BandLimitedStep {
 public:
  static constexpr int kPhases = 256;  // table resolution: positions per output frame
  static constexpr int kTaps = 64;     // frames after the step until it has settled at 1

  static const BandLimitedStep& Get();

  // The step's response x output frames after it: 0 before the step, 1 from kTaps on. Double
  // precision from the fine table; the reference for measuring a renderer.
  double Response(double x) const;

  // The response minus the ideal step, at x0 + j frames for j = 0 .. kTaps - 1, where x0 is
  // phase / kPhases (phase 0 .. kPhases). What a renderer adds to the naive level after a step.
  const float* Residual(int phase) const {
    return &residual_[static_cast<std::size_t>(phase) * kTaps];
  }

 private:
  BandLimitedStep();

  std::vector<double> response_;  // at kPhases points per frame, from x = 0
  std::vector<float> residual_;   // (kPhases + 1) rows of kTaps
};

}  // namespace vocamire
