#include "ui/field_editor.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/devices/display.h"
#include "platform/devices/input_event.h"
#include "platform/devices/keyboard.h"
#include "platform/machine.h"
#include "sound/tones.h"
#include "ui/input.h"
#include "ui/key_codes.h"
#include "ui/text_screen.h"

namespace vocamire {

namespace {

constexpr uint16_t kInsertLockBit = 0x80;
constexpr int kHiddenRow = 26;

void ShowCursor(UiContext& ui, const FieldPlace& place, int position, uint16_t shape) {
  const int cell = (place.row - 1) * 80 + (place.column - 1) + (position - 1);
  ui.machine.display().SetCursor(place.page, cell / 80, cell % 80);
  ui.machine.display().SetCursorShape(shape);
}

void HideCursor(UiContext& ui) { ui.machine.display().SetCursorShape(Display::kHiddenCursorShape); }

class FieldEdit {
 public:
  FieldEdit(UiContext& ui, const FieldPlace& place, std::string_view input)
      : ui_(ui), place_(place), text_(input) {
    text_.resize(static_cast<size_t>(place.width), place.fill);
  }

  void Run(int& position, FieldKeys& keys) {
    const TextEntry taking(ui_.machine);
    insert_ = InsertLockOn(ui_);
    if (position == 0) {
      const size_t first = text_.find_first_not_of(std::string{' ', place_.fill});
      position = first == std::string::npos ? 1 : static_cast<int>(first) + 1;
    }
    position_ = std::clamp(position, 1, width() + 1);
    for (;;) {
      Show();
      ShowCursor(ui_, place_, position_, insert_ ? place_.insertCursor : place_.overwriteCursor);
      if (!NextKey()) break;
      if (!Handle()) break;
    }
    Show();
    // The text ends right after its last character that is not a blank, the fill or a NUL.
    const size_t last = text_.find_last_not_of(std::string{' ', place_.fill, '\0'});
    const size_t end = last == std::string::npos ? 0 : last + 1;
    if (end < text_.size()) text_[end] = '\0';
    keys = keys_;
    position = position_;
  }

  const std::string& text() const { return text_; }

 private:
  int width() const { return place_.width; }
  char& At(int position) { return text_[static_cast<size_t>(position - 1)]; }
  bool Blank(char c) const { return c == ' ' || c == place_.fill; }

  void Show() {
    if (place_.row != kHiddenRow) {
      ui_.screen.PrintAt(text_, place_.page, place_.row, place_.column, place_.attribute);
    }
  }

  // Waits for a key (into keys_) or a button; false when a button ended the edit.
  bool NextKey() {
    Input& input = ui_.input;
    input.mouse().MouseShow();
    for (;;) {
      input.PollInput();
      const InputVariables& in = input.variables();
      if (ui_.machine.keyboard().HasKey()) {
        std::string keyText;
        input.ReadInput(keyText);
        keys_ = {in.shiftState, in.scanCode, in.charCode};
        paste_ = in.paste;
        return true;
      }
      if (in.leftButton != 0) {
        keys_ = {in.shiftState, key_codes::kLeftClickEndsEdit, 13};
        input.WaitMouseRelease();
        return false;
      }
      if (in.rightButton != 0 || input.interrupted() != 0) {
        keys_ = {in.shiftState, key_codes::kEsc, 27};
        input.WaitMouseRelease();
        return false;
      }
      input.Rest();
    }
  }

  void DeleteAt(int position) {
    if (position > width()) return;
    text_.erase(static_cast<size_t>(position - 1), 1);
    text_.push_back(place_.fill);
  }

  // One key; false when it ends the edit.
  bool Handle() {
    const auto scan = static_cast<uint8_t>(keys_.scanCode);
    const auto character = static_cast<uint8_t>(keys_.charCode);
    const bool ctrl = (keys_.shiftState & kCtrlHeld) != 0;
    if (ctrl && (scan == key_codes::kC || scan == key_codes::kCtrlBreak)) {
      InputFieldAlert(ui_.machine.speaker());
      return true;
    }
    if (character != 0 && character != key_codes::kKeypadPrefix) {
      if (character == 13 || character == 27 || character == 9) return false;
      if (character == 8) {
        if (position_ > 1) DeleteAt(--position_);
        return true;
      }
      // A pasted character the field cannot take ends the paste there, and never the edit:
      // the rest of the text is not for what reads keys after the field.
      if (character < 32) {
        ui_.input.RefusePaste(paste_);
        return true;
      }
      if (position_ > width()) {
        if (paste_ == 0) return false;
        ui_.input.RefusePaste(paste_);
        return true;
      }
      if (insert_) {
        text_.insert(static_cast<size_t>(position_ - 1), 1, static_cast<char>(character));
        text_.pop_back();
      } else {
        At(position_) = static_cast<char>(character);
      }
      ++position_;
      if (position_ <= width()) return true;
      // Filling the last position ends a typed edit at once. A paste never ends it: what is
      // left of the paste goes, and the cursor stays on the last cell, as End leaves it, for
      // the user to read the text before Enter.
      if (paste_ == 0) return false;
      ui_.input.DropPaste(paste_);
      position_ = width();
      return true;
    }
    switch (scan) {
      case key_codes::kInsert:
        insert_ = !insert_;
        return true;
      case key_codes::kDelete:
        DeleteAt(position_);
        return true;
      case key_codes::kHome:
        position_ = 1;
        return true;
      case key_codes::kEnd: {
        const size_t last = text_.find_last_not_of(std::string{' ', place_.fill, '\0'});
        position_ = std::min(last == std::string::npos ? 1 : static_cast<int>(last) + 2, width());
        return true;
      }
      case key_codes::kLeft:
        position_ = std::max(1, position_ - 1);
        return true;
      case key_codes::kRight:
        if (position_ >= width()) return false;
        if (At(position_) == place_.fill) At(position_) = ' ';
        ++position_;
        return true;
      case key_codes::kCtrlLeft:
        // Back over blanks, then to the start of the word before them.
        while (position_ > 1 && Blank(At(position_ - 1))) --position_;
        while (position_ > 1 && !Blank(At(position_ - 1))) --position_;
        return true;
      case key_codes::kCtrlRight:
        while (position_ < width() && !Blank(At(position_))) ++position_;
        while (position_ < width() && Blank(At(position_))) ++position_;
        return true;
      case key_codes::kCtrlEnd:
        for (int p = position_; p <= width(); ++p) At(p) = place_.fill;
        return true;
      default:
        return false;  // every other key ends the edit
    }
  }

  UiContext& ui_;
  const FieldPlace& place_;
  std::string text_;
  bool insert_ = false;
  int position_ = 1;
  FieldKeys keys_;
  uint16_t paste_ = 0;  // the paste keys_ came in, 0 when typed
};

}  // namespace

std::string CutAtNul(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

bool InsertLockOn(UiContext& ui) {
  return (ui.machine.keyboard().shiftState & kInsertLockBit) != 0;
}

int EditField(UiContext& ui, std::string_view input, const FieldPlace& place, std::string& result,
              int& position, FieldKeys& keys) {
  if (place.width <= 0 || place.width > 255) return 257;
  if (place.page < 0 || place.page > 3) return 259;
  if (static_cast<int>(input.size()) > place.width) return 258;
  FieldEdit edit(ui, place, input);
  edit.Run(position, keys);
  result = edit.text();
  return 0;
}

int InputField(UiContext& ui, std::string_view input, const FieldPlace& place, std::string& result,
               int& position, FieldKeys& keys) {
  if (place.width <= 0 || place.width > 255) return 257;
  if (static_cast<int>(input.size()) > place.width) return 258;
  const TextEntry taking(ui.machine);
  std::string text(input);
  int start = 1;
  if (!text.empty()) {
    const uint16_t shape =
        InsertLockOn(ui) ? ui.scheme.halfCursorShape : ui.scheme.blockCursorShape;
    ShowCursor(ui, place, static_cast<int>(text.size()) + 1, shape);
    ui.input.WaitKey();
    const InputVariables& in = ui.input.variables();
    const int length = static_cast<int>(text.size());
    const auto scan = static_cast<uint8_t>(in.scanCode);
    const auto character = static_cast<uint8_t>(in.charCode);
    const std::string empty(static_cast<size_t>(place.width), place.fill);
    if (in.leftButton != 0 || scan == key_codes::kEnter || scan == key_codes::kEsc) {
      keys = {in.shiftState, in.leftButton != 0 ? uint16_t{key_codes::kEnter} : in.scanCode,
              in.leftButton != 0 ? uint16_t{13} : in.charCode};
      result = text + '\0';
      position = length + 1;
      HideCursor(ui);
      return 0;
    }
    if (scan == key_codes::kHome) {
      start = 1;
    } else if (scan == key_codes::kEnd || scan == key_codes::kRight) {
      start = length + 1;
    } else if (scan == key_codes::kLeft) {
      start = length;
    } else if (scan == key_codes::kBackspace) {
      text.pop_back();
      ui.screen.PrintAt(text + place.fill, place.page, place.row, place.column, place.attribute);
      start = static_cast<int>(text.size()) + 1;
    } else if (character != 0 && character != key_codes::kKeypadPrefix) {
      ui.screen.PrintAt(empty, place.page, place.row, place.column, place.attribute);
      text = std::string(1, static_cast<char>(character));
      start = 2;
    } else {
      ui.screen.PrintAt(empty, place.page, place.row, place.column, place.attribute);
      text.clear();
      start = 1;
    }
  }
  HideCursor(ui);
  position = start;
  const int status = EditField(ui, text, place, result, position, keys);
  HideCursor(ui);
  if (status == 0 && keys.scanCode == key_codes::kLeftClickEndsEdit)
    keys.scanCode = key_codes::kEnter;
  return status;
}

}  // namespace vocamire
