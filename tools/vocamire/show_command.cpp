#include <memory>
#include <string>
#include <vector>

#include "library/built_in_screens.h"
#include "library/library_status.h"
#include "library/screen_image.h"
#include "library/screen_layer.h"
#include "library/sound_library.h"
#include "library/status_words.h"
#include "platform/clock.h"
#include "platform/devices/display.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/mouse.h"
#include "platform/host_arguments.h"
#include "platform/machine.h"
#include "platform/terminal_text.h"
#include "vocamire/command.h"
#include "vocamire/options.h"
#include "vocamire/tool_files.h"

namespace vocamire::cli {
namespace {

constexpr std::string_view kName = "show";
constexpr std::string_view kUsage =
    "Usage: vocamire show LIB.SLB NAME [--mono] [--no-shadow]\n"
    "       vocamire show --built-in=notice|message|prompt [--mono] [--no-shadow]\n";
constexpr std::string_view kBuiltIn = "--built-in";
constexpr Option kOptions[] = {Flag("--mono"), Flag("--no-shadow"),
                               Word(kBuiltIn, "NAME", "built-in image", "notice|message|prompt")};
constexpr CommandShape kLibraryShape{kOptions, 2, "name a library and a screen in it"};
constexpr CommandShape kBuiltInShape{kOptions, 0, "--built-in names the image alone"};

// How long one wait for a key lasts before the loop looks again (a wait wakes at any input).
constexpr int64_t kWaitNs = 1'000'000'000;

std::string Help() {
  return std::string(kUsage) +
         "\n"
         "Draws one screen image on the text screen as the programs draw it, at its own\n"
         "position, and waits for a key or a click: the quickest way to look at a design.\n"
         "NAME is a screen entry of the library (any case); --built-in draws one of the\n"
         "images built into the programs instead: the notice shown while a library is\n"
         "rewritten, the message box's frame or the yes/no prompt's frame.\n"
         "\n"
         "Options:\n"
         "  --mono       draw as on a monochrome display: every attribute light grey on\n"
         "               black, keeping blink and intensity\n"
         "  --no-shadow  without the drop shadow the programs give a window that leaves\n"
         "               room for it (one row below, two columns right)\n"
         "\n"
         "Screen options (a monochrome adapter, mda or hercules, draws as --mono does):\n" +
         kScreenArgumentsHelp;
}

// What the screen is read from: an entry of a library, or a built-in image.
struct Shown {
  FileArgument library;
  std::string name;
  std::vector<uint8_t> payload;    // the library's screen image, read and checked
  std::span<const uint8_t> image;  // what is drawn: the payload or a built-in image
};

std::span<const uint8_t> BuiltInImage(std::string_view name) {
  if (name == "notice") return NoticeImage();
  if (name == "message") return MessageFrameImage();
  return PromptFrameImage();
}

// Opens the library and reads name's screen image into shown.payload, checked so that it can
// be drawn, before the screen is taken over: a failure reads as a line in the terminal. False
// when it has said why.
bool ReadEntry(ToolContext& context, HostDosFileSystem& files, Shown& shown,
               SoundLibrary& library) {
  const std::string& host = shown.library.hostName;
  if (!OpenLibraryArgument(context, kName, files, shown.library, library)) return false;
  Status status = kStatusOk;
  const std::string quoted = "\"" + EntryNameText(UpperCaseName(shown.name)) + "\"";
  if (!shown.name.empty()) library.FindEntry(shown.name, status);
  if (shown.name.empty() || status == library_status::kNotFound) {
    Failure(context, kName, NoEntryText(files, shown.library, quoted));
    return false;
  }
  if (status != kStatusOk) {
    Failure(context, kName,
            "cannot read " + quoted + " from " + host + ": " + DescribeStatus(status));
    return false;
  }
  const LibraryEntry& entry = library.LastEntry();
  if (entry.kind != static_cast<uint8_t>(EntryKind::kScreen)) {
    Failure(context, kName,
            quoted + " in " + host + " is " +
                (entry.kind == static_cast<uint8_t>(EntryKind::kSound) ? "a sound"
                                                                       : "of an unknown kind") +
                ", not a screen");
    return false;
  }
  // A record's length comes from the file: nothing is read or allocated past a payload's most.
  std::vector<uint8_t>& payload = shown.payload;
  if (entry.recordLength < 3 || entry.recordLength - 3 > screen_image::kMaxPayloadBytes) {
    status = library_status::kDataError;
  } else {
    payload.resize(entry.recordLength - 3);
    library.ReadFromLibrary(payload, status);
  }
  ScreenImage image;
  if (status == kStatusOk) status = DecodeScreenImage(payload, image);
  if (status != kStatusOk) {
    Failure(context, kName,
            quoted + " in " + host + " cannot be drawn: " +
                (status == library_status::kDataError
                     ? "it is not a whole screen image (vocamire lib check tells why)"
                     : DescribeStatus(status)));
    return false;
  }
  return true;
}

// Until a key, a click or an interruption; at once when no key can reach the program.
void WaitForKeyOrClick(Machine& machine) {
  Keyboard& keyboard = machine.keyboard();
  Mouse& mouse = machine.mouse();
  if (!keyboard.keysLive()) return;
  while (keyboard.interruptSignal() == 0) {
    if (keyboard.HasKey()) {
      keyboard.ReadKey();
      return;
    }
    mouse.Update();
    if (mouse.TakePresses(kMouseLeft).count + mouse.TakePresses(kMouseRight).count > 0) return;
    keyboard.WaitForHostEvent(machine.clock(), kWaitNs);
  }
}

int Run(std::span<const std::string_view> args, ToolContext& context) {
  bool builtIn = false;
  for (std::string_view arg : args) {
    if (arg == "--") break;
    builtIn = builtIn || arg == kBuiltIn || arg.starts_with(std::string(kBuiltIn) + "=");
  }
  ParsedArguments parsed;
  std::string error;
  if (!ParseArguments(args, builtIn ? kBuiltInShape : kLibraryShape, parsed, error)) {
    return UsageError(context, kName, error, kUsage);
  }

  HostDosFileSystem files;
  SoundLibrary library(files);
  Shown shown;
  if (builtIn) {
    shown.image = BuiltInImage(parsed.Value(kBuiltIn));
  } else {
    shown.name = std::string(parsed.operands[1]);
    if (!ResolveFile(context, kName, files, parsed.operands[0], shown.library)) return 1;
    if (!ReadEntry(context, files, shown, library)) return 1;
    shown.image = shown.payload;
  }

  AudioOptions silent;
  silent.backend = AudioOptions::Backend::kNone;
  const MachineFactory& factory =
      context.makeScreenMachine ? context.makeScreenMachine : context.makeMachine;
  std::unique_ptr<Machine> machine = factory(silent, error);
  if (!machine) return Failure(context, kName, error);
  Display& display = machine->display();
  ScreenLayer layer(display);
  // A monochrome adapter gets the monochrome mapping without asking, as the programs give it.
  const bool mono = parsed.Has("--mono") || display.adapter() == EmulatedAdapter::kMda ||
                    display.adapter() == EmulatedAdapter::kHercules;
  if (mono) layer.MonoMappingOn();
  if (!parsed.Has("--no-shadow")) {
    // The programs' shadow: it darkens what is under it (black in monochrome, dark grey on an
    // EGA or VGA, light grey on an older colour adapter).
    const bool egaOrVga =
        display.adapter() == EmulatedAdapter::kEga || display.adapter() == EmulatedAdapter::kVga;
    layer.ShadowOn(0, mono ? 0x00 : egaOrVga ? 0x08 : 0x07);
  }
  display.SetCursorShape(
      Display::kHiddenCursorShape);  // hidden, as the programs keep it over their screens
  layer.DrawScreenImage(shown.image, 0, 0);
  WaitForKeyOrClick(*machine);
  return 0;
}

}  // namespace

const Command kShowCommand = {kName, "draw a screen image and wait for a key", Help, Run, true};

}  // namespace vocamire::cli
