#include "ui/dissolve.h"

#include <algorithm>
#include <array>

#include "platform/clock.h"
#include "platform/devices/display.h"
#include "platform/machine.h"

namespace vocamire {
namespace {

constexpr int kRowBytes = Display::kColumns * 2;
constexpr int kQuarterRows = 13;
constexpr int kQuarterColumns = 40;
constexpr int kFirstColumn = 41;
constexpr size_t kPageCellsBytes = Display::kScreenBytes;  // 4000
constexpr int64_t kFrameNs = 16'000'000;

struct Cell {
  int row;
  int column;
};

constexpr uint16_t OffsetOf(Cell cell) {
  return static_cast<uint16_t>((cell.row - 1) * kRowBytes + (cell.column - 1) * 2);
}

constexpr std::array<Cell, 15> kOpening = {{{1, 41},
                                            {2, 41},
                                            {1, 42},
                                            {2, 42},
                                            {3, 41},
                                            {4, 41},
                                            {1, 43},
                                            {2, 43},
                                            {3, 42},
                                            {4, 42},
                                            {5, 41},
                                            {5, 42},
                                            {6, 41},
                                            {7, 41},
                                            {1, 44}}};

constexpr std::array<uint16_t, kDissolveCells> MakeDissolveTable() {
  std::array<uint16_t, kDissolveCells> table{};
  std::array<bool, kDissolveCells> listed{};
  auto index = [](Cell cell) {
    return static_cast<size_t>((cell.row - 1) * kQuarterColumns + cell.column - kFirstColumn);
  };
  size_t n = 0;
  for (Cell cell : kOpening) {
    table[n++] = OffsetOf(cell);
    listed[index(cell)] = true;
  }
  // Rows 1 to 12 by their distance from the top of the middle.
  std::array<Cell, kDissolveCells> rest{};
  size_t restCount = 0;
  for (int row = 1; row < kQuarterRows; ++row) {
    for (int column = kFirstColumn; column < kFirstColumn + kQuarterColumns; ++column) {
      if (!listed[index({row, column})]) rest[restCount++] = {row, column};
    }
  }
  auto distance = [](Cell cell) {
    const int down = cell.row - 1;
    const int across = cell.column - kFirstColumn;
    return down * down + 4 * across * across;
  };
  std::sort(rest.begin(), rest.begin() + static_cast<long>(restCount), [&](Cell a, Cell b) {
    if (distance(a) != distance(b)) return distance(a) < distance(b);
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  });
  for (size_t i = 0; i < restCount; ++i) table[n++] = OffsetOf(rest[i]);
  // The middle row last.
  for (int column = kFirstColumn; column < kFirstColumn + kQuarterColumns; ++column) {
    table[n++] = OffsetOf({kQuarterRows, column});
  }
  return table;
}

constexpr std::array<uint16_t, kDissolveCells> kDissolveTable = MakeDissolveTable();

// Gathers the steps' waits into sleeps of about a frame.
class StepPacer {
 public:
  StepPacer(Clock& clock, int delay)
      : clock_(clock), stepNs_(std::max(delay, 0) * kDissolveTurnNs) {}
  ~StepPacer() {
    if (owedNs_ > 0) clock_.SleepNs(owedNs_);
  }
  void Step() {
    owedNs_ += stepNs_;
    if (owedNs_ >= kFrameNs) {
      clock_.SleepNs(owedNs_);
      owedNs_ = 0;
    }
  }

 private:
  Clock& clock_;
  int64_t stepNs_;
  int64_t owedNs_ = 0;
};

}  // namespace

std::span<const uint16_t, kDissolveCells> DissolveTable() { return kDissolveTable; }

void DissolveTransition(std::span<const uint8_t> source, int delay, std::span<uint8_t> target,
                        Clock& clock) {
  auto copy = [&](size_t offset) {
    if (offset + 1 >= source.size() || offset + 1 >= target.size()) return;
    if (source[offset] == 0 && source[offset + 1] == 0) return;
    target[offset] = source[offset];
    target[offset + 1] = source[offset + 1];
  };
  StepPacer pacer(clock, delay);
  for (const uint16_t offset : kDissolveTable) {
    copy(offset);
    copy(kPageCellsBytes - 2 - offset);
    pacer.Step();
  }
  for (auto it = kDissolveTable.rbegin(); it != kDissolveTable.rend(); ++it) {
    const int row = *it / kRowBytes + 1;
    const int column = *it % kRowBytes / 2 + 1;
    if (27 - row <= Display::kRows) copy(OffsetOf({27 - row, column}));
    copy(OffsetOf({row, 81 - column}));
    pacer.Step();
  }
}

void DissolveTransition(Machine& machine, std::span<const uint8_t> source, int delay) {
  DissolveTransition(source, delay, machine.display().page(0), machine.clock());
}

}  // namespace vocamire
