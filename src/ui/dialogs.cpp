#include "ui/dialogs.h"

#include <array>
#include <string>

#include "library/built_in_screens.h"
#include "library/screen_layer.h"
#include "library/status_words.h"
#include "platform/devices/keyboard.h"
#include "platform/machine.h"
#include "ui/input.h"
#include "ui/key_codes.h"
#include "ui/round_even.h"
#include "ui/string_utilities.h"
#include "ui/text_screen.h"

namespace vocamire {

namespace {

using namespace dialog_area;

constexpr size_t kAreaBytes =
    static_cast<size_t>(kBottom - kTop + 1) * static_cast<size_t>(kRight - kLeft + 1) * 2;
constexpr int kFreeRow = kMessageRow + 1;  // the frame's row between the message and its hint

// The dialog area's cells while a dialog covers them.
class SavedArea {
 public:
  explicit SavedArea(TextScreen& screen) : screen_(screen) {
    screen_.SaveRegion(80, kTop, kLeft, kBottom, kRight, cells_, 0);
  }
  ~SavedArea() { screen_.RestoreRegion(80, kTop, kLeft, kBottom, kRight, cells_, 0); }
  SavedArea(const SavedArea&) = delete;
  SavedArea& operator=(const SavedArea&) = delete;

 private:
  TextScreen& screen_;
  std::array<uint8_t, kAreaBytes> cells_{};
};

// Prints a message: one centred line, or, when it is longer than the line, a second line on
// the frame's free row.
void PrintMessage(UiContext& ui, std::string_view text, uint8_t attribute) {
  std::string first(text);
  std::string second;
  if (first.size() > kMessageWidth) {
    size_t cut = first.rfind(' ', kMessageWidth);
    if (cut == std::string::npos || cut == 0) cut = kMessageWidth;
    second = Trimmed(std::string_view(first).substr(cut));
    first = Trimmed(std::string_view(first).substr(0, cut));
    if (second.size() > kMessageWidth) second = second.substr(0, kMessageWidth - 3) + "...";
    ui.screen.PrintAt(CentredMessageLine(second), 0, kFreeRow, kMessageColumn, attribute);
  }
  ui.screen.PrintAt(CentredMessageLine(first), 0, kMessageRow, kMessageColumn, attribute);
}

}  // namespace

std::string CentredMessageLine(std::string_view text) {
  std::string line(text.substr(0, kMessageWidth));
  const long front = RoundEven((kMessageWidth - static_cast<double>(line.size())) / 2.0);
  line.insert(0, static_cast<size_t>(front), ' ');
  line.resize(kMessageWidth, ' ');
  return line;
}

void MessageBox(UiContext& ui, std::string_view text) {
  ui.input.WaitMouseRelease();
  SavedArea saved(ui.screen);
  ui.screens.DrawScreenImage(MessageFrameImage(), 0, 0);
  std::string shown(text);
  for (char& c : shown) {
    if (c == '\0') c = ' ';
  }
  PrintMessage(ui, Trimmed(shown), ui.scheme.messageAttr);
  ui.machine.keyboard().Flush();
  ui.input.WaitKey();
  ui.input.WaitMouseRelease();
}

uint8_t AskYesNo(UiContext& ui, std::string_view question) {
  return AskYesNo(ui, question, ui.scheme.messageAttr);
}

uint8_t AskYesNo(UiContext& ui, std::string_view question, uint8_t attribute) {
  uint8_t answer = 0;
  {
    SavedArea saved(ui.screen);
    ui.screens.DrawScreenImage(PromptFrameImage(), 0, 0);
    PrintMessage(ui, question, attribute);
    InputVariables& in = ui.input.variables();
    while (answer == 0) {
      ui.input.PollInput();
      if (in.leftButton != 0 || in.rightButton != 0) {
        ui.input.WaitMouseRelease();
      } else {
        ui.machine.keyboard().Flush();
      }
      ui.input.WaitKey();
      if (in.leftButton != 0) {
        // A click counts only on the words of the frame's bottom text row.
        const int row = in.charCode;
        const int column = in.scanCode;
        if (row == 12 && column >= 27 && column <= 31) answer = key_codes::kY;
        if (row == 12 && column >= 36 && column <= 39) answer = key_codes::kN;
        if (row == 12 && column >= 50 && column <= 54) answer = key_codes::kEsc;
        ui.input.WaitMouseRelease();
        continue;
      }
      const auto scan = static_cast<uint8_t>(in.scanCode);
      if (scan == key_codes::kY || scan == key_codes::kN || scan == key_codes::kEsc) {
        answer = scan;
      }
    }
  }
  ui.input.WaitMouseRelease();
  InputVariables& in = ui.input.variables();
  in.scanCode = answer;
  in.charCode = 0;
  return answer;
}

bool ShowNamedScreen(UiContext& ui, std::string_view name) {
  Status status = kStatusOk;
  ui.screens.ShowScreen(ui.library, name, 0, 0, status);
  if (status == kStatusOk) return true;
  MessageBox(
      ui, "Error" + MessageNumber(status) + " displaying " + std::string(name) + " from library.");
  if (ui.endProgram) ui.endProgram();
  return false;
}

bool ShowScreenNoShadow(UiContext& ui, std::string_view name) {
  ui.screens.ShadowOff();
  const bool shown = ShowNamedScreen(ui, name);
  ui.screens.ShadowOn(0, ui.scheme.shadowAttr);
  return shown;
}

}  // namespace vocamire
