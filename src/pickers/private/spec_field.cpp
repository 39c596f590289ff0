#include "pickers/private/spec_field.h"

#include <algorithm>

#include "platform/devices/display.h"
#include "platform/dos_case.h"
#include "platform/machine.h"
#include "sound/tones.h"
#include "ui/input.h"
#include "ui/key_codes.h"
#include "ui/text_screen.h"

namespace vocamire {

namespace {

using namespace spec_field;

constexpr int kListTopRow = 9;

class SpecEdit {
 public:
  SpecEdit(UiContext& ui, std::string& text, bool& insertMode)
      : ui_(ui), text_(text), insert_(insertMode) {
    if (text_.size() > static_cast<size_t>(kWidth)) text_.resize(kWidth);
    position_ = static_cast<int>(text_.size()) + 1;
  }

  SpecFieldEnd Run() {
    const TextEntry taking(ui_.machine);
    Input& input = ui_.input;
    const InputVariables& in = input.variables();
    for (;;) {
      Show();
      input.WaitKey();
      paste_ = in.paste;
      if (in.rightButton != 0) {
        input.WaitMouseRelease();
        return SpecFieldEnd::kEsc;
      }
      if (in.leftButton != 0) {
        const int row = in.charCode;
        input.WaitMouseRelease();
        if (row >= kListTopRow) return SpecFieldEnd::kTab;
        Refuse();
        continue;
      }
      const auto scan = static_cast<uint8_t>(in.scanCode);
      const auto character = static_cast<uint8_t>(in.charCode);
      if (character == '\r') return SpecFieldEnd::kEnter;
      if (scan == key_codes::kEsc) return SpecFieldEnd::kEsc;
      if (scan == key_codes::kTab)
        return character == '\t' ? SpecFieldEnd::kTab : SpecFieldEnd::kShiftTab;
      if (scan == key_codes::kDown && character == 0) return SpecFieldEnd::kDown;
      if (scan == key_codes::kEnter) return SpecFieldEnd::kEnter;
      if (character == '\b') {
        Edited();
        if (position_ > 1) text_.erase(static_cast<size_t>(--position_ - 1), 1);
      } else if (character != 0) {
        Type(character);
      } else {
        EditingKey(scan);
      }
    }
  }

 private:
  int length() const { return static_cast<int>(text_.size()); }

  void Show() {
    ShowSpecification(ui_, text_);
    Display& display = ui_.machine.display();
    display.SetCursor(0, kRow - 1, kColumn - 1 + std::min(position_, kWidth) - 1);
    display.SetCursorShape(insert_ ? ui_.scheme.halfCursorShape : ui_.scheme.blockCursorShape);
  }

  // A pasted character refused ends its paste with the one beep: the rest would only be
  // refused too, a beep each.
  void Refuse() {
    if (paste_ != 0) return ui_.input.RefusePaste(paste_);
    AlertBeep(ui_.machine.speaker());
  }
  void Edited() { fresh_ = false; }

  void Type(uint8_t character) {
    if (character < 0x20 || character > 0x80) return Refuse();
    const char c = DosUpper(static_cast<char>(character));
    if (fresh_) {
      fresh_ = false;
      text_.assign(1, c);
      position_ = 2;
      return;
    }
    const bool overwriting = !insert_ && position_ <= length();
    if (!overwriting && length() >= kWidth) return Refuse();
    if (overwriting) {
      text_[static_cast<size_t>(position_ - 1)] = c;
    } else {
      text_.insert(static_cast<size_t>(position_ - 1), 1, c);
    }
    ++position_;
  }

  void EditingKey(uint8_t scan) {
    switch (scan) {
      case key_codes::kDelete:
        if (position_ <= length()) text_.erase(static_cast<size_t>(position_ - 1), 1);
        break;
      case key_codes::kLeft:
        position_ = std::max(1, position_ - 1);
        break;
      case key_codes::kRight:
        position_ = std::min(length() + 1, position_ + 1);
        break;
      case key_codes::kHome:
        position_ = 1;
        break;
      case key_codes::kEnd:
        position_ = length() + 1;
        break;
      case key_codes::kInsert:
        insert_ = !insert_;
        break;
      case key_codes::kCtrlHome:
        text_.clear();
        position_ = 1;
        break;
      case key_codes::kCtrlEnd:
        text_.resize(static_cast<size_t>(position_ - 1));
        break;
      case key_codes::kCtrlLeft: {
        const size_t blank = position_ >= 2 ? text_.rfind(' ', static_cast<size_t>(position_ - 2))
                                            : std::string::npos;
        position_ = blank == std::string::npos ? 1 : static_cast<int>(blank) + 1;
        break;
      }
      case key_codes::kCtrlRight: {
        const size_t blank = text_.find(' ', static_cast<size_t>(position_));
        position_ = blank == std::string::npos ? length() + 1 : static_cast<int>(blank) + 1;
        break;
      }
      default:
        return;  // the field keeps the focus; not an edit
    }
    Edited();
  }

  UiContext& ui_;
  std::string& text_;
  bool& insert_;
  int position_ = 1;
  bool fresh_ = true;   // the first printable key replaces the text
  uint16_t paste_ = 0;  // the paste of the key being handled, 0 when typed
};

}  // namespace

void ShowSpecification(UiContext& ui, const std::string& text) {
  std::string shown = text.substr(0, kWidth);
  shown.resize(kWidth, kFill);
  ui.screen.PrintAt(shown, 0, kRow, kColumn, ui.scheme.listAttr);
}

SpecFieldEnd EditSpecification(UiContext& ui, std::string& text, bool& insertMode) {
  return SpecEdit(ui, text, insertMode).Run();
}

}  // namespace vocamire
