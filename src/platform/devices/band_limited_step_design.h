#pragma once

#include <vector>

namespace vocamire {

// Points in the step's response table: BandLimitedStep::kTaps frames at kPhases points each,
// and the settled value after them.
constexpr int kBandLimitedStepLength = 64 * 256;

// Designs the speaker model's band-limited step: a Kaiser-windowed sinc low-pass (half amplitude
// at 0.46 of the output rate, about 80 dB of stopband) turned minimum phase through its real
// cepstrum, integrated into a step. Returns its response at x = i / kPhases output frames for
// i = 0 .. kBandLimitedStepLength (the last point is 1). Four 65536-point FFTs: too slow to run
// at every start, so the build runs it once and compiles the result into the program
// (band_limited_step_table); the tests check that table against this.
std::vector<double> DesignBandLimitedStepResponse();

}  // namespace vocamire
