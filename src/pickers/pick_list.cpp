#include "pickers/pick_list.h"

#include <algorithm>
#include <array>

#include "platform/clock.h"
#include "platform/devices/display.h"
#include "platform/devices/keyboard.h"
#include "platform/dos_case.h"
#include "platform/machine.h"
#include "sound/tones.h"
#include "ui/input.h"
#include "ui/key_codes.h"
#include "ui/text_screen.h"

namespace vocamire {

namespace {

using namespace pick_list_area;

constexpr uint8_t kTriangleLeft = 0x11;
constexpr int64_t kPageRepeatNs = 500'000'000;
// The area inside the frame that a page clears.
constexpr int kClearLeft = kFrameLeft + 1;
constexpr int kClearWidth = kFrameRight - kFrameLeft - 1;

// The mouse zones besides the entries, for FindZone: each a row range and a column range (first
// in the high byte, last in the low), zone 0 left unused as FindZone asks.
struct Zone {
  uint16_t rows;
  uint16_t columns;
};
constexpr uint16_t Range(int first, int last) { return static_cast<uint16_t>(first << 8 | last); }

enum ZoneIndex {
  kNoZone,
  kTopRow,
  kRightColumn,
  kBottomRow,
  kLeftColumn,
  kLabel1,
  kLabel2,
  kLabel3
};
constexpr int kZoneCount = 8;

struct Labels {
  std::array<Zone, 3> zones;
  std::array<PickListEnd, 3> ends;
};
constexpr Labels kFileLabels = {{{{Range(21, 21), Range(7, 13)},
                                  {Range(19, 19), Range(13, 17)},
                                  {Range(21, 21), Range(48, 52)}}},
                                {PickListEnd::kEnter, PickListEnd::kTab, PickListEnd::kEsc}};
constexpr Labels kBrowserLabels = {{{{Range(19, 19), Range(64, 70)},
                                     {Range(20, 20), Range(13, 22)},
                                     {Range(20, 20), Range(56, 60)}}},
                                   {PickListEnd::kEnter, PickListEnd::kBack, PickListEnd::kEsc}};

const Labels& LabelsOf(PickListScreen screen) {
  return screen == PickListScreen::kFileSelection ? kFileLabels : kBrowserLabels;
}

}  // namespace

bool SignedByteLess(std::string_view a, std::string_view b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const auto x = static_cast<int8_t>(a[i]);
    const auto y = static_cast<int8_t>(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

void SortEntries(std::vector<PickEntry>& entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const PickEntry& a, const PickEntry& b) {
    return SignedByteLess(a.text, b.text);
  });
}

ListLayout ComputeListLayout(int count, int longest) {
  ListLayout layout;
  layout.width = std::max(longest, 0);
  const int needed = (std::max(count, 1) + kRows - 1) / kRows;
  layout.columns = std::max(1, std::min(kUsableColumns / (layout.width + 1), needed));
  layout.gap =
      std::max(1, (kUsableColumns % ((layout.width + 1) * layout.columns)) / layout.columns);
  return layout;
}

int MoveCurrent(uint8_t scanCode, int current, int count, int pageEntries) {
  int step = 0;
  switch (scanCode) {
    case key_codes::kUp:
      step = -1;
      break;
    case key_codes::kDown:
      step = 1;
      break;
    case key_codes::kLeft:
      step = -kRows;
      break;
    case key_codes::kRight:
      step = kRows;
      break;
    case key_codes::kPageUp:
      step = -pageEntries;
      break;
    case key_codes::kPageDown:
      step = pageEntries;
      break;
    case key_codes::kHome:
      return 1;
    case key_codes::kEnd:
      return count;
    default:
      return current;
  }
  if (step < 0 && current == 1) return count;
  if (step > 0 && current == count) return 1;
  return std::clamp(current + step, 1, count);
}

PickList::PickList(UiContext& ui, std::span<const PickEntry> entries, PickListScreen screen)
    : ui_(ui), entries_(entries), screen_(screen), count_(static_cast<int>(entries.size())) {
  size_t longest = 0;
  for (const PickEntry& entry : entries_) longest = std::max(longest, entry.text.size());
  layout_ = ComputeListLayout(count_, static_cast<int>(longest));
}

void PickList::SetCurrent(int entry) { current_ = std::clamp(entry, 1, std::max(count_, 1)); }

int PickList::RowOf(int entry) const { return kFirstRow + (entry - first_) % kRows; }

int PickList::ColumnOf(int entry) const {
  return layout_.ColumnStart((entry - first_) / kRows + 1);
}

void PickList::DrawEntry(int entry, bool highlighted) {
  const PickEntry& shown = entries_[static_cast<size_t>(entry - 1)];
  std::string text = shown.text.substr(0, static_cast<size_t>(layout_.shownWidth()));
  text.resize(static_cast<size_t>(layout_.shownWidth()), ' ');
  std::replace(text.begin(), text.end(), '\0', ' ');  // a NUL would end the printing
  const ColourScheme& scheme = ui_.scheme;
  uint8_t attribute =
      shown.kind == PickEntryKind::kFile ? scheme.listHighlightAttr : scheme.listAttr;
  if (highlighted) attribute = scheme.warningAttr;
  const int row = RowOf(entry);
  const int column = ColumnOf(entry);
  ui_.screen.PrintAt(text, 0, row, column, attribute);
  if (highlighted) {
    ui_.machine.display().SetCursor(0, row - 1, column - 1);
    ui_.machine.display().SetCursorShape(scheme.blockCursorShape);
  }
}

void PickList::Draw() {
  // The page moves by whole columns until the current entry is on it.
  while (current_ < first_) first_ -= kRows;
  while (current_ >= first_ + layout_.pageEntries()) first_ += kRows;
  const std::string blank(static_cast<size_t>(kClearWidth), ' ');
  for (int row = kFirstRow; row < kFirstRow + kRows; ++row) {
    ui_.screen.PrintAt(blank, 0, row, kClearLeft, ui_.scheme.listAttr);
  }
  const int last = std::min(count_, first_ + layout_.pageEntries() - 1);
  for (int entry = first_; entry <= last; ++entry) DrawEntry(entry, false);
  DrawEntry(current_, true);
}

void PickList::MoveTo(int entry) {
  if (entry == current_) return;
  const int previous = current_;
  current_ = entry;
  if (entry >= first_ && entry < first_ + layout_.pageEntries()) {
    DrawEntry(previous, false);
    DrawEntry(current_, true);
  } else {
    Draw();
  }
}

int PickList::EntryAt(int row, int column) const {
  if (row < kFirstRow || row >= kFirstRow + kRows) return 0;
  for (int k = 1; k <= layout_.columns; ++k) {
    const int start = layout_.ColumnStart(k);
    if (column < start || column > start + layout_.shownWidth()) continue;
    const int entry = first_ + (k - 1) * kRows + (row - kFirstRow);
    return entry <= count_ ? entry : 0;
  }
  return 0;
}

int PickList::FindByFirstCharacter(uint8_t character) const {
  for (int step = 1; step <= count_; ++step) {
    const int entry = (current_ - 1 + step) % count_ + 1;
    const std::string& text = entries_[static_cast<size_t>(entry - 1)].text;
    const size_t at = !text.empty() && static_cast<uint8_t>(text[0]) == kTriangleLeft ? 1 : 0;
    if (at < text.size() && static_cast<uint8_t>(text[at]) == character) return entry;
  }
  return 0;
}

void PickList::RepeatWhileHeld(uint8_t pageKey) {
  Machine& machine = ui_.machine;
  Input& input = ui_.input;
  int64_t nextNs = machine.clock().NowNs();
  for (;;) {
    const int64_t nowNs = machine.clock().NowNs();
    if (nowNs >= nextNs) {
      MoveTo(MoveCurrent(pageKey, current_, count_, layout_.pageEntries()));
      nextNs = nowNs + kPageRepeatNs;
    }
    input.PollInput();
    if (input.variables().mouseButtons == 0 || input.interrupted() != 0) return;
    machine.keyboard().WaitForHostEvent(machine.clock(), nextNs - machine.clock().NowNs());
  }
}

bool PickList::Click(int row, int column, PickListResult& result) {
  Input& input = ui_.input;
  if (const int entry = EntryAt(row, column); entry != 0) {
    MoveTo(entry);
    input.WaitMouseRelease();
    result.end = PickListEnd::kEnter;
    return true;
  }
  const Labels& labels = LabelsOf(screen_);
  const std::array<Zone, kZoneCount> zones = {
      Zone{0, 0},
      Zone{Range(kFrameTop, kFrameTop), Range(kFrameLeft, kFrameRight)},
      Zone{Range(kFrameTop, kFrameBottom), Range(kFrameRight, kFrameRight)},
      Zone{Range(kFrameBottom, kFrameBottom), Range(kFrameLeft, kFrameRight)},
      Zone{Range(kFrameTop, kFrameBottom), Range(kFrameLeft, kFrameLeft)},
      labels.zones[0],
      labels.zones[1],
      labels.zones[2]};
  std::array<uint16_t, kZoneCount> rowRanges{};
  std::array<uint16_t, kZoneCount> columnRanges{};
  for (size_t i = 0; i < zones.size(); ++i) {
    rowRanges[i] = zones[i].rows;
    columnRanges[i] = zones[i].columns;
  }
  const int zone = FindZone(row, column, kZoneCount, rowRanges, columnRanges);
  switch (zone) {
    case kTopRow:
    case kRightColumn:
      RepeatWhileHeld(key_codes::kPageUp);
      break;
    case kBottomRow:
    case kLeftColumn:
      RepeatWhileHeld(key_codes::kPageDown);
      break;
    case kLabel1:
    case kLabel2:
    case kLabel3:
      input.WaitMouseRelease();
      result.end = labels.ends[static_cast<size_t>(zone - kLabel1)];
      return true;
    default:
      break;
  }
  input.WaitMouseRelease();
  return false;
}

PickListResult PickList::Run() {
  Input& input = ui_.input;
  const InputVariables& in = input.variables();
  // The focus comes to the list: the cursor goes to its current entry, where the keys act,
  // and no longer stands in the field the focus left.
  if (!entries_.empty()) DrawEntry(current_, true);
  for (;;) {
    input.WaitKey();
    PickListResult result;
    result.shiftState = in.shiftState;
    if (in.rightButton != 0) {
      input.WaitMouseRelease();
      return result;  // Esc
    }
    if (in.leftButton != 0) {
      if (Click(in.charCode, in.scanCode, result)) return result;
      continue;
    }
    const auto scan = static_cast<uint8_t>(in.scanCode);
    const auto character = static_cast<uint8_t>(in.charCode);
    if (scan == key_codes::kEnter || character == '\r') {
      result.end = PickListEnd::kEnter;
      return result;
    }
    if (scan == key_codes::kEsc) return result;
    if (scan == key_codes::kTab) {
      result.end = character == '\t' ? PickListEnd::kTab : PickListEnd::kShiftTab;
      return result;
    }
    if (scan == key_codes::kF2 && character == 0 && screen_ == PickListScreen::kLibraryBrowser) {
      result.end = PickListEnd::kBack;
      return result;
    }
    if (character != 0) {
      const int entry =
          FindByFirstCharacter(static_cast<uint8_t>(DosUpper(static_cast<char>(character))));
      if (entry == 0) {
        AlertBeep(ui_.machine.speaker());
      } else {
        MoveTo(entry);
      }
      continue;
    }
    MoveTo(MoveCurrent(scan, current_, count_, layout_.pageEntries()));
  }
}

}  // namespace vocamire
