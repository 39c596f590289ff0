#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/edit_buffer.h"
#include "editor/graph.h"
#include "editor/graphics_driver.h"
#include "shell/app_config.h"
#include "shell/shell_state.h"
#include "sound/sound_image.h"
#include "ui/colour_scheme.h"
#include "ui/menu_table.h"
#include "ui/ui_context.h"

namespace vocamire {

class Machine;

// Everything the workbench's flows work on, made once at start-up and kept for the run: the
// machine and the screens' tools, the shell's state and configuration, the sound image and
// the whole-screen buffers, the editor's clipboard, settings and graphics driver.
struct Shell {
  Shell(Machine& machineIn, UiContext& uiIn) : machine(machineIn), ui(uiIn) {}

  Machine& machine;
  UiContext& ui;
  ShellState state;
  AppConfig config;
  ColourChoice colours;
  MenuTable menus;
  SoundImage image;
  // The editor's clipboard: a copy made in one use of the editor can be pasted in a later one.
  ClipboardBuffer clipboard;
  // The editor's remembered settings, kept between its uses (the Configure menu's graphics
  // choice resets the zoom to the new display mode's default).
  EditorSettings editorSettings;
  // The manual editor's graphics modes: one for the run, as it remembers that the message
  // about the missing Hercules driver was shown.
  GraphicsDriver graphics{ui};
  // The title is composed here before it is revealed; the menus then save what they cover in
  // it.
  std::vector<uint8_t> titleBuffer = std::vector<uint8_t>(4000);
  std::vector<uint8_t> startupScreen = std::vector<uint8_t>(4000);  // what was shown before
  std::string libraryPath;                  // PARLORA.SLB as found at start-up
  std::string configPath;                   // PARLORA.CFG
  int inUsePort = 0;                        // the port whose supply lines are raised; 0 for none
  std::array<std::string, 4> portWarnings;  // shown when the port is chosen
  // Why the configured port's source could not be opened when its supply lines were last
  // raised, in words for a message; empty when it could.
  std::string portProblem;
  bool ended = false;  // the program is on its way out (a screen could not be shown)
  // Writes a line outside the screen, once the program has ended (the abort when PARLORA.SLB
  // cannot be opened again).
  std::function<void(std::string_view)> printText;
};

// Raises the digitizer's supply lines on port (1 to 4), after putting back those of the port
// in use: what the start-up and a change of port do. A source that cannot be opened leaves
// its reason in portProblem.
void PowerDigitizerPort(Shell& shell, int port);
// Tells the user what is wrong with the configured port's source, if anything: that it cannot
// be opened and why, else what it cannot do (portWarnings).
void ShowPortWarning(Shell& shell);
// Tells the user, if so, that the configured port's source cannot be opened, and why.
void ShowPortProblem(Shell& shell);
// Puts the lines of the port in use back as they were.
void ReleaseDigitizerPort(Shell& shell);

}  // namespace vocamire
