// vocamire menu-demo: the workbench's menu bar and dialogs on their own, to try them out.
#include <memory>
#include <string>
#include <vector>

#include "library/screen_layer.h"
#include "library/shipped_library.h"
#include "library/sound_library.h"
#include "platform/clock.h"
#include "platform/devices/display.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/speaker.h"
#include "platform/host/host_dos_file_system.h"
#include "platform/machine.h"
#include "platform/path_split.h"
#include "shell/menu_definition.h"
#include "sound/tones.h"
#include "ui/colour_scheme.h"
#include "ui/dialogs.h"
#include "ui/field_editor.h"
#include "ui/input.h"
#include "ui/key_codes.h"
#include "ui/pull_down_menu.h"
#include "ui/string_utilities.h"
#include "ui/text_screen.h"
#include "vocamire/command.h"
#include "vocamire/options.h"
#include "vocamire/tool_files.h"

namespace vocamire::cli {
namespace {

constexpr std::string_view kName = "menu-demo";
constexpr std::string_view kUsage = "Usage: vocamire menu-demo [--mono] [--audio=...]\n";
// Only --mono is recorded for parsed.Has; the two host options go straight into the AudioOptions
// that Run hands to ParseArguments.
constexpr Option kOptions[] = {Flag("--mono"), HostOption("--audio"), HostOption("--volume")};
// With 0 operands and moreOperands left false, a single file name is already refused, and "takes
// no file" is the message given for it.
constexpr CommandShape kShape{kOptions, 0, "takes no file"};
constexpr std::string_view kLibraryName = "PARLORA.SLB";

std::string Help() {
  return std::string(kUsage) +
         "\n"
         "Shows the workbench's menu bar over its main screen, as the workbench draws it,\n"
         "and lets you try it: open the menus with the mouse or the keys (Left, Right,\n"
         "Down, the highlighted letters), choose with Enter or a click. A choice shows a\n"
         "message box; Configure, File Spec an input field; File, eXit asks a yes/no\n"
         "question before it ends. The screens come from PARLORA.SLB beside the program\n"
         "(or in the current folder, or for an installed copy in its share folder).\n"
         "\n"
         "Options:\n"
         "  --mono             the monochrome colours, as the workbench's /MONO\n" +
         HostOptionsHelp(kShape);
}

// The places PARLORA.SLB is looked for: beside the program, in the current folder, then (for
// an installed copy) in the share folder.
std::vector<std::string> LibraryPlaces(HostDosFileSystem& files) {
  // ShippedLibraryPlaces gets the program's own folder for both of its folder arguments. The
  // current folder is then inserted at index 1, so the list must hold at least one place already;
  // the insertion pushes the later ones, such as the share folder, back by one.
  std::string directory, name;
  SplitPath(files.ProgramPath(), directory, name);
  std::vector<std::string> places = ShippedLibraryPlaces(directory, directory, kLibraryName);
  places.insert(places.begin() + 1, files.CurrentDirectory() + std::string(kLibraryName));
  return places;
}

// The first of the places that holds a file: its DOS path, empty if none does.
std::string FindLibrary(HostDosFileSystem& files, const std::vector<std::string>& places) {
  for (const std::string& path : places) {
    // A fresh status for each place, so that a miss at one cannot be taken for a miss at the next.
    Status status = kStatusOk;
    FileExists(files, path, status);
    if (status == kStatusOk) return path;
  }
  // Run tests for this empty path before it opens anything.
  return {};
}

int Run(std::span<const std::string_view> args, ToolContext& context) {
  AudioOptions audio;
  std::string error;
  // The environment is read first and the command line second, into the same audio, so an --audio
  // or --volume given there wins over the variable.
  if (!AudioOptionsFromEnvironment(audio, error)) return UsageError(context, kName, error, kUsage);
  ParsedArguments parsed;
  if (!ParseArguments(args, kShape, parsed, error, &audio)) {
    return UsageError(context, kName, error, kUsage);
  }
  HostDosFileSystem files;
  // A WAV output that cannot be used ends the command here, before a machine takes over the
  // screen.
  if (audio.backend == AudioOptions::Backend::kWav &&
      !CheckWavOutput(context, kName, files, audio.wavPath, nullptr)) {
    return 1;
  }
  const std::vector<std::string> places = LibraryPlaces(files);
  const std::string libraryPath = FindLibrary(files, places);
  SoundLibrary library(files);
  Status status = kStatusOk;
  // Nothing found and found but not opened end in the same message, which lists the places
  // searched. The open is skipped for an empty path, so status is still kStatusOk then and the
  // path has to be tested as well.
  if (!libraryPath.empty()) library.OpenLibraryReadOnly(libraryPath, status);
  if (libraryPath.empty() || status != kStatusOk) {
    return Failure(context, kName,
                   "cannot open " + std::string(kLibraryName) + ": looked for " +
                       DescribePlaces(files, places));
  }
  // A context without a screen factory falls back to the plain one, so the demo can still run on
  // the console machine.
  const MachineFactory& factory =
      context.makeScreenMachine ? context.makeScreenMachine : context.makeMachine;
  std::unique_ptr<Machine> machine = factory(audio, error);
  if (!machine) return Failure(context, kName, error);

  TextScreen screen(*machine);
  Input input(*machine);
  int16_t present = 0;
  uint16_t buttons = 0;
  input.mouse().MouseReset(present, buttons);
  // Columns 1 to 80 and rows 1 to 25, the whole text screen.
  input.mouse().MouseLimits(1, 80, 1, 25);
  ScreenLayer layer(machine->display());
  // The scheme is chosen from the adapter found and --mono together; its monochrome answer, not
  // the flag itself, decides whether the layer maps its colours.
  const ColourChoice colours =
      ChooseColourScheme(QueryAdapter(*machine).flags, parsed.Has("--mono"), screen);
  if (colours.monochrome) layer.MonoMappingOn();
  layer.ShadowOn(0, colours.scheme.shadowAttr);
  machine->display().SetCursorShape(Display::kHiddenCursorShape);
  UiContext ui{*machine, screen, input, layer, library, colours.scheme, {}};

  MenuTable table;
  ReadMenuTable(kWorkbenchMenuDefinition, table);
  // Room for one whole screen, allocated once and lent to RunMenu on every turn of the loop.
  std::vector<uint8_t> saveArea(Display::kScreenBytes);
  // Both count from 1 and live outside the loop: RunMenu leaves the choice in them, and the next
  // turn starts from there.
  int menu = 1;
  int item = 1;
  std::string keyOut;
  // Also kept across turns, so an accepted spec is the text offered the next time.
  std::string spec = "C:\\TOOLS\\*.VMR";
  for (;;) {
    // The main screen is drawn anew on each turn, which clears away what the last dialog left. If
    // it cannot be shown the demo ends.
    if (!ShowNamedScreen(ui, "MainMenu")) break;
    RunMenu(*machine, screen, input, saveArea, 4, 0, menu, item, keyOut, MenuAction::kKeepOnScreen,
            table, nullptr, colours.menuColours);
    if (keyOut.empty()) break;  // interrupted
    ConfirmBeep(machine->speaker());
    // File, eXit. Any answer but Y falls through to the interrupt test below and back to the menu.
    if (menu == 1 && item == 3) {
      // Configure, File Spec: the field takes row 18 from column 8, 64 wide, so it ends at column
      // 71.
      if (AskYesNo(ui, "Leave the menu demo?") == key_codes::kY) break;
    } else if (menu == 6 && item == 4) {
      FieldPlace place;
      place.row = 18;
      place.column = 8;
      place.width = 64;
      place.attribute = colours.scheme.valueAttr;
      place.overwriteCursor = colours.scheme.blockCursorShape;
      place.insertCursor = colours.scheme.halfCursorShape;
      place.fill = static_cast<char>(0xB0);
      screen.PrintAt(" File spec (Enter accepts, Esc cancels): ", 0, 17, 7,
                     colours.scheme.valueAttr);
      // Printed at the very row and column the field is about to open on, so the present spec
      // stands there from the start.
      screen.PrintAt(spec, 0, 18, 8, colours.scheme.valueAttr);
      std::string result;
      int position = 0;
      FieldKeys keys;
      InputField(ui, spec, place, result, position, keys);
      // Esc leaves the old spec as it was. Otherwise the result counts only up to its first NUL.
      if (keys.scanCode != key_codes::kEsc) spec = CutAtNul(result);
      MessageBox(ui, keys.scanCode == key_codes::kEsc ? "Cancelled." : "File spec: " + spec);
    } else {
      // Entry 0 of a menu's row is its title and the entries from 1 on are its items, which is why
      // item can be used as the index.
      MessageBox(ui, "You chose " + Trimmed(table.text[menu][0]) + ", " +
                         Trimmed(table.text[menu][item]) + ".");
    }
    // An interruption during a dialog comes after keyOut was tested, so it needs a test of its own
    // or the menu would open once more.
    if (machine->keyboard().interruptSignal() != 0) break;
  }
  machine.reset();
  // Also reached after an interruption; main passes the result through InterruptFlag::ExitCode,
  // which accounts for the signal.
  return 0;
}

}  // namespace

const Command kMenuDemoCommand = {kName, "try the workbench's menus and dialogs", Help, Run, true};

}  // namespace vocamire::cli
