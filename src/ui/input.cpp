#include "ui/input.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/devices/keyboard.h"
#include "platform/machine.h"
#include "sound/tones.h"
#include "ui/key_codes.h"

namespace vocamire {
namespace {

// The BIOS buffer holds F11 and F12 under its own codes, whatever the key's make code.
uint8_t BiosScanCode(const KeyEvent& key) {
  if (key.charCode == 0 && key.scanCode == 0x57) return key_codes::kF11;
  if (key.charCode == 0 && key.scanCode == 0x58) return key_codes::kF12;
  return key.scanCode;
}

}  // namespace

Input::Input(Machine& machine) : machine_(machine), mouse_(machine.mouse()) {}

int Input::interrupted() { return machine_.keyboard().interruptSignal(); }

void Input::RefusePaste(uint16_t paste) {
  if (paste == 0) return;
  DropPaste(paste);
  AlertBeep(machine_.speaker());
}

void Input::DropPaste(uint16_t paste) { machine_.keyboard().DropPaste(paste); }

TextEntry::TextEntry(Machine& machine)
    : machine_(machine), previous_(machine.keyboard().takesPastedText()) {
  machine_.keyboard().TakePastedText(true);
}

TextEntry::~TextEntry() { machine_.keyboard().TakePastedText(previous_); }

void Input::Rest() { machine_.keyboard().WaitForHostEvent(machine_.clock(), kRestNs); }

void Input::PollInput(PositionForm form) {
  Keyboard& keyboard = machine_.keyboard();
  const bool keyWaiting = keyboard.HasKey();
  variables_.shiftState = keyboard.shiftState;
  variables_.leftButton = 0;
  variables_.rightButton = 0;
  variables_.mouseButtons = 0;
  variables_.paste = 0;
  if (keyWaiting) {
    const KeyEvent key = keyboard.PeekKey();
    variables_.paste = key.paste;
    variables_.scanCode =
        key.scanCode == 0 && key.charCode == 0 ? key_codes::kCtrlBreak : BiosScanCode(key);
    variables_.charCode = key.charCode == key_codes::kKeypadPrefix ? 0 : key.charCode;
    return;
  }
  variables_.scanCode = 0;
  variables_.charCode = 0;
  if (!mouse_.driverPresent()) return;
  uint16_t buttons = 0;
  int x = 0;
  int y = 0;
  mouse_.MouseStatusPixels(buttons, x, y);
  variables_.leftButton = buttons & kMouseLeft;
  variables_.rightButton = buttons & kMouseRight;
  variables_.mouseButtons = buttons;
  if (buttons == 0) return;
  const bool cells = form == PositionForm::kTextCells;
  variables_.scanCode = static_cast<uint16_t>(cells ? mouse_.ColumnOf(x) : x);
  variables_.charCode = static_cast<uint16_t>(cells ? mouse_.RowOf(y) : y);
  variables_.mouseX = static_cast<uint16_t>(x);
  variables_.mouseY = static_cast<uint16_t>(y);
}

void Input::ReadInput(std::string& keyText) {
  PollInput(PositionForm::kTextCells);
  keyText.clear();
  Keyboard& keyboard = machine_.keyboard();
  if (variables_.mouseButtons != 0 || !keyboard.HasKey()) return;
  const KeyEvent key = keyboard.ReadKey();
  if (key.scanCode == key_codes::kKeypadPrefix && key.charCode == '\r') {
    variables_.scanCode = key_codes::kEnter;
  }
  if (variables_.charCode != 0) {
    keyText.push_back(static_cast<char>(variables_.charCode));
  } else {
    keyText.push_back('\0');
    keyText.push_back(static_cast<char>(variables_.scanCode));
  }
}

void Input::WaitKey() {
  Keyboard& keyboard = machine_.keyboard();
  mouse_.MouseShow();
  for (;;) {
    PollInput(PositionForm::kTextCells);
    if (variables_.rightButton != 0) variables_.scanCode = key_codes::kEsc;
    if (variables_.scanCode != 0 || variables_.charCode != 0) {
      if (!keyboard.HasKey()) break;
      keyboard.ReadKey();
      if (variables_.scanCode != key_codes::kF11 && variables_.scanCode != key_codes::kF12) break;
      continue;
    }
    if (interrupted() != 0) {
      variables_.scanCode = key_codes::kEsc;
      variables_.charCode = 0x1B;
      break;
    }
    Rest();
  }
  mouse_.MouseHide();
}

void Input::WaitMouseRelease() {
  for (;;) {
    PollInput(PositionForm::kTextCells);
    if (variables_.mouseButtons == 0 || interrupted() != 0) return;
    Rest();
  }
}

int FindZone(int row, int column, int zoneCount, std::span<const uint16_t> rowRanges,
             std::span<const uint16_t> columnRanges) {
  const size_t zones = std::min(
      {static_cast<size_t>(std::max(zoneCount, 0)), rowRanges.size(), columnRanges.size()});
  auto inside = [](int value, uint16_t range) {
    return value >= (range >> 8) && value <= (range & 0xFF);
  };
  for (size_t zone = 0; zone < zones; ++zone) {
    if (inside(row, rowRanges[zone]) && inside(column, columnRanges[zone])) {
      return static_cast<int>(zone);
    }
  }
  return 0;
}

}  // namespace vocamire
