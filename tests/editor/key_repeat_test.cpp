// The key repeat accelerator on the headless machine's keyboard: a program reads the keys as
// they come, and the test counts them over time.
#include "editor/key_repeat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/headless_machine.h"

namespace vocamire {
namespace {

constexpr int64_t kMs = 1'000'000;
constexpr KeyEvent kRight{0x4D, 0};
constexpr KeyEvent kRightUp{0x4D, 0, true};
constexpr KeyEvent kLeft{0x4B, 0};

// A program that looks at the keyboard every 5 ms (as a waiting program does: the host wakes
// it) and takes every key waiting each takeEveryMs, noting when.
struct Reader {
  explicit Reader(HeadlessMachine& machineIn) : machine(machineIn) {}
  void ReadUntil(int64_t endMs, int64_t takeEveryMs = 5) {
    int64_t nextTakeNs = 0;
    while (machine.clock().NowNs() < endMs * kMs) {
      const bool waiting = machine.keyboard().HasKey();
      if (waiting) mostWaiting = std::max(mostWaiting, KeysWaiting());
      if (waiting && machine.clock().NowNs() >= nextTakeNs) {
        while (machine.keyboard().HasKey()) {
          times.push_back(machine.clock().NowNs());
          machine.keyboard().ReadKey();
        }
        nextTakeNs = machine.clock().NowNs() + takeEveryMs * kMs;
      }
      machine.clock().AdvanceToNs(machine.clock().NowNs() + 5 * kMs);
    }
  }
  size_t KeysWaiting() const { return machine.keyboard().waitingKeys(); }
  // Keys read from fromMs up to (not including) toMs.
  size_t Between(int64_t fromMs, int64_t toMs) const {
    return static_cast<size_t>(std::count_if(times.begin(), times.end(), [&](int64_t t) {
      return t >= fromMs * kMs && t < toMs * kMs;
    }));
  }

  HeadlessMachine& machine;
  std::vector<int64_t> times;
  size_t mostWaiting = 0;
};

// A held key as the host sends it: the press, then its own repeats every intervalMs from
// delayMs on, up to untilMs.
void HoldKey(HeadlessMachine& machine, KeyEvent key, int64_t delayMs, int64_t intervalMs,
             int64_t untilMs) {
  machine.keys().Add(0, key);
  for (int64_t at = delayMs; at < untilMs; at += intervalMs) machine.keys().Add(at * kMs, key);
}

TEST(KeyRepeatTest, TheSpeedGivesKeysAtATimeAndTicksBetween) {
  struct Case {
    int speed;
    int keys;
    int wait;
  };
  const Case cases[] = {{9, 6, 0}, {5, 2, 0}, {4, 1, 0}, {2, 1, 2}, {1, 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE("speed " + std::to_string(c.speed));
    HeadlessMachine machine;
    KeyRepeatAccelerator accelerator(machine.keyboard(), machine.clock(), c.speed);
    EXPECT_EQ(accelerator.keysPerRepeat(), c.keys);
    EXPECT_EQ(accelerator.ticksBetweenRepeats(), c.wait);
  }
}

TEST(KeyRepeatTest, AHeldKeyRepeatsSixTimesATickAfterFiveTicksUntilItsRelease) {
  HeadlessMachine machine;
  KeyRepeatAccelerator accelerator(machine.keyboard(), machine.clock());
  ASSERT_TRUE(accelerator.installed());
  // A tap with its release first: this host reports releases.
  machine.keys().Add(0, kLeft);
  machine.keys().Add(50 * kMs, KeyEvent{0x4B, 0, true});
  // Right held from 200 ms, the host repeating it 30 times a second after 500 ms.
  machine.keys().Add(200 * kMs, kRight);
  for (int64_t at = 700; at < 1200; at += 33) machine.keys().Add(at * kMs, kRight);
  machine.keys().Add(1200 * kMs, kRightUp);
  Reader reader(machine);
  reader.ReadUntil(2000);
  EXPECT_EQ(reader.Between(0, 200), 1u);
  EXPECT_EQ(reader.Between(200, 500), 1u);  // the press, then five ticks of nothing
  // From the sixth tick (530 ms) on, six keys a tick: 13 ticks up to the release.
  EXPECT_EQ(reader.Between(500, 1200), 78u);
  EXPECT_EQ(reader.Between(1200, 2000), 0u);  // the host's repeats were taken back
}

TEST(KeyRepeatTest, WithoutReleasesTheHostsRepeatShowsTheKeyHeld) {
  HeadlessMachine machine;
  KeyRepeatAccelerator accelerator(machine.keyboard(), machine.clock());
  HoldKey(machine, kRight, 500, 33, 1000);  // let go after the repeat at 995 ms
  Reader reader(machine);
  reader.ReadUntil(3000);
  EXPECT_EQ(reader.Between(0, 500), 1u);
  EXPECT_EQ(reader.Between(500, 530), 1u);  // the host's first repeat: could be a second press
  // Its next repeat 33 ms later shows the key held: six keys a tick from then on, until the
  // host's repeat has been missing for two of its intervals.
  const size_t repeated = reader.Between(530, 3000);
  EXPECT_GE(repeated, 9u * 6);
  EXPECT_LE(repeated, 11u * 6);
  EXPECT_EQ(reader.Between(1100, 3000), 0u);
}

TEST(KeyRepeatTest, KeysTappedAreNotRepeated) {
  struct Case {
    const char* name;
    std::vector<std::pair<int64_t, KeyEvent>> keys;
  };
  const std::vector<Case> cases = {
      {"the same key tapped", {{0, kRight}, {100, kRight}, {200, kRight}, {800, kRight}}},
      {"two keys in turn, quickly", {{0, kRight}, {30, kLeft}, {60, kRight}, {90, kLeft}}},
      {"a tap with its release", {{0, kRight}, {80, kRightUp}}},
      // Typed or pasted at once, not held: every key counts.
      {"a burst after the press", {{0, kRight}, {20, kRight}, {40, kRight}, {60, kRight}}},
      {"a burst later", {{0, kRight}, {600, kRight}, {603, kRight}, {606, kRight}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessMachine machine;
    KeyRepeatAccelerator accelerator(machine.keyboard(), machine.clock());
    size_t presses = 0;
    for (const auto& [atMs, key] : c.keys) {
      machine.keys().Add(atMs * kMs, key);
      if (!key.released) ++presses;
    }
    Reader reader(machine);
    reader.ReadUntil(3000);
    EXPECT_EQ(reader.times.size(), presses);
  }
}

TEST(KeyRepeatTest, ASlowReaderIsNeverFlooded) {
  HeadlessMachine machine;
  KeyRepeatAccelerator accelerator(machine.keyboard(), machine.clock());
  HoldKey(machine, kRight, 300, 30, 3000);
  machine.keys().Add(3000 * kMs, kRightUp);
  Reader reader(machine);
  reader.ReadUntil(3000, 200);  // keys taken every 200 ms
  // Keys are stored only into an empty buffer: never more than one repeat's six wait.
  EXPECT_EQ(reader.mostWaiting, 6u);
}

TEST(KeyRepeatTest, OneAcceleratorAtATimeAndNoneAfterItIsGone) {
  HeadlessMachine machine;
  {
    KeyRepeatAccelerator first(machine.keyboard(), machine.clock());
    KeyRepeatAccelerator second(machine.keyboard(), machine.clock());
    EXPECT_TRUE(first.installed());
    EXPECT_FALSE(second.installed());
    EXPECT_EQ(machine.keyboard().hook(), &first);
  }
  EXPECT_EQ(machine.keyboard().hook(), nullptr);
  HoldKey(machine, kRight, 500, 33, 1000);
  Reader reader(machine);
  reader.ReadUntil(2000);
  EXPECT_EQ(reader.times.size(), 1u + 16u);  // the press and the host's own repeats
}

}  // namespace
}  // namespace vocamire
