#include "shell/workbench.h"

#include <algorithm>
#include <string>

#include "library/screen_layer.h"
#include "library/shipped_library.h"
#include "library/sound_library.h"
#include "library/status_words.h"
#include "platform/devices/display.h"
#include "platform/devices/keyboard.h"
#include "platform/digitizer.h"
#include "platform/dos_case.h"
#include "platform/dos_file_system.h"
#include "platform/machine.h"
#include "platform/path_split.h"
#include "shell/main_menu.h"
#include "shell/menu_definition.h"
#include "shell/shell.h"
#include "shell/unsaved_sound.h"
#include "ui/dialogs.h"
#include "ui/dissolve.h"
#include "ui/input.h"
#include "ui/key_codes.h"
#include "ui/pull_down_menu.h"
#include "ui/string_utilities.h"
#include "ui/text_screen.h"
#include "ui/video_bios.h"

namespace vocamire {

namespace {

constexpr std::string_view kVersion = "1.10";
constexpr std::string_view kLibraryName = "PARLORA.SLB";
constexpr int kBarRow = 4;

// The main menu's key hint on the last row speaks for the menu only: the screens a choice opens
// leave that row showing, and their keys are others. Its cells are blanked in their colours.
void HideMenuHint(TextScreen& screen) {
  std::span<uint8_t> page = screen.TextMemory();
  constexpr size_t kRowBytes = Display::kColumns * 2;
  constexpr size_t kLastRow = (Display::kRows - 1) * kRowBytes;
  for (size_t offset = kLastRow; offset < kLastRow + kRowBytes && offset < page.size();
       offset += 2) {
    page[offset] = ' ';
  }
}

}  // namespace

std::string Workbench::ConfigPathBeside(std::string_view programPath) {
  std::string directory, name;
  SplitPath(programPath, directory, name);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return directory + DosUpper(name) + ".CFG";
}

struct Workbench::Parts {
  explicit Parts(Machine& machine)
      : screen(machine),
        input(machine),
        layer(machine.display()),
        library(machine.files()),
        ui{machine, screen, input, layer, library, {}, {}},
        shell(machine, ui) {}

  TextScreen screen;
  Input input;
  ScreenLayer layer;
  SoundLibrary library;
  UiContext ui;
  Shell shell;
};

Workbench::Workbench(Machine& machine, std::function<void(std::string_view)> printText)
    : machine_(machine),
      printText_(std::move(printText)),
      parts_(std::make_unique<Parts>(machine)) {
  parts_->ui.endProgram = [this] { parts_->shell.ended = true; };
  parts_->shell.printText = [this](std::string_view text) { printText_(text); };
}

Workbench::~Workbench() = default;

void Workbench::SetPortWarnings(std::array<std::string, 4> warnings) {
  parts_->shell.portWarnings = std::move(warnings);
}

int Workbench::Run(std::string_view commandTail) {
  Shell& shell = parts_->shell;
  ShellState& state = shell.state;
  AppConfig& config = shell.config;
  DosFileSystem& files = machine_.files();
  TextScreen& screen = parts_->screen;
  Input& input = parts_->input;
  ScreenLayer& layer = parts_->layer;

  // The current directory and the defaults that follow from it.
  state.currentDirPath = files.CurrentDirectory();
  if (state.currentDirPath.empty() || state.currentDirPath.back() != '\\') {
    state.currentDirPath += '\\';
  }
  config = DefaultConfig(state.currentDirPath);

  // The configuration beside the program, then the digitizer's supply lines.
  state.programPath = programPath_.empty() ? files.ProgramPath() : programPath_;
  shell.configPath = configPath_.empty() ? ConfigPathBeside(state.programPath) : configPath_;
  const int configError = ReadConfig(files, shell.configPath, config);
  PowerDigitizerPort(shell, config.port);

  ReadMenuTable(kWorkbenchMenuDefinition, shell.menus);

  // PARLORA.SLB: the current directory's first, else the one beside the program, else an
  // installed copy's in the share folder.
  std::string programDirectory, programName;
  SplitPath(state.programPath, programDirectory, programName);
  std::vector<std::string> places =
      ShippedLibraryPlaces(programDirectory, programDirectory, kLibraryName);
  places.insert(places.begin(), state.currentDirPath + std::string(kLibraryName));
  Status status = kStatusOk;
  std::string path;
  Status shownStatus = kStatusOk;  // the one the message tells of: beside the program
  std::string shownPath;
  for (size_t i = 0; i < places.size(); ++i) {
    path = DosUpper(places[i]);
    FileExists(files, path, status);
    if (i == 1) {
      shownStatus = status;
      shownPath = path;
    }
    if (status == kStatusOk) break;
  }
  if (status == kStatusOk) parts_->library.OpenLibraryReadOnly(path, status);
  if (status != kStatusOk) {
    ReleaseDigitizerPort(shell);
    if (shownPath.empty() || shownStatus == kStatusOk) {
      shownPath = path;
      shownStatus = status;
    }
    printText_("Error" + MessageNumber(shownStatus) + " opening " + files.HostName(shownPath) +
               ". Program aborted.\n(Looked for " + DescribePlaces(files, places) + ".)\n");
    return 1;
  }
  shell.libraryPath = path;

  int16_t mousePresent = 0;
  uint16_t mouseButtons = 0;
  input.mouse().MouseReset(mousePresent, mouseButtons);
  input.variables().mousePresent = mousePresent;
  input.variables().mouseButtonCount = mouseButtons;
  input.mouse().MouseLimits(1, 80, 1, 25);

  // Display set-up: an 80 x 25 text mode, the cursor kept for the end, "/MONO", the colours.
  const AdapterReport adapter = QueryAdapter(machine_);
  if ((adapter.videoMode != 3 && adapter.videoMode != 7) || adapter.rows != 25) {
    VideoRegisters setMode;
    setMode.ah = 0x00;
    setMode.al = 3;
    Status ignored = kStatusOk;
    CallVideoBios(machine_.display(), setMode, ignored);
  }
  const Display::Cursor startCursor = machine_.display().cursor(0);
  std::string tail(commandTail);
  bool forcedMono = false;
  if (const size_t at = DosUpper(tail).find("/MONO"); at != std::string::npos) {
    tail.erase(at, 5);
    forcedMono = true;
  }
  shell.colours = ChooseColourScheme(adapter.flags, forcedMono, screen);
  parts_->ui.scheme = shell.colours.scheme;
  if (shell.colours.monochrome) layer.MonoMappingOn();
  screen.SavePage(shell.startupScreen, 0, Display::kScreenBytes);

  config.libraryDir = DosUpper(config.libraryDir);
  config.soundDir = DosUpper(config.soundDir);
  config.soundSpec = DosUpper(config.soundSpec);
  machine_.display().SetCursorShape(Display::kHiddenCursorShape);  // hidden

  // A port that cannot be opened is told on the last row at start-up, not in a box that a user
  // who only plays and edits would have to close at every start; choosing the port, Adjust
  // Hardware and a recording tell it in a box.
  if (!shell.portProblem.empty()) {
    machine_.Notice(shell.portProblem);
  } else {
    ShowPortWarning(shell);
  }
  if (const std::string kept = KeptSoundsNotice(shell); !kept.empty()) machine_.Notice(kept);
  if (configError != dos_error::kNone) {
    MessageBox(parts_->ui,
               "Error" + MessageNumber(StatusFromDosError(configError)) + " reading config file.");
  }

  // The title, composed off screen and revealed.
  int speed = 0;
  uint16_t segment = 0;
  uint16_t retracePort = 0;
  layer.ProbeDisplay(speed, segment, retracePort);
  layer.SetDrawTarget(shell.titleBuffer);
  ShowScreenNoShadow(parts_->ui, "Copyright");
  layer.SetDrawTarget({});
  if (shell.ended) return 1;
  DissolveTransition(shell.titleBuffer, speed, screen.TextMemory(), machine_.clock());
  screen.PrintAt("Version " + std::string(kVersion), 0, 8, 35,
                 shell.colours.forcedMonochrome ? 0x07 : 0x70);

  state.pendingArgument = DosUpper(Trimmed(tail));
  if (state.pendingArgument.empty()) input.WaitKey();
  state.menu = 1;
  state.item = 1;
  state.soundFileName.clear();
  state.libraryName.clear();

  // The main loop.
  while (!shell.ended && machine_.keyboard().interruptSignal() == 0) {
    if (input.variables().leftButton != 0 || input.variables().rightButton != 0) {
      input.WaitMouseRelease();
    }
    if (!ShowNamedScreen(parts_->ui, "MainMenu")) break;
    if (!state.pendingArgument.empty()) {
      state.menu = 3;
      state.item = 1;
      const std::string argument = std::move(state.pendingArgument);
      state.pendingArgument.clear();
      OpenNamedFile(shell, argument);
      continue;
    }
    std::string keyOut;
    RunMenu(machine_, screen, input, shell.titleBuffer, kBarRow, 0, state.menu, state.item, keyOut,
            MenuAction::kKeepOnScreen, shell.menus, nullptr, shell.colours.menuColours);
    if (keyOut.empty()) break;  // the program was interrupted
    HideMenuHint(screen);
    if (state.menu == 1 && state.item == 3) {
      if (EndOfProgram(shell)) break;
      continue;
    }
    Dispatch(shell, state.menu, state.item);
  }
  if (shell.ended || machine_.keyboard().interruptSignal() != 0) {
    if (const std::string kept = KeepUnsavedSound(shell); !kept.empty()) shell.printText(kept);
  }
  if (shell.ended) {
    ReleaseDigitizerPort(shell);
    return 1;
  }

  // The end: the supply lines put back, the mouse reset, the start-up screen brought back and
  // the cursor a line above where it was.
  // An interruption is no time for a show: the terminal or window is going, or the host is
  // shutting down. The screen is put back at once.
  const bool interrupted = machine_.keyboard().interruptSignal() != 0;
  ReleaseDigitizerPort(shell);
  input.mouse().MouseReset(mousePresent, mouseButtons);
  DissolveTransition(shell.startupScreen, interrupted ? 0 : speed, screen.TextMemory(),
                     machine_.clock());
  machine_.display().SetCursor(0, std::max(startCursor.row - 1, 0), startCursor.column);
  machine_.display().SetCursorShape(0x0607);
  return 0;
}

void ShowPortWarning(Shell& shell) {
  // What a source could do once open is beside the point while it cannot be opened.
  if (!shell.portProblem.empty()) {
    ShowPortProblem(shell);
    return;
  }
  const int port = shell.config.port;
  if (port >= 1 && port <= 4 && !shell.portWarnings[static_cast<size_t>(port - 1)].empty()) {
    MessageBox(shell.ui, shell.portWarnings[static_cast<size_t>(port - 1)]);
  }
}

void ShowPortProblem(Shell& shell) {
  if (!shell.portProblem.empty()) MessageBox(shell.ui, shell.portProblem);
}

void PowerDigitizerPort(Shell& shell, int port) {
  ReleaseDigitizerPort(shell);
  shell.portProblem.clear();
  DigitizerPort* source = shell.machine.digitizer().Port(port);
  if (source == nullptr) return;
  if (const int error = source->PowerOn(); error != 0) {
    std::string reason = source->problem();
    if (reason.empty()) reason = DescribeStatus(StatusFromDosError(error));
    shell.portProblem = "Port" + MessageNumber(port) + " cannot be opened: " + reason;
    return;
  }
  shell.inUsePort = port;
}

void ReleaseDigitizerPort(Shell& shell) {
  if (shell.inUsePort == 0) return;
  if (DigitizerPort* source = shell.machine.digitizer().Port(shell.inUsePort)) source->PowerOff();
  shell.inUsePort = 0;
}

}  // namespace vocamire
