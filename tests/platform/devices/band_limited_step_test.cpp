#include "platform/devices/band_limited_step.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/devices/band_limited_step_design.h"

namespace vocamire {
namespace {

// The table compiled in at build time is, bit for bit, what the design computes now.
TEST(BandLimitedStepTest, CompiledTableIsTheDesignExactly) {
  const std::vector<double> design = DesignBandLimitedStepResponse();
  ASSERT_EQ(design.size(), static_cast<size_t>(kBandLimitedStepLength) + 1);
  const BandLimitedStep& step = BandLimitedStep::Get();
  // Response is 0 before the step by definition; every point after it comes from the table.
  for (size_t i = 1; i < design.size(); ++i) {
    const double x = static_cast<double>(i) / BandLimitedStep::kPhases;
    ASSERT_EQ(step.Response(x), design[i]) << "point " << i;
  }
  EXPECT_EQ(design.back(), 1.0);
}

}  // namespace
}  // namespace vocamire
