#include "platform/devices/band_limited_step_design.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "platform/devices/band_limited_step.h"

namespace vocamire {

namespace {

using Complex = std::complex<double>;

constexpr int kLength = kBandLimitedStepLength;
// Four times the filter's length keeps the cepstrum's time aliasing far below the table's
// float precision.
constexpr int kFftSize = 4 * kLength;
// Half amplitude at 0.46 of the output rate: the transition band ends at the Nyquist frequency,
// so nothing above it comes back as an alias, and 48 kHz still passes 20 kHz.
constexpr double kCutoffPerFrame = 0.46;
constexpr double kKaiserBeta = 8.0;  // about 80 dB of stopband
// log|H| needs a floor at the stopband's zeros; well under the stopband it changes nothing.
constexpr double kMagnitudeFloor = 1e-7;

// In-place radix-2 FFT; inverse when `inverse`, unscaled either way.
void Fft(std::vector<Complex>& data, bool inverse) {
  const size_t n = data.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(data[i], data[j]);
  }
  std::vector<Complex> twiddle(n / 2);
  const double sign = inverse ? 1.0 : -1.0;
  for (size_t k = 0; k < n / 2; ++k) {
    twiddle[k] = std::polar(
        1.0, sign * 2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n));
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const size_t stride = n / len;
    for (size_t start = 0; start < n; start += len) {
      for (size_t k = 0; k < len / 2; ++k) {
        Complex u = data[start + k];
        Complex v = data[start + k + len / 2] * twiddle[k * stride];
        data[start + k] = u + v;
        data[start + k + len / 2] = u - v;
      }
    }
  }
}

double BesselI0(double x) {
  double sum = 1.0, term = 1.0;
  for (int k = 1; k < 50; ++k) {
    term *= (x / (2.0 * k)) * (x / (2.0 * k));
    sum += term;
    if (term < sum * 1e-17) break;
  }
  return sum;
}

// Kaiser-windowed sinc at kPhases samples per output frame, normalised to unit DC gain.
std::vector<double> LinearPhaseImpulse() {
  std::vector<double> h(kLength);
  const double centre = (kLength - 1) / 2.0;
  const double windowNorm = BesselI0(kKaiserBeta);
  double sum = 0.0;
  for (int n = 0; n < kLength; ++n) {
    double t = (n - centre) / BandLimitedStep::kPhases;  // in output frames
    double arg = 2.0 * kCutoffPerFrame * t;
    double sinc = arg == 0.0 ? 1.0 : std::sin(std::numbers::pi * arg) / (std::numbers::pi * arg);
    double r = (n - centre) / centre;
    double window = BesselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) / windowNorm;
    h[n] = sinc * window;
    sum += h[n];
  }
  for (double& v : h) v /= sum;
  return h;
}

// The minimum-phase filter with the same magnitude response, by folding the real cepstrum.
std::vector<double> MinimumPhase(const std::vector<double>& linear) {
  std::vector<Complex> spectrum(kFftSize);
  for (size_t i = 0; i < linear.size(); ++i) spectrum[i] = linear[i];
  Fft(spectrum, false);
  for (Complex& c : spectrum) c = std::log(std::max(std::abs(c), kMagnitudeFloor));
  Fft(spectrum, true);  // real cepstrum, times kFftSize
  const double scale = 1.0 / kFftSize;
  for (int n = 0; n < kFftSize; ++n) {
    double folded;
    if (n == 0 || n == kFftSize / 2) {
      folded = spectrum[n].real();
    } else if (n < kFftSize / 2) {
      folded = 2.0 * spectrum[n].real();
    } else {
      folded = 0.0;
    }
    spectrum[n] = folded * scale;
  }
  Fft(spectrum, false);
  for (Complex& c : spectrum) c = std::exp(c);
  Fft(spectrum, true);
  std::vector<double> h(kLength);
  double sum = 0.0;
  for (int n = 0; n < kLength; ++n) {
    h[n] = spectrum[n].real() * scale;
    sum += h[n];
  }
  for (double& v : h) v /= sum;
  return h;
}

}  // namespace

std::vector<double> DesignBandLimitedStepResponse() {
  std::vector<double> impulse = MinimumPhase(LinearPhaseImpulse());
  // response[i] is the step's response at x = i / kPhases: the impulse's area up to there,
  // each fine sample counted as centred on its own position.
  std::vector<double> response(kLength + 1);
  double area = 0.0;
  for (int i = 0; i < kLength; ++i) {
    response[i] = area + impulse[i] / 2;
    area += impulse[i];
  }
  response[kLength] = 1.0;
  return response;
}

}  // namespace vocamire
