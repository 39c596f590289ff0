#pragma once

// The editor on the headless machine, with stand-ins for its screen images: the tests rely on
// the rows and columns the editor prints and reads clicks at, never on the shipped screens'
// design. Each stand-in is as wide as the screen (so it casts no shadow) and names itself on
// row 1: "ManualEdit1", the help pages and "Autoedit" fill the whole screen with blanks in
// 0x31, the others are that one row.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/graphics_driver.h"
#include "editor/sound_editor.h"
#include "fakes/memory_file_system.h"
#include "fakes/test_files.h"
#include "library/library_edit.h"
#include "library/screen_image.h"
#include "library/screen_layer.h"
#include "library/sound_library.h"
#include "platform/devices/test_fonts.h"
#include "platform/headless_machine.h"
#include "sound/playback.h"
#include "sound/sound_image.h"
#include "ui/colour_scheme.h"
#include "ui/input.h"
#include "ui/text_screen.h"
#include "ui/ui_context.h"
#include "ui/video_bios.h"

namespace vocamire::testing {

constexpr int64_t kMs = 1'000'000;
constexpr std::string_view kStandInLibrary = "C:\\PARLORA.SLB";

// Every byte of an image different from its neighbours: what moved where shows.
inline std::vector<uint8_t> Counting(size_t length) {
  std::vector<uint8_t> bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  return bytes;
}

// The bytes without those from from to to.
inline std::vector<uint8_t> Cut(const std::vector<uint8_t>& bytes, size_t from, size_t to) {
  std::vector<uint8_t> out(bytes.begin(), bytes.begin() + static_cast<long>(from));
  out.insert(out.end(), bytes.begin() + static_cast<long>(to), bytes.end());
  return out;
}

// A 1 x 2 screen image ("X" over "Y") at row 2, column 2: drawn with the drop shadow of screen
// images on, the cell at row 3, column 3 takes the shadow's attribute.
inline std::vector<uint8_t> ShadowProbeImage() {
  ScreenImage image;
  image.row = 2;
  image.column = 2;
  image.width = 1;
  image.height = 2;
  image.characters = {'X', 'Y'};
  image.attributes = {0x1F, 0x1F};
  std::vector<uint8_t> payload;
  EncodeScreenImage(image, payload);
  return payload;
}

inline std::vector<uint8_t> StandInScreen(std::string_view name, bool wholeScreen) {
  ScreenImage image;
  image.width = 80;
  image.height = wholeScreen ? 25 : 1;
  image.characters.assign(image.cells(), ' ');
  std::copy(name.begin(), name.end(), image.characters.begin());
  image.attributes.assign(image.cells(), 0x31);
  std::vector<uint8_t> payload;
  EncodeScreenImage(image, payload);
  return payload;
}

// Puts the stand-ins into the library at path (created if need be), in place of screens of
// their names. "Playback" stands for the main menu's "PlayBack" too.
inline Status AddEditorStandInScreens(DosFileSystem& files, std::string_view path) {
  struct Name {
    std::string_view name;
    bool wholeScreen;
  };
  constexpr Name kNames[] = {{"ManualEdit1", true},  {"ManualEdit2", false}, {"ManualEdit3", false},
                             {"ManualEdit4", false}, {"ManualEdit5", false}, {"Help1", true},
                             {"Help2", true},        {"Help3", true},        {"Autoedit", true},
                             {"Autowait", false},    {"Playback", false}};
  std::vector<std::vector<uint8_t>> payloads;
  std::vector<ScreenEntryToAdd> entries;
  for (const Name& n : kNames) payloads.push_back(StandInScreen(n.name, n.wholeScreen));
  for (size_t i = 0; i < payloads.size(); ++i) entries.push_back({kNames[i].name, payloads[i]});
  Status status = kStatusOk;
  AddScreenEntries(files, path, entries, status);
  return status;
}

// The editor's context over a headless machine whose files hold the stand-in library: a
// terminal's VGA by default, or an adapter with the window's graphics modes (and glyphs that
// mark 'A' and the full block), whose graphics driver the context then carries. A test that
// goes wrong waits for input for ever: the interruption scripted at ten minutes ends it.
struct EditorFixture {
  explicit EditorFixture(EmulatedAdapter adapter = EmulatedAdapter::kVga,
                         GraphicsSupport graphics = {})
      : machine(WithMemoryFiles(files, adapter, graphics, &fonts)) {
    AddEditorStandInScreens(*files, kStandInLibrary);
    Status status = kStatusOk;
    library.OpenLibraryReadOnly(kStandInLibrary, status);
    int16_t present = 0;
    uint16_t buttons = 0;
    input.mouse().MouseReset(present, buttons);
    machine.keys().Add(600'000 * kMs, InputEvent::Interrupt(15));
  }

  // The image: the bytes given, then silence.
  void Load(const std::vector<uint8_t>& bytes) {
    std::fill(image.area.begin(), image.area.end(), uint8_t{0});
    std::copy(bytes.begin(), bytes.end(), image.area.begin());
    soundLength = static_cast<uint16_t>(bytes.size());
  }
  std::vector<uint8_t> Image() const {
    return std::vector<uint8_t>(image.area.begin(), image.area.begin() + soundLength);
  }

  // Input at instants of the virtual clock, in milliseconds.
  void Key(int64_t atMs, uint8_t scanCode, uint8_t charCode = 0, uint8_t shiftFlags = 0) {
    machine.keys().Add(atMs * kMs, KeyEvent{scanCode, charCode, false, shiftFlags});
  }
  void Click(int64_t atMs, int row, int column, uint8_t button = kMouseLeft) {
    machine.ClickMouseAt(atMs * kMs, row, column, button);
  }
  void Capture(int64_t atMs) { machine.CaptureScreenAt(atMs * kMs); }
  // A capture's row (1-based), as ScreenText gives it.
  std::string CapturedRow(size_t capture, int row) const {
    return ScreenRow(machine.captures().at(capture), row);
  }

  void Run(int mode) { RunSoundEditor(context, mode); }

  static HeadlessMachine::Options WithMemoryFiles(MemoryFileSystem*& files,
                                                  EmulatedAdapter adapter = EmulatedAdapter::kVga,
                                                  GraphicsSupport graphics = {},
                                                  const FontSet* fonts = nullptr) {
    auto memory = std::make_unique<MemoryFileSystem>();
    files = memory.get();
    HeadlessMachine::Options options;
    options.files = std::move(memory);
    options.adapter = adapter;
    options.graphics = graphics;
    options.fonts = fonts;
    return options;
  }

  FontSet fonts = MarkedFonts();
  MemoryFileSystem* files = nullptr;
  HeadlessMachine machine;
  TextScreen screen{machine};
  Input input{machine};
  ScreenLayer screens{machine.display()};
  SoundLibrary library{machine.files()};
  UiContext ui{machine, screen,  input,
               screens, library, ChooseColourScheme(QueryAdapter(machine).flags, false).scheme,
               {}};
  GraphicsDriver graphics{ui};
  Playback playback{machine};
  SoundImage image;
  uint16_t soundLength = 0;
  bool soundChanged = false;
  ClipboardBuffer clipboard;
  EditorSettings settings;
  std::vector<uint8_t> pageSave = std::vector<uint8_t>(4000);
  EditorContext context{ui,        playback, image.area, soundLength, soundChanged,
                        clipboard, settings, pageSave,   false,       &graphics};
};

}  // namespace vocamire::testing
