#pragma once

// The pickers on the headless machine over real folders: drive C: and D: are temporary folders,
// S: holds the library with stand-ins for the screens the pickers draw ("FileScrn", "LibLoad",
// "GetFileName", "LibrarySave": blank screens with their name on row 1), open as the program's
// library. Keys are typed as the PC keyboard gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/temp_dir.h"
#include "fakes/test_files.h"
#include "library/library_edit.h"
#include "library/screen_test_helpers.h"
#include "pickers/file_picker.h"
#include "platform/host/host_dos_file_system.h"
#include "platform/host/terminal_machine.h"
#include "sound/tones.h"
#include "ui/ui_fixture.h"

namespace vocamire::testing {

inline constexpr KeyEvent kEnterKey{0x1C, '\r'};
inline constexpr KeyEvent kEscKey{0x01, 0x1B};
inline constexpr KeyEvent kCtrlEscKey{0x01, 0x1B, false, kCtrlHeld};
inline constexpr KeyEvent kTabKey{0x0F, '\t'};
inline constexpr KeyEvent kShiftTabKey{0x0F, 0, false, kLeftShiftHeld};
inline constexpr KeyEvent kF2Key{0x3C, 0};
inline KeyEvent ScanKey(uint8_t scanCode, uint8_t shiftFlags = 0) {
  return KeyEvent{scanCode, 0, false, shiftFlags};
}

// The key a character is typed with on the PC keyboard (the shifted ones with Shift).
inline KeyEvent CharacterKey(char c) {
  static constexpr std::string_view kRows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'",
                                               "zxcvbnm,./"};
  static constexpr std::string_view kShifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"",
                                                  "ZXCVBNM<>?"};
  static constexpr uint8_t kFirstScan[] = {0x02, 0x10, 0x1E, 0x2C};
  const auto character = static_cast<uint8_t>(c);
  if (c == ' ') return {0x39, ' '};
  if (c == '\\') return {0x2B, '\\'};
  for (size_t row = 0; row < 4; ++row) {
    for (const bool shifted : {false, true}) {
      const std::string_view keys = shifted ? kShifted[row] : kRows[row];
      if (const size_t at = keys.find(c); at != std::string_view::npos) {
        return {static_cast<uint8_t>(kFirstScan[row] + at), character, false,
                shifted ? kLeftShiftHeld : uint8_t{0}};
      }
    }
  }
  return {0, character};  // a character no key gives alone
}

// n cells of the fields' fill, B0h, as a screen's text shows it.
inline std::string Shade(int n) {
  std::string shade;
  for (int i = 0; i < n; ++i) shade += "░";
  return shade;
}

// The caller's variables of one FilePicker run.
struct PickerCall {
  void Run(UiContext& ui, int saveScreen = 0) {
    FilePicker(ui, saveScreen, spec, defaultExt, directory, name, mode, status);
  }

  std::string spec;
  std::string defaultExt;
  std::string directory;
  std::string name;
  int mode = picker_mode::kFile;
  Status status = -99;
};

struct PickerRig {
  PickerRig() : f(Options(temp_)) {
    // Blank stand-ins with their name on row 1, so a test sees which one is up.
    std::vector<std::vector<uint8_t>> payloads;
    std::vector<ScreenEntryToAdd> screens;
    for (std::string_view name : kScreens) {
      std::vector<std::string> rows(25, std::string(80, ' '));
      rows[0].replace(0, name.size(), name);
      payloads.push_back(Stored(ImageOf(1, 1, rows, 0x07)));
    }
    for (size_t i = 0; i < kScreens.size(); ++i) screens.push_back({kScreens[i], payloads[i]});
    Status status = 0;
    AddScreenEntries(f.machine.files(), "S:\\PICKERS.SLB", screens, status);
    EXPECT_EQ(status, 0);
    f.library.OpenLibraryReadOnly("S:\\PICKERS.SLB", status);
    EXPECT_EQ(status, 0);
  }

  // Every run ended on the input the test gave, not on the interruption that stops a test gone
  // wrong (which reads as Esc, and would pass for a cancel).
  ~PickerRig() { EXPECT_EQ(f.input.interrupted(), 0) << "waited for input the test did not give"; }

  static HeadlessMachine::Options Options(const TempDir& temp) {
    DriveMap drives;
    for (const char drive : {'C', 'D', 'S'}) {
      const std::filesystem::path root = temp.path() / std::string(1, drive);
      std::filesystem::create_directories(root);
      drives.roots[static_cast<size_t>(drive - 'A')] = root.string();
    }
    HeadlessMachine::Options options;
    options.files = std::make_unique<HostDosFileSystem>(drives);
    options.keyboardCapacity = TerminalMachine::kTypeAheadKeys;  // room for a paste
    return options;
  }

  // A file on a drive: "C/SOUNDS/HELLO.VMR".
  void Put(const std::string& relative, const std::string& contents = "x") const {
    temp_.Write(relative, contents);
  }
  void Folder(const std::string& relative) const {
    std::filesystem::create_directories(temp_.path() / relative);
  }

  void Keys(std::initializer_list<KeyEvent> keys) { f.Keys(keys); }
  void Type(std::string_view text) {
    for (const char c : text) f.Keys({CharacterKey(c)});
  }
  // The screen as it is after the keys so far (and any message they led to is up).
  void Capture() { f.machine.CaptureScreenAt(f.at + 50 * kMs); }
  const std::string& Captured(size_t index) const { return f.machine.captures().at(index); }

  // Row of a captured screen, 1-based.
  static std::string Row(const std::string& screen, int row) {
    return testing::ScreenRow(screen, row);
  }

  int AlertBeeps() const {
    return static_cast<int>(std::count_if(
        f.machine.tones().begin(), f.machine.tones().end(),
        [](const Speaker::ToneSpan& span) { return span.divisor == tones::kAlertFirstDivisor; }));
  }

  static constexpr std::array<std::string_view, 4> kScreens = {"FileScrn", "LibLoad", "GetFileName",
                                                               "LibrarySave"};

  TempDir temp_;
  UiFixture f;
};

}  // namespace vocamire::testing
