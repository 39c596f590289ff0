#include "sound/encoding/lpc_weighting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "sound/sample_clock.h"

namespace vocamire {
namespace {

// The gain in dB of the shelf's two sections at hz.
double ShapeDb(const std::array<std::array<float, 5>, 2>& sections, double hz) {
  const std::complex<double> z1 =
      std::polar(1.0, -2 * std::numbers::pi * hz / sample_clock::kSampleHz);
  std::complex<double> h = 1.0;
  for (const auto& f : sections) {
    const double b0 = f[0], b1 = f[1], b2 = f[2], a1 = f[3], a2 = f[4];
    h *= (b0 + b1 * z1 + b2 * z1 * z1) / (1.0 + a1 * z1 + a2 * z1 * z1);
  }
  return 20 * std::log10(std::abs(h) + 1e-300);
}

TEST(LpcWeightingTest, TheShelfCountsErrorEvenlyBelowItsCornerAndItsFloorLessAtTheTop) {
  struct Case {
    double cornerHz, floorDb;
  };
  const Case cases[] = {{3000, 12}, {3000, 20}, {2500, 30}, {4000, 6}};
  const double nyquist = sample_clock::kSampleHz / 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cornerHz);
    SCOPED_TRACE(c.floorDb);
    const auto shelf = lpc_weighting::NoiseShapeSections(c.cornerHz, c.floorDb);
    EXPECT_NEAR(ShapeDb(shelf, 0), 0.0, 1e-3);
    EXPECT_NEAR(ShapeDb(shelf, c.cornerHz / 2), 0.0, 0.3);
    EXPECT_NEAR(ShapeDb(shelf, nyquist), -c.floorDb, 1e-3);
    // Falling all the way, never below its floor: no band where error is free.
    double previous = 1.0;
    for (double hz = 100; hz < nyquist; hz += 100) {
      double db = ShapeDb(shelf, hz);
      ASSERT_LE(db, previous + 1e-4) << hz;
      ASSERT_GE(db, -c.floorDb - 1e-3) << hz;
      previous = db;
    }
  }
}

TEST(LpcWeightingTest, WithoutAFloorTheShelfIsALowPassAndWithoutACornerItPassesAll) {
  const auto lowPass = lpc_weighting::NoiseShapeSections(3000, lpc_weighting::kNoFloor);
  EXPECT_NEAR(ShapeDb(lowPass, 0), 0.0, 1e-3);
  EXPECT_NEAR(ShapeDb(lowPass, 3000), -3.0, 0.1);
  EXPECT_LT(ShapeDb(lowPass, 6000), -30.0);
  const auto flat = lpc_weighting::NoiseShapeSections(0);
  for (double hz : {0.0, 1000.0, 5000.0, 8000.0}) EXPECT_NEAR(ShapeDb(flat, hz), 0.0, 1e-9);
}

}  // namespace
}  // namespace vocamire
