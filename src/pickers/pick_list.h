#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/ui_context.h"

namespace vocamire {

// What a list entry stands for: how it is drawn and what choosing it does follow from this,
// never from its text (a host's file name may begin with any byte).
enum class PickEntryKind : uint8_t { kDrive, kParent, kDirectory, kFile };

// One entry as the list shows it: ◄ C: ► for a drive, ◄ .. ► for the parent directory,
// ◄NAME► for a subdirectory (the code page 437 triangles 11h and 10h), a file's or a library
// entry's name as it is.
struct PickEntry {
  std::string text;
  PickEntryKind kind = PickEntryKind::kFile;
};

// The most entries a list holds; what comes after them is not listed.
constexpr size_t kMaxPickEntries = 1000;

// The list's order: character codes compared byte by byte as signed 8-bit values, so that
// 80h to FFh come before 00h to 7Fh, and a text that begins another comes first. With the
// leading 11h and blank this puts the parent directory first, then the drives, then the
// subdirectories, then the files.
bool SignedByteLess(std::string_view a, std::string_view b);
void SortEntries(std::vector<PickEntry>& entries);

// Where the list lives: inside the frame at rows 8 to 17, columns 5 to 73 (part of the screen
// image), 8 rows of 65 usable columns from column 7.
namespace pick_list_area {
constexpr int kFrameTop = 8;
constexpr int kFrameBottom = 17;
constexpr int kFrameLeft = 5;
constexpr int kFrameRight = 73;
constexpr int kFirstRow = 9;
constexpr int kRows = 8;
constexpr int kFirstColumn = 7;
constexpr int kUsableColumns = 65;
}  // namespace pick_list_area

// The columns of a list of count entries whose longest is longest characters: columns
// c = 65 \ (w + 1), no more than count needs (count / 8 rounded up), at least 1; the spacing
// g = (65 mod ((w + 1) * c)) \ c, at least 1. Column k (1-based) starts at screen column
// 7 + (k - 1) * (w + g); entries fill a column top to bottom, then the next.
struct ListLayout {
  int width = 0;  // w
  int columns = 1;
  int gap = 1;
  int pageEntries() const { return pick_list_area::kRows * columns; }
  int ColumnStart(int column) const {
    return pick_list_area::kFirstColumn + (column - 1) * (width + gap);
  }
  // The cells an entry is drawn in: its width, cut to the usable columns.
  int shownWidth() const {
    return width < pick_list_area::kUsableColumns ? width : pick_list_area::kUsableColumns;
  }
};
ListLayout ComputeListLayout(int count, int longest);

// The entry a movement key (Up, Down, Left, Right, Page Up, Page Down, Home, End) leads to
// from current (1-based) among count entries: Up and Down one entry, Left and Right a column
// (8 entries), the page keys a page, Home and End the first and last. Up, Left and Page Up
// from entry 1 go to the last entry; Down, Right and Page Down from the last to entry 1;
// otherwise the result is held within 1 and count. Any other key leaves current.
int MoveCurrent(uint8_t scanCode, int current, int count, int pageEntries);

// How a list run ended, and the shift keys held then (the BIOS flags), so that a caller can
// tell Ctrl+Esc from Esc.
enum class PickListEnd : uint8_t { kEnter, kTab, kShiftTab, kEsc, kBack };
struct PickListResult {
  PickListEnd end = PickListEnd::kEsc;
  uint16_t shiftState = 0;
};

// Which screen the list is on: its labelled mouse zones (their labels are part of the screen
// images "FileScrn" and "LibLoad") and its keys differ.
//   file selection: row 21 columns 7 to 13 Enter, row 19 columns 13 to 17 Tab, row 21
//     columns 48 to 52 Esc;
//   library browser: row 19 columns 64 to 70 Enter, row 20 columns 13 to 22 back to the
//     library choice, row 20 columns 56 to 60 Esc. F2 (scan code 3Ch) is back too, as most
//     terminals cannot send Ctrl+Esc: the screen labels it beside the back zone.
enum class PickListScreen : uint8_t { kFileSelection, kLibraryBrowser };

// The list component of the file selection screen and the library browser. Keys: the
// movement keys above; a character (a letter upper-cased) moves to the next entry after the
// current one, wrapping round, that starts with it (entries starting with 11h by their second
// character), or sounds AlertBeep when none does; Enter, Tab, Shift+Tab and Esc end the run
// (and F2 in the browser). The mouse: a left click on an entry's cells (its w cells and the
// one after) makes it current and ends as Enter; the frame's top row and right column page
// up, its bottom row and left column page down, every half second again while the button is
// held; the labelled zones act as their keys; the right button ends as Esc; anything else
// does nothing. After each click the list waits for the button's release. Moving on the page
// repaints only the two entries; another page is drawn whole.
//
// The entries must outlive the list and must not be empty. Single-threaded.
class PickList {
 public:
  PickList(UiContext& ui, std::span<const PickEntry> entries, PickListScreen screen);

  const ListLayout& layout() const { return layout_; }
  int current() const { return current_; }
  // Makes entry (1-based) current; the page follows when the list is drawn.
  void SetCurrent(int entry);

  // Draws the page that holds the current entry: the area inside the frame cleared, each
  // entry padded to the width in its attribute (drives and directories listAttr, files and
  // library entries listHighlightAttr), the current one in warningAttr with the cursor on it.
  void Draw();
  // Takes keys and clicks until one ends the list.
  PickListResult Run();

 private:
  void MoveTo(int entry);
  void DrawEntry(int entry, bool highlighted);
  // The screen cell an entry starts at on the page shown.
  int RowOf(int entry) const;
  int ColumnOf(int entry) const;
  // The entry under a cell of the page shown; 0 for none.
  int EntryAt(int row, int column) const;
  int FindByFirstCharacter(uint8_t character) const;
  // Pages while the button stays held: at once, then every half second.
  void RepeatWhileHeld(uint8_t pageKey);
  // A left click: the end it makes, or false when the list goes on.
  bool Click(int row, int column, PickListResult& result);

  UiContext& ui_;
  std::span<const PickEntry> entries_;
  PickListScreen screen_;
  ListLayout layout_;
  int count_ = 0;
  int current_ = 1;
  int first_ = 1;  // the first entry of the page shown
};

}  // namespace vocamire
