#include "platform/devices/band_limited_step.h"

#include <algorithm>

#include "platform/devices/band_limited_step_design.h"

namespace vocamire {

namespace {
constexpr int kLength = BandLimitedStep::kTaps * BandLimitedStep::kPhases;
static_assert(kLength == kBandLimitedStepLength);
}  // namespace

// The response table, made at build time from DesignBandLimitedStepResponse (generated source).
extern const double kBandLimitedStepResponse[];

const BandLimitedStep& BandLimitedStep::Get() {
  static const BandLimitedStep step;
  return step;
}

BandLimitedStep::BandLimitedStep()
    : response_(kBandLimitedStepResponse, kBandLimitedStepResponse + kLength + 1) {
  residual_.resize(static_cast<size_t>(kPhases + 1) * kTaps);
  for (int phase = 0; phase <= kPhases; ++phase) {
    float* row = &residual_[static_cast<size_t>(phase) * kTaps];
    for (int j = 0; j < kTaps; ++j) {
      int index = phase + j * kPhases;
      row[j] = static_cast<float>(response_[std::min(index, kLength)] - 1.0);
    }
  }
}
double BandLimitedStep::Response(double x) const {
  if (x <= 0.0) return 0.0;
  double position = x * kPhases;
  if (position >= kLength) return 1.0;
  auto index = static_cast<size_t>(position);
  double t = position - static_cast<double>(index);
  return response_[index] + t * (response_[index + 1] - response_[index]);
}

}  // namespace vocamire
