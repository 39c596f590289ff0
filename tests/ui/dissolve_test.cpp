#include "ui/dissolve.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/headless_machine.h"

namespace vocamire {
namespace {

using Bytes = std::vector<uint8_t>;
using Cell = std::pair<int, int>;  // row, column

Cell CellOf(uint16_t offset) { return {offset / 160 + 1, offset % 160 / 2 + 1}; }

TEST(DissolveTableTest, CoversEveryCellOfTheTopRightQuarterOnce) {
  const auto table = DissolveTable();
  std::set<Cell> seen;
  for (uint16_t offset : table) {
    ASSERT_EQ(offset % 2, 0) << offset;
    const Cell cell = CellOf(offset);
    EXPECT_GE(cell.first, 1);
    EXPECT_LE(cell.first, 13);
    EXPECT_GE(cell.second, 41);
    EXPECT_LE(cell.second, 80);
    EXPECT_TRUE(seen.insert(cell).second) << cell.first << "," << cell.second;
  }
  EXPECT_EQ(seen.size(), 13u * 40u);
}

TEST(DissolveTableTest, StartsAtTheTopOfTheMiddleAndEndsOnTheMiddleRow) {
  const auto table = DissolveTable();
  const std::vector<Cell> opening = {{1, 41}, {2, 41}, {1, 42}, {2, 42}, {3, 41},
                                     {4, 41}, {1, 43}, {2, 43}, {3, 42}, {4, 42},
                                     {5, 41}, {5, 42}, {6, 41}, {7, 41}, {1, 44}};
  for (size_t i = 0; i < opening.size(); ++i) EXPECT_EQ(CellOf(table[i]), opening[i]) << i;
  for (int column = 51; column <= 80; ++column) {
    EXPECT_EQ(CellOf(table[table.size() - 81 + static_cast<size_t>(column)]), Cell(13, column));
  }
}

// A full page in which no cell is all zero, and a display filled with something else.
Bytes FullPage() {
  Bytes page(4000);
  for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint8_t>(1 + i % 251);
  return page;
}

TEST(DissolveTest, CopiesEveryCellOfThePage) {
  HeadlessMachine machine;
  auto display = machine.display().page(0);
  std::fill(display.begin(), display.end(), uint8_t{0xAA});
  const Bytes source = FullPage();
  DissolveTransition(machine, source, 0);
  EXPECT_EQ(Bytes(display.begin(), display.begin() + 4000), source);
  // The page's unused bytes after the 4000 are not touched.
  for (size_t i = 4000; i < display.size(); ++i) ASSERT_EQ(display[i], 0xAA) << i;
}

TEST(DissolveTest, AnAllZeroSourceChangesNothing) {
  HeadlessMachine machine;
  machine.display().page(0)[0] = 'X';
  const Bytes before(machine.display().memory().begin(), machine.display().memory().end());
  DissolveTransition(machine, Bytes(4000, 0), 1000);
  EXPECT_EQ(Bytes(machine.display().memory().begin(), machine.display().memory().end()), before);
}

TEST(DissolveTest, OnlyCellsWhoseBytesAreBothZeroAreLeftAlone) {
  HeadlessMachine machine;
  Bytes source(4000, 0);
  source[0] = 0x00;  // (1,1): character 0, attribute 0x1F: copied
  source[1] = 0x1F;
  source[2] = 'A';  // (1,2): attribute 0: copied
  source[3] = 0x00;
  // (1,3) all zero: kept
  DissolveTransition(machine, source, 0);
  EXPECT_EQ(machine.AttributeText(1, 1, 1, 3), "1F 00 07\n");
  EXPECT_EQ(machine.ScreenText(1, 1, 1, 3), " A\n");
}

TEST(DissolveTest, ShorterAreasCopyWhatTheyHold) {
  const Bytes source = FullPage();
  Bytes target(2000, 0xAA);
  VirtualClock clock;
  DissolveTransition(Bytes(source.begin(), source.begin() + 1000), 0, target, clock);
  EXPECT_EQ(Bytes(target.begin(), target.begin() + 1000),
            Bytes(source.begin(), source.begin() + 1000));
  EXPECT_EQ(Bytes(target.begin() + 1000, target.end()), Bytes(1000, 0xAA));
}

// Records what the target holds at each sleep, and how long each sleep is.
class SnapshotClock final : public Clock {
 public:
  explicit SnapshotClock(std::span<const uint8_t> target) : target_(target) {}
  int64_t NowNs() override { return nowNs_; }
  void SleepNs(int64_t durationNs) override {
    nowNs_ += durationNs;
    sleepsNs.push_back(durationNs);
    snapshots.emplace_back(target_.begin(), target_.end());
  }
  TimeOfDay LocalTimeOfDay() override { return {}; }

  std::vector<int64_t> sleepsNs;
  std::vector<Bytes> snapshots;

 private:
  std::span<const uint8_t> target_;
  int64_t nowNs_ = 0;
};

// The cells that differ between two pages.
std::set<Cell> Changed(const Bytes& before, const Bytes& after) {
  std::set<Cell> cells;
  for (size_t i = 0; i < 4000; i += 2) {
    if (before[i] != after[i] || before[i + 1] != after[i + 1]) {
      cells.insert(CellOf(static_cast<uint16_t>(i)));
    }
  }
  return cells;
}

TEST(DissolveTest, PassOneMirrorsThroughTheCentrePassTwoAcrossTheMiddle) {
  const Bytes source = FullPage();
  Bytes target(4000, 0);
  SnapshotClock clock(target);
  // A frame's worth of turns a step, so that every step sleeps once.
  DissolveTransition(source, 32'000, target, clock);
  ASSERT_EQ(clock.snapshots.size(), 1040u);
  const Bytes empty(4000, 0);
  EXPECT_EQ(Changed(empty, clock.snapshots[0]), (std::set<Cell>{{1, 41}, {25, 40}}));
  EXPECT_EQ(Changed(clock.snapshots[0], clock.snapshots[1]), (std::set<Cell>{{2, 41}, {24, 40}}));
  // Pass 2 begins with the table's last entry, (13, 80): the row below, and the left edge
  // (13, 1), which pass 1 mirrored already.
  EXPECT_EQ(Changed(clock.snapshots[519], clock.snapshots[520]), (std::set<Cell>{{14, 80}}));
  EXPECT_EQ(Changed(empty, clock.snapshots[519]).count({13, 1}), 1u);
  // It ends with the first, (1, 41): no row 26, so the mirror across the middle column only.
  EXPECT_EQ(Changed(clock.snapshots[1038], clock.snapshots[1039]), (std::set<Cell>{{1, 40}}));
  EXPECT_EQ(clock.snapshots.back(), source);
}

TEST(DissolveTest, TheDelayBecomesSleepsOfAboutAFrame) {
  struct Case {
    int delay;
    int64_t totalNs;
  };
  const Case cases[] = {
      {0, 0}, {-5, 0}, {1, 1040 * kDissolveTurnNs}, {1000, 1040 * 1000 * kDissolveTurnNs}};
  for (const Case& c : cases) {
    SCOPED_TRACE("delay " + std::to_string(c.delay));
    const Bytes source = FullPage();
    Bytes target(4000, 0);
    SnapshotClock clock(target);
    DissolveTransition(source, c.delay, target, clock);
    int64_t total = 0;
    for (size_t i = 0; i < clock.sleepsNs.size(); ++i) {
      total += clock.sleepsNs[i];
      if (i + 1 < clock.sleepsNs.size()) {
        EXPECT_GE(clock.sleepsNs[i], 16'000'000) << i;
      }
    }
    EXPECT_EQ(total, c.totalNs);
    EXPECT_EQ(target, source);
  }
}

TEST(DissolveTest, TakesTheMachinesVirtualTime) {
  HeadlessMachine machine;
  DissolveTransition(machine, FullPage(), 1000);
  EXPECT_EQ(machine.clock().NowNs(), 1040 * 1000 * kDissolveTurnNs);  // about half a second
}

}  // namespace
}  // namespace vocamire
