#include "platform/devices/sample_tick_pacer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fakes/stepping_clock.h"
#include "platform/clock.h"

namespace vocamire {
namespace {

constexpr int64_t kStepNs = 1000;  // each reading of the clock a microsecond after the last

TEST(SampleTickPacerTest, DeadlinesAreExactMultiplesOfTheTimerPeriod) {
  struct Case {
    uint64_t tick;
    int64_t deadlineNs;
  };
  const Case cases[] = {
      {0, 0},
      {1, 60342},                                    // 72 / 1193182 s, rounded down
      {16572, 1000001676},                           // one second's worth and 2 timer counts
      {596591, 36'000'000'000},                      // 596591 * 72 = 36 * 1193182: exact
      {596591ull * 100'000, 3'600'000'000'000'000},  // 1000 hours later, still exact
  };
  VirtualClock clock;
  clock.SleepNs(5000);
  SampleTickPacer pacer(clock);
  pacer.Start();
  for (const Case& c : cases) {
    SCOPED_TRACE("tick " + std::to_string(c.tick));
    EXPECT_EQ(pacer.DeadlineNs(c.tick), 5000 + c.deadlineNs);
  }
}

TEST(SampleTickPacerTest, ABusyWaitEndsAtEachDeadlineAndNeverDrifts) {
  testing::SteppingClock clock(kStepNs);
  SampleTickPacer pacer(clock);
  pacer.Start();
  const int64_t startNs = pacer.DeadlineNs(0);
  for (uint64_t tick = 0; tick < 20000; ++tick) {
    ASSERT_TRUE(pacer.WaitForTick()) << tick;
    // It returned at the first reading at or after the deadline.
    const int64_t now = clock.peekNs();
    ASSERT_GE(now, pacer.DeadlineNs(tick)) << tick;
    ASSERT_LE(now, pacer.DeadlineNs(tick) + kStepNs) << tick;
  }
  EXPECT_EQ(pacer.next(), 20000u);
  EXPECT_EQ(pacer.missedTicks(), 0u);
  // 20000 ticks after the start, to the nanosecond the timer would give.
  EXPECT_EQ(pacer.DeadlineNs(20000) - startNs, 20000ll * 72 * 1'000'000'000 / 1193182);
}

// A thread held up for a millisecond: every tick whose following tick fell due meanwhile is
// late, and counted; the ticks still come one for each period, so the count keeps time.
TEST(SampleTickPacerTest, TicksAThreadWasHeldUpForAreCountedMissed) {
  testing::SteppingClock clock(kStepNs);
  SampleTickPacer pacer(clock);
  pacer.Start();
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(pacer.WaitForTick());
  const int64_t stallNs = 1'000'000;
  clock.StallAt(clock.peekNs() + 10 * kStepNs, stallNs);
  const int64_t resumedNs = clock.peekNs() + 10 * kStepNs + stallNs;
  // Ticks 100 on: late are those whose successor had fallen due when they were taken.
  uint64_t expectedLate = 0;
  while (pacer.DeadlineNs(100 + expectedLate + 1) <= resumedNs) ++expectedLate;
  ASSERT_GE(expectedLate, 15u);
  for (int i = 0; i < 200; ++i) pacer.WaitForTick();
  EXPECT_NEAR(static_cast<double>(pacer.missedTicks()), static_cast<double>(expectedLate), 1.0);
  // Once caught up, each tick is on time again.
  EXPECT_TRUE(pacer.WaitForTick());
}

TEST(SampleTickPacerTest, TheTicksDueByAnInstantAreThoseWhoseDeadlineHasCome) {
  VirtualClock clock;
  clock.SleepNs(777);
  SampleTickPacer pacer(clock);
  pacer.Start();
  EXPECT_EQ(pacer.TicksDueBy(0), 0u) << "before the start";
  for (uint64_t tick : {0ull, 1ull, 2ull, 16571ull, 596591ull, 596591ull * 100'000}) {
    SCOPED_TRACE("tick " + std::to_string(tick));
    EXPECT_EQ(pacer.TicksDueBy(pacer.DeadlineNs(tick)), tick + 1);
    EXPECT_EQ(pacer.TicksDueBy(pacer.DeadlineNs(tick + 1) - 1), tick + 1);
  }
}

TEST(SampleTickPacerTest, SleepingUntilATickEndsAtItsDeadline) {
  VirtualClock clock;
  SampleTickPacer pacer(clock);
  pacer.Start();
  pacer.SleepUntilTick(8);
  EXPECT_EQ(clock.NowNs(), pacer.DeadlineNs(8));
  pacer.SleepUntilTick(3);  // due already: no wait
  EXPECT_EQ(clock.NowNs(), pacer.DeadlineNs(8));
}

}  // namespace
}  // namespace vocamire
