// The sound editor through the workbench, end to end on the headless machine: a sound file
// named on the command line, Edit Manual or Edit Automatic from the menu, the edits, then
// Playback Go (what it plays is the image) and File eXit (which offers to save the change).
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_fixture.h"
#include "fakes/memory_file_system.h"
#include "fakes/test_files.h"
#include "platform/devices/test_fonts.h"
#include "platform/headless_machine.h"
#include "shell/app_config.h"
#include "shell/workbench.h"
#include "ui/key_codes.h"

namespace vocamire {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::Counting;
constexpr int64_t kMs = 1'000'000;
constexpr int64_t kStepMs = 5000;  // input 5 s apart: the editor's drawing plays meanwhile

// The workbench over files in memory: the built PARLORA.SLB with the editor's stand-in
// screens, and the sound file HELLO.VMR; on a terminal's VGA, or on an adapter with the
// window's graphics modes and PARLORA.CFG's graphics option on.
struct WorkbenchWithSound {
  explicit WorkbenchWithSound(const Bytes& sound, EmulatedAdapter adapter = EmulatedAdapter::kVga,
                              GraphicsSupport graphics = {})
      : machine(testing::EditorFixture::WithMemoryFiles(files, adapter, graphics, &fonts)) {
    if (graphics.modes) {
      AppConfig config = DefaultConfig("C:\\");
      config.useGraphics = -1;
      const std::string text = FormatConfig(config);
      files->Put("C:\\PARLORA.CFG", Bytes(text.begin(), text.end()));
    }
    const std::string built = testing::ReadFile(VOCAMIRE_BIN_DIR "/PARLORA.SLB");
    files->Put("C:\\PARLORA.SLB", Bytes(built.begin(), built.end()));
    testing::AddEditorStandInScreens(*files, "C:\\PARLORA.SLB");
    files->Put("C:\\HELLO.VMR", sound);
    machine.keys().Add(600'000 * kMs, InputEvent::Interrupt(15));  // a test gone wrong ends
  }

  // The next input, a step after the one before.
  void Key(uint8_t scanCode, uint8_t charCode = 0, uint8_t shiftFlags = 0) {
    at += kStepMs;
    machine.keys().Add(at * kMs, KeyEvent{scanCode, charCode, false, shiftFlags});
  }
  void Click(int row, int column) {
    at += kStepMs;
    machine.ClickMouseAt(at * kMs, row, column);
  }
  void Capture() { machine.CaptureScreenAt((at + kStepMs / 2) * kMs); }
  // From the main menu (its box open on the last choice): a title's hot letter, then an
  // item's.
  void Menu(uint8_t titleScan, uint8_t itemScan) {
    Key(key_codes::kEsc, 27);
    Key(titleScan);
    Key(itemScan);
  }

  int Run(std::string_view tail = "HELLO.VMR") {
    Workbench workbench(machine, [&](std::string_view text) { printed += text; });
    workbench.SetProgramPath("C:\\PARLORA.EXE");
    return workbench.Run(tail);
  }

  // The last playback's bytes: the image, as Playback Go plays it, and the byte after it.
  Bytes LastPlayed(size_t bytes) const {
    const std::vector<uint8_t>& levels = machine.levels();
    Bytes played;
    if (levels.size() < bytes * 8) return played;
    for (size_t i = levels.size() - bytes * 8; i + 8 <= levels.size(); i += 8) {
      uint8_t byte = 0;
      for (size_t bit = 0; bit < 8; ++bit) byte = static_cast<uint8_t>(byte << 1 | levels[i + bit]);
      played.push_back(byte);
    }
    return played;
  }

  FontSet fonts = testing::MarkedFonts();
  testing::MemoryFileSystem* files = nullptr;
  HeadlessMachine machine;
  std::string printed;
  int64_t at = 0;
};

bool Shows(const std::string& screen, std::string_view text) {
  return screen.find(text) != std::string::npos;
}

// Edit, Manual, then by the keyboard cursor mode with columns 2 and 3 spanned.
void SpanColumnsTwoAndThree(WorkbenchWithSound& w) {
  w.Menu(0x12, 0x32);  // Edit, Manual
  w.Key(key_codes::kEnter, 13);
  w.Key(key_codes::kRight);
  w.Key(key_codes::kRight);
  w.Key(key_codes::kEnter, 13);
  w.Key(key_codes::kRight);
}

TEST(EditorFlowTest, EditManualSelectsCutsPastesAndUndoesThenTheImageIsPlayedAndOffered) {
  const Bytes sound = Counting(4000);  // columns of 64 bytes at the default zoom
  WorkbenchWithSound w(sound);
  // The keyboard: columns 2 and 3 cut (Shift+Del), the message dismissed.
  SpanColumnsTwoAndThree(w);
  w.Key(key_codes::kDelete, 0, kLeftShiftHeld);
  w.Capture();
  w.Key(0x39, ' ');
  // The mouse: a click on column 10 (cursor mode and the mark), one on column 11, then the
  // P button pastes at byte 640.
  w.Click(5, 12);
  w.Click(5, 13);
  w.Capture();
  w.Click(21, 60);
  w.Capture();
  // Undo in scroll mode, Yes, and out.
  w.Key(0x16, 'u');
  w.Capture();
  w.Key(0x15, 'y');
  w.Key(key_codes::kEsc, 27);
  w.Menu(0x19, 0x22);  // Playback, Go
  w.Menu(0x21, 0x2D);  // File, eXit: the changed image is offered for saving
  w.Capture();
  w.Key(0x31, 'n');
  EXPECT_EQ(w.Run(), 0) << w.printed;

  ASSERT_EQ(w.machine.captures().size(), 5u);
  const std::vector<std::string>& shots = w.machine.captures();
  EXPECT_TRUE(Shows(shots[0], "Data has been copied to the clipboard before deleting."))
      << shots[0];
  // Columns 10 and 11 selected: 128 bytes from 640.
  EXPECT_TRUE(Shows(shots[1], "ManualEdit5")) << shots[1];
  EXPECT_EQ(shots[1].substr(shots[1].find("00640"), 14), "00640    00767");
  EXPECT_TRUE(Shows(shots[2], "ManualEdit3")) << shots[2];
  EXPECT_TRUE(Shows(shots[2], "03999")) << shots[2];  // the paste made it 4000 bytes again
  EXPECT_TRUE(Shows(shots[3], "Are you sure you wish to undo the last operation?")) << shots[3];
  EXPECT_TRUE(Shows(shots[4], "The sound image has changed. Do you want to save it?")) << shots[4];
  // Played: the image with the cut, the paste undone (and the byte after it).
  Bytes expected(sound.begin(), sound.begin() + 128);
  expected.insert(expected.end(), sound.begin() + 256, sound.end());
  EXPECT_EQ(w.LastPlayed(expected.size() + 1).size(), expected.size() + 1);
  Bytes played = w.LastPlayed(expected.size() + 1);
  played.pop_back();
  EXPECT_EQ(played, expected);
}

// The editor marks the image changed only as cursor mode is left: an edit made there and
// ended by a closed terminal is still what the workbench keeps.
TEST(EditorFlowTest, AnEditEndedByAnInterruptionInCursorModeIsKept) {
  const Bytes sound = Counting(4000);  // columns of 64 bytes at the default zoom
  WorkbenchWithSound w(sound);
  SpanColumnsTwoAndThree(w);
  w.Key(0x20, 'd');  // deleted, still in cursor mode
  w.at += kStepMs;
  w.machine.keys().Add(w.at * kMs, InputEvent::Interrupt(SIGHUP));
  w.Run();
  EXPECT_EQ(w.printed, "The changed sound image was not saved: it is kept in C:\\RESCUE00.VMR.\n");
  Bytes expected(sound.begin(), sound.begin() + 128);
  expected.insert(expected.end(), sound.begin() + 256, sound.end());
  ASSERT_NE(w.files->Get("C:\\RESCUE00.VMR"), nullptr);
  EXPECT_EQ(*w.files->Get("C:\\RESCUE00.VMR"), expected);
}

TEST(EditorFlowTest, EditAutomaticTrimsAndRemovesGlitchesWithA) {
  // Columns of 128 bytes (the default sensitivity): four of silence, three of sound, one of
  // silence, a glitch, silence, two of sound, three of silence.
  Bytes sound;
  auto append = [&](int columns, int kind) {
    for (int c = 0; c < columns; ++c) {
      Bytes column(128, 0);
      if (kind == 1) {
        for (size_t i = 3; i < column.size(); i += 4) column[i] = 0x80;
      }
      if (kind == 2) column[41] = 0x01;
      sound.insert(sound.end(), column.begin(), column.end());
    }
  };
  append(4, 0);
  append(3, 1);
  append(1, 0);
  append(1, 2);
  append(1, 0);
  append(2, 1);
  append(3, 0);
  WorkbenchWithSound w(sound);
  w.Menu(0x12, 0x1E);  // Edit, Automatic
  w.Key(0x1E, 'a');    // A
  w.Capture();
  w.Key(0x39, ' ');
  w.Capture();
  w.Key(key_codes::kEsc, 27);
  w.Menu(0x19, 0x22);  // Playback, Go
  w.Menu(0x21, 0x2D);  // File, eXit
  w.Capture();
  w.Key(0x31, 'n');
  EXPECT_EQ(w.Run(), 0) << w.printed;

  const std::vector<std::string>& shots = w.machine.captures();
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_TRUE(Shows(shots[0], "1 glitch was removed.")) << shots[0];
  EXPECT_TRUE(Shows(shots[1], "Autoedit")) << shots[1];
  EXPECT_TRUE(Shows(shots[2], "The sound image has changed. Do you want to save it?")) << shots[2];
  // Sound from column 4 to the end of column 11, the glitch in column 8 gone.
  Bytes expected(sound.begin() + 4 * 128, sound.begin() + 12 * 128);
  std::fill(expected.begin() + 4 * 128, expected.begin() + 5 * 128, uint8_t{0});
  Bytes played = w.LastPlayed(expected.size() + 1);
  ASSERT_EQ(played.size(), expected.size() + 1);
  played.pop_back();
  EXPECT_EQ(played, expected);
}

// The zoom chosen in the editor stays for its next use, until the graphics choice changes:
// then the new display mode's default applies.
TEST(EditorFlowTest, TheEditorsZoomStaysUntilTheGraphicsChoiceChanges) {
  WorkbenchWithSound w(Counting(4000));
  w.Menu(0x12, 0x32);  // Edit, Manual: the text mode's level 3
  w.Key(0x02, '1');    // level 1
  w.Key(key_codes::kEsc, 27);
  w.Menu(0x12, 0x32);
  w.Capture();
  w.Key(key_codes::kEsc, 27);
  w.Menu(0x2E, 0x22);  // Configure, Graphics: Yes
  w.Key(key_codes::kY, 'y');
  w.Menu(0x2E, 0x22);  // and No again
  w.Key(key_codes::kN, 'n');
  w.Menu(0x12, 0x32);
  w.Capture();
  w.Key(key_codes::kEsc, 27);
  w.Menu(0x21, 0x2D);         // File, eXit
  w.Key(key_codes::kN, 'n');  // the changed configuration not saved
  EXPECT_EQ(w.Run(), 0) << w.printed;
  const std::vector<std::string>& shots = w.machine.captures();
  ASSERT_EQ(shots.size(), 2u);
  // The level at row 24, columns 18 and 19.
  EXPECT_EQ(testing::ScreenRow(shots[0], 24).substr(17, 2), " 1") << shots[0];
  EXPECT_EQ(testing::ScreenRow(shots[1], 24).substr(17, 2), " 3") << shots[1];
}

TEST(EditorFlowTest, WithGraphicsConfiguredEditManualRunsInTheAdaptersModeUnlessMono) {
  struct Case {
    const char* name;
    EmulatedAdapter adapter;
    std::string_view tail;
    GraphicsMode mode;
    size_t cutFrom;  // what a click at pixel (110, 100) and D cut
    size_t cutTo;
  };
  const Case cases[] = {
      // Graph column 110 - 8 - 2 = 100, of 12 bytes at the graphics zoom 3.
      {"a VGA: the EGA's mode", EmulatedAdapter::kVga, "HELLO.VMR", GraphicsMode::kEga, 1200, 1212},
      {"a CGA", EmulatedAdapter::kCga, "HELLO.VMR", GraphicsMode::kCga, 1200, 1212},
      // Text cell 14 of row 13: column 12, of 64 bytes at the text zoom 5.
      {"/MONO: text", EmulatedAdapter::kVga, "HELLO.VMR /MONO", GraphicsMode::kNone, 768, 832},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes sound = Counting(4000);
    WorkbenchWithSound w(sound, c.adapter, {true, true});
    w.Menu(0x12, 0x32);  // Edit, Manual
    GraphicsMode mode = GraphicsMode::kNone;
    w.machine.keys().AddAction((w.at + kStepMs / 2) * kMs,
                               [&] { mode = w.machine.display().graphicsMode(); });
    w.at += kStepMs;
    w.machine.ClickMousePixelsAt(w.at * kMs, 110, 100);
    w.Key(0x20, 'd');
    w.Key(key_codes::kEsc, 27);
    w.Capture();         // the main menu again, in text mode
    w.Menu(0x19, 0x22);  // Playback, Go
    w.Menu(0x21, 0x2D);  // File, eXit
    w.Key(0x31, 'n');
    EXPECT_EQ(w.Run(c.tail), 0) << w.printed;
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(w.machine.display().graphicsMode(), GraphicsMode::kNone);
    ASSERT_EQ(w.machine.captures().size(), 1u);
    EXPECT_TRUE(Shows(w.machine.captures()[0], "PARLORA · one-bit speech workbench"))
        << w.machine.captures()[0];
    const Bytes expected = testing::Cut(sound, c.cutFrom, c.cutTo);
    Bytes played = w.LastPlayed(expected.size() + 1);
    ASSERT_EQ(played.size(), expected.size() + 1);
    played.pop_back();
    EXPECT_EQ(played, expected);
  }
}

}  // namespace
}  // namespace vocamire
