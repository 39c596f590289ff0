#include "shell/main_menu.h"

#include "shell/adjustment_screen.h"
#include "shell/configure_menu.h"
#include "shell/file_flows.h"
#include "shell/shell.h"
#include "shell/sound_flows.h"
#include "ui/dialogs.h"
#include "ui/key_codes.h"

namespace vocamire {

namespace {

// The operations that need a sound image say so when there is none.
bool HaveSoundImage(Shell& shell) {
  if (shell.state.soundLength != 0) return true;
  MessageBox(shell.ui, "You don't have a sound image in memory!");
  return false;
}

}  // namespace

void Dispatch(Shell& shell, int menu, int item) {
  switch (menu) {
    case 1:  // File: Load, Save
    case 2:  // Library: Load, Save
      if (item == 2 && !HaveSoundImage(shell)) return;
      RunFileOperation(shell, menu, item);
      return;
    case 3:
      if (item == 1 && HaveSoundImage(shell)) PlaybackGo(shell);
      return;
    case 4:
      if (item == 1) RecordGo(shell);
      return;
    case 5:  // the editor comes with its own screens
      if ((item == 1 || item == 2) && HaveSoundImage(shell)) RunEditor(shell, item);
      return;
    case 6:
      if (item == 6) {
        AdjustHardware(shell);
      } else if (item >= 1 && item <= 7) {
        RunConfigureItem(shell, item);
      }
      return;
    default:
      return;
  }
}

bool EndOfProgram(Shell& shell) {
  if (!SaveBeforeReplace(shell)) return false;
  if (!shell.state.configChanged) return true;
  const uint8_t answer =
      AskYesNo(shell.ui, "Your configuration has changed. Do you want to save it?",
               shell.colours.scheme.warningAttr);
  if (answer == key_codes::kEsc) return false;
  if (answer == key_codes::kY) return SaveConfiguration(shell);
  return true;
}

void OpenNamedFile(Shell& shell, std::string_view argument) {
  if (argument.find(shell.config.libraryExt) != std::string_view::npos) {
    shell.state.libraryName = std::string(argument);
    OpenNamedLibrary(shell);
    return;
  }
  shell.state.soundFileName = std::string(argument);
  LoadChosenSoundFile(shell);
}

}  // namespace vocamire
