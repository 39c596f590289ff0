#pragma once

#include <cmath>
#include <numbers>

namespace vocamire::sound_private {

// A second-order section in transposed direct form II: y = b0 x + s1, so its output is an
// affine function of the current input, which the trellis search relies on.
struct Biquad {
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  float s1 = 0, s2 = 0;

  float Process(float x) {
    float y = b0 * x + s1;
    s1 = b1 * x - a1 * y + s2;
    s2 = b2 * x - a2 * y;
    return y;
  }
};

// Butterworth-type sections (bilinear transform); q = 1/sqrt(2) gives a second-order
// Butterworth, other q values build higher orders from cascades.
inline Biquad MakeLowPass(double cutoffHz, double rateHz, double q) {
  double w = 2 * std::numbers::pi * cutoffHz / rateHz;
  double alpha = std::sin(w) / (2 * q);
  double cosw = std::cos(w);
  double a0 = 1 + alpha;
  Biquad f;
  f.b0 = static_cast<float>((1 - cosw) / 2 / a0);
  f.b1 = static_cast<float>((1 - cosw) / a0);
  f.b2 = f.b0;
  f.a1 = static_cast<float>(-2 * cosw / a0);
  f.a2 = static_cast<float>((1 - alpha) / a0);
  return f;
}

inline Biquad MakeHighPass(double cutoffHz, double rateHz, double q) {
  double w = 2 * std::numbers::pi * cutoffHz / rateHz;
  double alpha = std::sin(w) / (2 * q);
  double cosw = std::cos(w);
  double a0 = 1 + alpha;
  Biquad f;
  f.b0 = static_cast<float>((1 + cosw) / 2 / a0);
  f.b1 = static_cast<float>(-(1 + cosw) / a0);
  f.b2 = f.b0;
  f.a1 = static_cast<float>(-2 * cosw / a0);
  f.a2 = static_cast<float>((1 - alpha) / a0);
  return f;
}

}  // namespace vocamire::sound_private
