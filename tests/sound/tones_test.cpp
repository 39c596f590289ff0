#include "sound/tones.h"

#include <gtest/gtest.h>

#include "platform/headless_machine.h"

namespace vocamire {
namespace {

uint64_t Duration(const Speaker::ToneSpan& span) { return span.endCounts - span.startCounts; }

TEST(TonesTest, ConfirmBeepIsOneToneAndPutsThePortBack) {
  HeadlessMachine machine;
  machine.speaker().WritePort(0x4A);  // something other than the power-on value
  ConfirmBeep(machine.speaker());
  ASSERT_EQ(machine.tones().size(), 1u);
  EXPECT_EQ(machine.tones()[0].divisor, 512);
  EXPECT_EQ(machine.speaker().ReadPort(), 0x4A);
  EXPECT_FALSE(machine.pcm().empty());
}

TEST(TonesTest, AlertsSecondToneFollowsWithoutAGap) {
  struct Case {
    const char* name;
    void (*sound)(Speaker&);
    double secondOverFirst;
  };
  const Case cases[] = {{"alert", AlertBeep, 1.0},
                        {"input-field alert", InputFieldAlert, 13312.0 / 9216.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessMachine machine;
    c.sound(machine.speaker());
    const auto& tones = machine.tones();
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[0].divisor, 1331);
    EXPECT_EQ(tones[1].divisor, 1587);
    EXPECT_EQ(tones[0].endCounts, tones[1].startCounts);
    EXPECT_NEAR(static_cast<double>(Duration(tones[1])) / static_cast<double>(Duration(tones[0])),
                c.secondOverFirst, 1e-3);
    EXPECT_EQ(machine.speaker().ReadPort() & 0x03, 0);
  }
}

TEST(TonesTest, DurationsKeepTheirProportions) {
  HeadlessMachine machine;
  ConfirmBeep(machine.speaker());
  AdjustmentTone(machine.speaker());
  AlertBeep(machine.speaker());
  const auto& tones = machine.tones();
  ASSERT_EQ(tones.size(), 4u);
  const double confirm = static_cast<double>(Duration(tones[0]));
  EXPECT_NEAR(confirm / static_cast<double>(Duration(tones[1])), 10.0, 1e-2);
  EXPECT_NEAR(static_cast<double>(Duration(tones[2])), confirm, 1.0);
  // 2000 steps: 50 ms.
  EXPECT_NEAR(confirm / 1193182.0, 0.050, 1e-5);
}

}  // namespace
}  // namespace vocamire
