#include "shell/configure_menu.h"

#include <string>

#include "library/status_words.h"
#include "platform/dos_case.h"
#include "platform/dos_file_system.h"
#include "platform/machine.h"
#include "platform/path_split.h"
#include "shell/shell.h"
#include "sound/tones.h"
#include "ui/dialogs.h"
#include "ui/field_editor.h"
#include "ui/input.h"
#include "ui/key_codes.h"
#include "ui/string_utilities.h"
#include "ui/text_screen.h"

namespace vocamire {

namespace {

constexpr int kValueColumn = 39;
constexpr int kPathRow = 15;
constexpr int kPathColumn = 8;
constexpr int kPathWidth = 64;
constexpr char kPathFill = static_cast<char>(0xB0);

// Port Number (row 18, 1 to 4) and Countdown (row 19, 1 to 60).
void NumberChooser(Shell& shell, bool port) {
  if (!ShowNamedScreen(shell.ui, port ? "ChoosePort" : "ChooseCountdown")) return;
  const int row = port ? 18 : 19;
  const int limit = port ? 4 : 60;
  int value = port ? shell.config.port : shell.config.countdown;
  auto show = [&] {
    shell.ui.screen.PrintAt(TwoDigits(value), 0, row, kValueColumn, shell.colours.scheme.valueAttr);
  };
  show();
  for (;;) {
    shell.ui.input.WaitKey();
    const InputVariables& in = shell.ui.input.variables();
    auto scan = static_cast<uint8_t>(in.scanCode);
    // A digit from 1 to 4, typed anywhere (the keypad too), is the top row's digit.
    if (in.leftButton == 0 && in.charCode >= '1' && in.charCode <= '4') {
      scan = static_cast<uint8_t>(key_codes::kTopRow1 + (in.charCode - '1'));
    }
    if (scan == key_codes::kEsc || scan == key_codes::kEnter) {
      if (port) {
        if (value != shell.config.port) {
          shell.config.port = static_cast<int16_t>(value);
          PowerDigitizerPort(shell, value);
          ShowPortWarning(shell);
        }
      } else {
        shell.config.countdown = static_cast<int16_t>(value);
      }
      return;
    }
    if (port && scan >= key_codes::kTopRow1 && scan <= key_codes::kTopRow4) {
      value = scan - key_codes::kTopRow1 + 1;
      show();
      if (value != shell.config.port) {
        MessageBox(shell.ui, "Port changed to" + MessageNumber(value));
        shell.state.configChanged = true;
        shell.config.port = static_cast<int16_t>(value);
        PowerDigitizerPort(shell, value);
        ShowPortWarning(shell);
      }
      return;
    }
    if ((scan == key_codes::kDown || scan == key_codes::kPageDown) && value > 1) {
      --value;
      shell.state.configChanged = true;
      show();
    } else if ((scan == key_codes::kUp || scan == key_codes::kPageUp) && value < limit) {
      ++value;
      shell.state.configChanged = true;
      show();
    }
  }
}

// File Spec and Library Spec: the directory checked before it is taken.
void PathEditor(Shell& shell, bool library) {
  if (!ShowNamedScreen(shell.ui, library ? "ChooseDir" : "ChooseSpec")) return;
  AppConfig& config = shell.config;
  std::string text =
      library ? config.libraryDir + "*" + config.libraryExt : config.soundDir + config.soundSpec;
  FieldPlace place;
  place.row = kPathRow;
  place.column = kPathColumn;
  place.width = kPathWidth;
  place.attribute = shell.colours.scheme.valueAttr;
  place.overwriteCursor = shell.colours.scheme.blockCursorShape;
  place.insertCursor = shell.colours.scheme.halfCursorShape;
  place.fill = kPathFill;
  for (;;) {
    if (text.size() > kPathWidth) text.resize(kPathWidth);
    shell.ui.screen.PrintAt(text, 0, kPathRow, kPathColumn, place.attribute);
    std::string result;
    int position = 0;
    FieldKeys keys;
    InputField(shell.ui, text, place, result, position, keys);
    if (keys.scanCode == key_codes::kEsc) return;
    text = DosUpper(CutAtNul(result));
    if (text.empty()) return;
    std::string directory, name;
    SplitPath(text, directory, name);
    DosFindState search;
    DosFindData found;
    const int error = shell.machine.files().FindFirst(directory + "*.*", 0x3F, search, found);
    const Status status = StatusFromDosError(error);
    const bool refused = library
                             ? error != dos_error::kNone
                             : (error != dos_error::kNone && error != dos_error::kFileNotFound &&
                                error != dos_error::kNoMoreFiles);
    if (refused) {
      MessageBox(shell.ui, "DOS error" + MessageNumber(status) +
                               (library ? ". That is an invalid path."
                                        : ". That is an invalid file specification."));
      continue;
    }
    if (library) {
      config.libraryDir = directory;
      config.libraryExt = name.empty() ? std::string() : name.substr(1);
    } else {
      if (!directory.empty()) config.soundDir = directory;
      config.soundSpec = name;
    }
    shell.state.configChanged = true;
    return;
  }
}

void GraphicsSwitch(Shell& shell) {
  if (!ShowNamedScreen(shell.ui, "ChooseGraphics")) return;
  shell.ui.screen.PrintAt(shell.config.useGraphics != 0 ? "Y" : "N", 0, 15, 39,
                          shell.colours.scheme.valueAttr);
  int16_t value = shell.config.useGraphics;
  for (;;) {
    shell.ui.input.WaitKey();
    const auto scan = static_cast<uint8_t>(shell.ui.input.variables().scanCode);
    if (scan == key_codes::kEsc || scan == key_codes::kEnter) break;
    if (scan == key_codes::kN) {
      value = 0;
      break;
    }
    if (scan == key_codes::kY) {
      value = -1;
      break;
    }
  }
  if (value != shell.config.useGraphics) {
    shell.config.useGraphics = value;
    shell.state.configChanged = true;
    shell.editorSettings.manualZoom = -1;  // the new display mode's own default zoom
  }
}

}  // namespace

void RunConfigureItem(Shell& shell, int item) {
  switch (item) {
    case 1:
      NumberChooser(shell, true);
      return;
    case 2:
      NumberChooser(shell, false);
      return;
    case 3:
      PathEditor(shell, true);
      return;
    case 4:
      PathEditor(shell, false);
      return;
    case 5:
      GraphicsSwitch(shell);
      return;
    case 7:
      SaveConfiguration(shell);
      return;
    default:
      return;
  }
}

bool SaveConfiguration(Shell& shell) {
  const int error = WriteConfig(shell.machine.files(), shell.configPath, shell.config);
  if (error != dos_error::kNone) {
    MessageBox(shell.ui,
               "Error" + MessageNumber(StatusFromDosError(error)) + " writing config file.");
    return false;
  }
  shell.state.configChanged = false;
  ConfirmBeep(shell.machine.speaker());
  return true;
}

}  // namespace vocamire
