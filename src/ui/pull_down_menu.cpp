#include "ui/pull_down_menu.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/clock.h"
#include "platform/devices/keyboard.h"
#include "platform/dos_case.h"
#include "platform/machine.h"
#include "sound/tones.h"
#include "ui/input.h"
#include "ui/key_codes.h"
#include "ui/text_screen.h"

namespace vocamire {

namespace {

constexpr int kPage = 0;
constexpr size_t kBarBytes = 160;  // the bar row, saved at the start of the save area

// The scan codes of the letters A to Z: hot letters are matched by scan code, so F, f and
// Alt+F all select "File".
constexpr std::array<uint8_t, 26> kLetterScanCodes = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// The scan code of the letter at a 1-based position of text (upper-cased first); 0 when there
// is none or it is not a letter.
uint8_t HotScanCode(const std::string& text, int position) {
  if (position < 1 || position > static_cast<int>(text.size())) return 0;
  const char c = DosUpper(text[static_cast<size_t>(position - 1)]);
  if (c < 'A' || c > 'Z') return 0;
  return kLetterScanCodes[static_cast<size_t>(c - 'A')];
}

// The tee, line and closing tee a separator is drawn with, by frame style.
struct SeparatorGlyphs {
  uint8_t left, line, right;
};
SeparatorGlyphs SeparatorFor(int style) {
  switch (style) {
    case 1:
      return {0xC3, 0xC4, 0xB4};
    case 2:
      return {0xCC, 0xCD, 0xB9};
    case 3:
      return {0xC6, 0xCD, 0xB5};
    case 4:
      return {0xC7, 0xC4, 0xB6};
    case 0:
      return {' ', ' ', ' '};
    default: {
      const auto c = static_cast<uint8_t>(style);
      return {c, c, c};
    }
  }
}

// One call of the engine: its drawing and its state.
class MenuEngine {
 public:
  MenuEngine(Machine& machine, TextScreen& screen, Input& input, std::span<uint8_t> saveArea,
             int barRow, int helpRow, const MenuTable& table,
             const MenuTable::Grid<std::string>* help, const MenuColours& colours)
      : machine_(machine),
        screen_(screen),
        input_(input),
        save_(saveArea),
        barRow_(barRow),
        helpRow_(helpRow),
        table_(table),
        help_(help),
        colours_(colours) {
    const AdapterReport report = QueryAdapter(machine);
    columns_ = report.columns > 0 ? report.columns : 80;
    rows_ = report.rows > 0 ? report.rows : 25;
  }

  void Run(int& menu, int& item, std::string& keyOut, MenuAction action) {
    keyOut.clear();
    input_.mouse().MouseHide();
    DrawBar();
    if (shown_ == 0) return;
    if (menu < 1 || menu > shown_) menu = 1;
    if (item != 0 && (item > ItemCount(menu) || IsSeparator(menu, item))) item = 1;
    menu_ = menu;
    DrawTitle(menu_, true);
    if (item != 0) {
      OpenBox();
      SetItem(item);
    }
    ShowHelp();
    if (action == MenuAction::kDrawOnly) {
      Report(menu, item);
      return;
    }
    Loop(keyOut);
    input_.mouse().MouseHide();
    if (open_ && item_ != 0) {
      DrawItem(item_, false);
      DrawItem(item_, true);
    }
    Report(menu, item);
    if (action == MenuAction::kRestore) {
      CloseBox();
      RestoreBar();
    }
  }

 private:
  uint8_t Colour(int entry) const { return colours_.entry(entry); }
  const std::string& Text(int m, int slot) const { return table_.text[m][slot]; }
  bool IsSeparator(int m, int i) const { return Text(m, i) == "-"; }
  bool Disabled(int m, int i) const { return table_.disabled[m][i] != 0; }

  void Report(int& menu, int& item) const {
    menu = menu_;
    item = open_ ? item_ : 0;
  }

  // --- the bar ---

  void DrawBar() {
    if (save_.size() >= kBarBytes) {
      screen_.SaveRegion(80, barRow_, 1, barRow_, 80, save_, 0);
    }
    screen_.PrintAt(std::string(static_cast<size_t>(std::max(columns_ - 2, 0)), ' '), kPage,
                    barRow_, 2, Colour(8));
    int column = 3;
    shown_ = 0;
    for (int m = 1; m < MenuTable::kMenus; ++m) {
      const std::string& title = Text(m, 0);
      if (title.empty() || static_cast<int>(title.size()) + column + 1 > columns_) break;
      titleColumn_[m] = column;
      shown_ = m;
      DrawTitle(m, false);
      column += static_cast<int>(title.size()) + 2;
    }
  }

  void RestoreBar() {
    if (save_.size() >= kBarBytes) screen_.RestoreRegion(80, barRow_, 1, barRow_, 80, save_, 0);
  }

  // A title: a blank, the title and a blank, from titleColumn - 1.
  void DrawTitle(int m, bool highlighted) {
    const std::string& title = Text(m, 0);
    const int start = titleColumn_[m] - 1;
    screen_.PrintAt(" " + title + " ", kPage, barRow_, start, Colour(8));
    const int hot = table_.hot[m][0];
    if (hot >= 1 && hot <= static_cast<int>(title.size())) {
      screen_.FillAttribute(kPage, barRow_, titleColumn_[m] + hot - 1, Colour(9), 1);
    }
    if (highlighted) {
      screen_.FillAttribute(kPage, barRow_, start, Colour(10), static_cast<int>(title.size()) + 2);
    }
  }

  // --- the open box ---

  int ItemCount(int m) const {
    int count = 0;
    for (int i = 1; i < MenuTable::kSlots; ++i) {
      if (Text(m, i).empty() || barRow_ + i + 1 >= rows_) break;
      count = i;
    }
    return count;
  }

  void OpenBox() {
    if (open_) return;
    items_ = ItemCount(menu_);
    size_t longest = 0;
    for (int i = 1; i <= items_; ++i) longest = std::max(longest, Text(menu_, i).size());
    width_ = static_cast<int>(longest) + 4;
    left_ = std::max(1, titleColumn_[menu_] - 1);
    if (left_ + width_ - 1 > columns_) left_ = std::max(1, columns_ - width_ + 1);
    shadow_ = Colour(11) != 0 && left_ + width_ + 1 <= columns_;
    const int bottom = barRow_ + items_ + 2 + (shadow_ ? 1 : 0);
    const int right = left_ + width_ - 1 + (shadow_ ? 2 : 0);
    const size_t cells =
        static_cast<size_t>(bottom - barRow_) * static_cast<size_t>(right - left_ + 1);
    savedBox_ = save_.size() >= kBarBytes + 2 * cells;
    if (savedBox_) screen_.SaveRegion(80, barRow_ + 1, left_, bottom, right, save_, kBarBytes);
    screen_.DrawBox(Colour(3), Colour(2), Colour(1), kPage, barRow_ + 1, left_,
                    barRow_ + items_ + 2, left_ + width_ - 1);
    if (shadow_) {
      for (int row = barRow_ + 2; row <= barRow_ + items_ + 2; ++row) {
        screen_.FillAttribute(kPage, row, left_ + width_, Colour(11), 2);
      }
      screen_.FillAttribute(kPage, barRow_ + items_ + 3, left_ + 2, Colour(11), width_);
    }
    for (int i = 1; i <= items_; ++i) DrawItem(i, false);
    open_ = true;
    item_ = 0;
  }

  void CloseBox() {
    if (!open_) return;
    if (savedBox_) {
      const int bottom = barRow_ + items_ + 2 + (shadow_ ? 1 : 0);
      const int right = left_ + width_ - 1 + (shadow_ ? 2 : 0);
      screen_.RestoreRegion(80, barRow_ + 1, left_, bottom, right, save_, kBarBytes);
    }
    open_ = false;
    item_ = 0;
  }

  void DrawItem(int i, bool highlighted) {
    const int row = barRow_ + i + 1;
    if (IsSeparator(menu_, i)) {
      const SeparatorGlyphs glyphs = SeparatorFor(Colour(2));
      std::string line(static_cast<size_t>(width_), static_cast<char>(glyphs.line));
      line.front() = static_cast<char>(glyphs.left);
      line.back() = static_cast<char>(glyphs.right);
      screen_.PrintAt(line, kPage, row, left_, Colour(1));
      return;
    }
    const bool disabled = Disabled(menu_, i);
    std::string field = " " + Text(menu_, i);
    field.resize(static_cast<size_t>(width_ - 2), ' ');
    screen_.PrintAt(field, kPage, row, left_ + 1, disabled ? Colour(6) : Colour(3));
    const int hot = table_.hot[menu_][i];
    if (!disabled && hot >= 1 && hot <= static_cast<int>(Text(menu_, i).size())) {
      screen_.FillAttribute(kPage, row, left_ + 1 + hot, Colour(4), 1);
    }
    if (highlighted) {
      screen_.FillAttribute(kPage, row, left_ + 1, disabled ? Colour(7) : Colour(5), width_ - 2);
    }
  }

  void SetItem(int i) {
    if (!open_ || i == item_) return;
    if (item_ != 0) DrawItem(item_, false);
    item_ = i;
    if (item_ != 0) DrawItem(item_, true);
  }

  // --- moving ---

  // Makes m the current menu; its box opens (on firstItem, 0 for none) when open is asked.
  void SelectMenu(int m, bool open, int firstItem) {
    if (m != menu_) {
      CloseBox();
      DrawTitle(menu_, false);
      menu_ = m;
      DrawTitle(menu_, true);
    }
    if (open) {
      OpenBox();
      SetItem(firstItem);
    } else {
      CloseBox();
    }
  }

  // m's box open on its first item that is not a separator.
  void OpenOnFirstItem(int m) {
    SelectMenu(m, true, 0);
    SetItem(IsSeparator(menu_, 1) ? Step(1, +1) : (items_ > 0 ? 1 : 0));
  }

  // The next item in a direction, with wrap-around, one more step over a separator.
  int Step(int from, int direction) const {
    if (items_ == 0) return 0;
    auto next = [&](int i) { return (i - 1 + direction + items_) % items_ + 1; };
    int to = next(from == 0 ? (direction > 0 ? items_ : 1) : from);
    if (IsSeparator(menu_, to)) to = next(to);
    return to;
  }

  void ShowHelp() {
    if (helpRow_ == 0 || help_ == nullptr) return;
    std::string line = (*help_)[menu_][open_ ? item_ : 0];
    line.resize(static_cast<size_t>(columns_), ' ');
    screen_.PrintAt(line, kPage, helpRow_, 1, Colour(12));
  }

  // --- input ---

  int ItemAt(int row, int column) const {
    if (!open_ || column < left_ + 1 || column > left_ + width_ - 2) return 0;
    const int i = row - barRow_ - 1;
    if (i < 1 || i > items_ || IsSeparator(menu_, i)) return 0;
    return i;
  }

  int TitleAt(int row, int column) const {
    if (row != barRow_) return 0;
    for (int m = 1; m <= shown_; ++m) {
      const int length = static_cast<int>(Text(m, 0).size());
      if (column >= titleColumn_[m] - 1 && column <= titleColumn_[m] + length) return m;
    }
    return 0;
  }

  // What the held left button does at (row, column); enteredTitle: the pointer has just come
  // onto a title (or the button has just gone down), which is when the current title toggles.
  void Drag(int row, int column, int& lastTitle) {
    if (int i = ItemAt(row, column); i != 0) {
      SetItem(i);
      lastTitle = 0;
      return;
    }
    const int m = TitleAt(row, column);
    if (m != 0 && m != lastTitle) {
      if (m != menu_) {
        SelectMenu(m, true, 0);
      } else if (open_) {
        CloseBox();
      } else {
        OpenBox();
      }
    } else if (m == 0) {
      SetItem(0);
    }
    lastTitle = m;
  }

  // Enter, Esc and the arrows, as keys and as what the mouse stands for. True when an item was
  // chosen.
  bool Key(uint8_t scanCode) {
    switch (scanCode) {
      case key_codes::kEnter:
        if (!open_) return Key(key_codes::kDown);
        if (item_ == 0) return Key(key_codes::kDown);
        if (Disabled(menu_, item_)) {
          AlertBeep(machine_.speaker());
          return false;
        }
        return true;
      case key_codes::kEsc:
        CloseBox();
        return false;
      case key_codes::kUp:
        if (open_) SetItem(Step(item_, -1));
        return false;
      case key_codes::kDown:
        if (open_) {
          SetItem(Step(item_, +1));
        } else {
          OpenOnFirstItem(menu_);
        }
        return false;
      case key_codes::kLeft:
      case key_codes::kRight: {
        const int direction = scanCode == key_codes::kLeft ? -1 : +1;
        const int m = (menu_ - 1 + direction + shown_) % shown_ + 1;
        if (open_) {
          OpenOnFirstItem(m);
        } else {
          SelectMenu(m, false, 0);
        }
        return false;
      }
      default:
        break;
    }
    // A hot letter of what is visible.
    if (open_) {
      for (int i = 1; i <= items_; ++i) {
        if (IsSeparator(menu_, i) || Disabled(menu_, i)) continue;
        if (HotScanCode(Text(menu_, i), table_.hot[menu_][i]) == scanCode) {
          SetItem(i);
          return true;
        }
      }
    } else {
      for (int m = 1; m <= shown_; ++m) {
        if (HotScanCode(Text(m, 0), table_.hot[m][0]) == scanCode) {
          OpenOnFirstItem(m);
          return false;
        }
      }
    }
    // The list of exit keys holds only a key string no key produces.
    AlertBeep(machine_.speaker());
    return false;
  }

  void Loop(std::string& keyOut) {
    bool held = false;
    int lastTitle = -1;
    for (;;) {
      ShowHelp();
      input_.mouse().MouseShow();
      input_.PollInput();
      if (input_.interrupted() != 0) return;
      const InputVariables& in = input_.variables();
      if (in.leftButton != 0) {
        if (!held) lastTitle = -1;  // a fresh press acts on the title under it
        held = true;
        Drag(in.charCode, in.scanCode, lastTitle);
        input_.Rest();
        continue;
      }
      if (held) {  // the release
        held = false;
        if (open_ && item_ != 0) {
          if (Key(key_codes::kEnter)) break;
        } else {
          Key(key_codes::kDown);
        }
        continue;
      }
      if (in.rightButton != 0) {
        input_.WaitMouseRelease();
        Key(key_codes::kEsc);
        continue;
      }
      if (in.scanCode == 0 && in.charCode == 0) {
        input_.Rest();
        continue;
      }
      std::string keyText;
      input_.ReadInput(keyText);
      const auto scanCode = static_cast<uint8_t>(input_.variables().scanCode);
      if (scanCode != 0 && Key(scanCode)) break;
    }
    keyOut = "\r";
  }

  Machine& machine_;
  TextScreen& screen_;
  Input& input_;
  std::span<uint8_t> save_;
  int barRow_;
  int helpRow_;
  const MenuTable& table_;
  const MenuTable::Grid<std::string>* help_;
  const MenuColours& colours_;
  int columns_ = 80;
  int rows_ = 25;

  std::array<int, MenuTable::kMenus> titleColumn_{};
  int shown_ = 0;  // titles on the bar: menus 1 to shown_
  int menu_ = 1;
  bool open_ = false;
  int item_ = 0;  // highlighted item of the open box, 0 for none
  int items_ = 0;
  int left_ = 1;
  int width_ = 0;
  bool shadow_ = false;
  bool savedBox_ = false;
};

}  // namespace

void RunMenu(Machine& machine, TextScreen& screen, Input& input, std::span<uint8_t> saveArea,
             int barRow, int helpRow, int& menu, int& item, std::string& keyOut, MenuAction action,
             const MenuTable& table, const MenuTable::Grid<std::string>* help,
             const MenuColours& colours) {
  if (saveArea.empty()) return;
  MenuEngine engine(machine, screen, input, saveArea, barRow, helpRow, table, help, colours);
  engine.Run(menu, item, keyOut, action);
}

}  // namespace vocamire
