// The workbench's start-up, main loop, end and Configure menu, end to end on the headless
// machine (the fixture's).
#include "shell/workbench.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "fakes/test_files.h"
#include "platform/digitizer.h"
#include "platform/headless_machine.h"
#include "shell/digitizer_sources.h"
#include "shell/workbench_fixture.h"
#include "ui/key_codes.h"

namespace vocamire {
namespace {

using namespace key_codes;

class WorkbenchTest : public testing::WorkbenchFixture {
 protected:
  // The next case of a table: a fresh run with no configuration file, Configure open.
  void ConfigureWithoutAFile() {
    Restart();
    std::filesystem::remove(dir.path() / "BIN" / "PARLORA.CFG");
    PastTheTitle();
    OpenMenu(0x2E, 'c');
  }
};

TEST_F(WorkbenchTest, ShowsTheTitleWaitsForAKeyAndEndsThroughFileExit) {
  Machine().CaptureScreenAt(100 * kMs);
  PastTheTitle();
  FileExit();
  EXPECT_EQ(Run(), 0) << printed;
  const std::string& title = machine->captures().front();
  EXPECT_NE(title.find("Version 1.10"), std::string::npos) << title;
  EXPECT_EQ(Row(machine->captures()[1], 4).find("  File   Library    Playback"), 0u)
      << machine->captures()[1];
}

TEST_F(WorkbenchTest, WithoutItsLibraryItStopsWithOneLine) {
  std::filesystem::remove(dir.path() / "BIN" / "PARLORA.SLB");
  EXPECT_EQ(Run(), 1);
  // Printed once the screen is the user's again: named as the host has the files.
  const auto host = [&](const char* path) { return (dir.path() / path).string(); };
  EXPECT_EQ(printed.substr(0, printed.find('\n') + 1),
            "Error 258 opening " + host("BIN/PARLORA.SLB") + ". Program aborted.\n");
  EXPECT_NE(printed.find("(Looked for " + host("WORK/PARLORA.SLB") + ", " +
                         host("BIN/PARLORA.SLB") + ", or " + host("SHARE/VOCAMIRE/PARLORA.SLB")),
            std::string::npos)
      << printed;
}

TEST_F(WorkbenchTest, ASoundFileNamedOnTheCommandLineIsLoadedAndOffersPlayback) {
  dir.Write("WORK/HELLO.VMR", std::string(2000, '\x5A'));
  // No wait on the title: once its dissolve is over the menu comes, open on Playback Go.
  at = 1'000 * kMs;
  Machine().CaptureScreenAt(at);
  Key(kEnter, 13);  // Playback, Go: about a second of sound
  at += 1'500 * kMs;
  FileExit();
  EXPECT_EQ(Run(" hello.vmr /mono "), 0) << printed;
  EXPECT_NE(Row(machine->captures().front(), 6).find("   Go   "), std::string::npos)
      << machine->captures().front();
  // What was played: the file's 2000 bytes (and the one after them) from the start.
  ASSERT_EQ(machine->levels().size(), 2001u * 8);
  EXPECT_EQ(machine->levels()[0], 0);  // 0x5A: 0 1 0 1 1 0 1 0
  EXPECT_EQ(machine->levels()[1], 1);
}

TEST_F(WorkbenchTest, MonoInEitherPlaceOfTheTailMapsTheColours) {
  for (const char* tail : {"/mono", "x /MONO", "/MONO x"}) {
    SCOPED_TRACE(tail);
    Restart();
    if (std::string(tail) != "/mono") dir.Write("WORK/X", std::string(10, '\x01'));
    Machine().CaptureScreenAt(100 * kMs);
    if (std::string(tail) == "/mono") PastTheTitle();
    FileExit();
    EXPECT_EQ(Run(tail), 0);
    // Monochrome: no attribute with a colour in it anywhere on the menu screen.
    for (const auto& row : machine->Attributes()) {
      for (uint8_t attribute : row) {
        const uint8_t fg = attribute & 0x07;
        const uint8_t bg = (attribute >> 4) & 0x07;
        EXPECT_TRUE((fg == 0 || fg == 7 || fg == 1) && (bg == 0 || bg == 7))
            << std::hex << int{attribute};
      }
    }
  }
}

TEST_F(WorkbenchTest, RecordsFromAWavSourceAfterTheCountdownUntilAKey) {
  // A second of a 440 Hz tone at 16 kHz, heard through the digitizer on port 1.
  testing::WavPcm wav;
  wav.rateHz = 16000;
  for (int i = 0; i < 16000; ++i) {
    wav.samples.push_back(static_cast<int16_t>(12000 * std::sin(i * 2 * 3.14159265 * 440 / 16000)));
  }
  dir.Write("WORK/voice.wav", testing::WriteWav(wav));
  DigitizerSourceOptions options;
  Machine().digitizer().Bind(
      1, MakeDigitizerSource(Machine(), {DigitizerSourceSpec::Kind::kWav, "voice.wav"}, options));
  PastTheTitle();
  // Record, Go: the countdown from 05, then the recording, stopped by a key after about 0.5 s.
  OpenMenu(0x13, 'r');  // R opens Record on Go
  Key(kEnter, 13);
  at += 5'500 * kMs;
  Machine().PressKeyAt(at, 0x39, ' ');
  Key(kEsc, 27);
  Key(kEsc, 27);
  Key(0x21, 'f');
  Key(0x2D, 'x');
  Key(kN, 'n');  // the image has changed: not saved
  EXPECT_EQ(Run(), 0) << printed;
  bool sawCountdown = false;
  bool offeredToSave = false;
  for (const std::string& screen : machine->captures()) {
    sawCountdown = sawCountdown || Cells(screen, 13, 49, 2) == "05";
    offeredToSave =
        offeredToSave || screen.find("The sound image has changed") != std::string::npos;
  }
  EXPECT_TRUE(sawCountdown);
  EXPECT_TRUE(offeredToSave);  // a recording was made
}

// A source that fails part way: what it recorded before is the image, played and offered for
// saving, not the old image's length over a mix of both; one that fails at once leaves the old
// image as it was.
TEST_F(WorkbenchTest, ARecordingThatFailsPartWayKeepsWhatItRecorded) {
  // The line held high for bytes whole bytes, then error 31 (a general failure).
  class FailingPort final : public DigitizerPort {
   public:
    explicit FailingPort(int bytes) : ticksLeft_(bytes * 8) {}
    int PowerOn() override { return 0; }
    void PowerOff() override {}
    bool ReadLevel() override { return true; }
    int SampleTicks(std::span<uint8_t> levels) override {
      if (ticksLeft_ < static_cast<int>(levels.size())) return 31;
      std::fill(levels.begin(), levels.end(), 1);
      ticksLeft_ -= static_cast<int>(levels.size());
      return 0;
    }

   private:
    int ticksLeft_;
  };
  struct Case {
    int bytes;          // recorded before the failure
    size_t playedBits;  // by Playback Go afterwards (which plays the byte after the image too)
    bool offered;       // to save at File eXit
  };
  for (const Case c : {Case{100, 808, true}, Case{0, 16008, false}}) {
    SCOPED_TRACE(c.bytes);
    Restart();
    dir.Write("WORK/HELLO.VMR", std::string(2000, '\x5A'));
    Machine().digitizer().Bind(1, std::make_unique<FailingPort>(c.bytes));
    AfterTheTitle();
    OpenMenu(0x13, 'r');  // Record, Go
    Key(kEnter, 13);
    at += 5'500 * kMs;  // past the countdown: the recording fails
    CaptureAt(at);
    const size_t failed = shots - 1;
    Key(kEnter, 13);      // the message goes
    OpenMenu(0x19, 'p');  // Playback, Go
    Key(kEnter, 13);
    at += 1'500 * kMs;
    FileExit();
    if (c.offered) Key(kN, 'n');
    EXPECT_EQ(Run("HELLO.VMR"), 0) << printed;
    EXPECT_NE(machine->captures().at(failed).find("Error  287 during recording."),
              std::string::npos)
        << machine->captures().at(failed);
    EXPECT_EQ(machine->levels().size(), c.playedBits);
    if (c.bytes > 0) {
      EXPECT_TRUE(std::all_of(machine->levels().begin(), machine->levels().begin() + c.bytes * 8,
                              [](uint8_t level) { return level == 1; }));
    }
    EXPECT_EQ(Shown("The sound image has changed"), c.offered);
  }
}

// Esc or a right click during the countdown goes back to the menu before anything is recorded:
// the old image stays, unchanged, and nothing is offered for saving at the end.
TEST_F(WorkbenchTest, TheRecordingCountdownCancelledKeepsTheOldImage) {
  for (const bool click : {false, true}) {
    SCOPED_TRACE(click ? "a right click" : "Esc");
    Restart();
    dir.Write("WORK/HELLO.VMR", std::string(2000, '\x5A'));
    // A source that would record: a second of silence on port 1.
    testing::WavPcm wav;
    wav.rateHz = 16000;
    wav.samples.assign(16000, 0);
    dir.Write("WORK/voice.wav", testing::WriteWav(wav));
    DigitizerSourceOptions options;
    Machine().digitizer().Bind(
        1, MakeDigitizerSource(Machine(), {DigitizerSourceSpec::Kind::kWav, "voice.wav"}, options));
    AfterTheTitle();
    OpenMenu(0x13, 'r');  // Record, Go
    Key(kEnter, 13);
    at += 2'000 * kMs;
    CaptureAt(at);
    const size_t counting = shots - 1;
    at += 100 * kMs;
    if (click) {
      Machine().ClickMouseAt(at, 12, 40, kMouseRight);
    } else {
      Key(kEsc, 27);
    }
    at += 6'000 * kMs;  // long past the end of the countdown
    CaptureAt(at);
    const size_t menu = shots - 1;
    FileExit();  // no question: the image has not changed
    EXPECT_EQ(Run("HELLO.VMR"), 0) << printed;
    EXPECT_EQ(Cells(machine->captures().at(counting), 13, 49, 2), "03");
    const std::string& shown = machine->captures().at(menu);
    EXPECT_TRUE(Row(shown, 4).starts_with("  File   Library")) << shown;
    for (const std::string& screen : machine->captures()) {
      EXPECT_EQ(screen.find("Recording"), std::string::npos) << screen;
      EXPECT_EQ(screen.find("The sound image has changed"), std::string::npos) << screen;
    }
    EXPECT_TRUE(machine->levels().empty());  // nothing recorded, nothing played
  }
}

TEST_F(WorkbenchTest, ThePortChooserCountsUpToFourAndStays) {
  PastTheTitle();
  OpenMenu(0x2E, 'c');  // Configure opens on Port Number
  Key(kEnter, 13);
  Key(kUp);
  Key(kUp);
  Key(kUp);
  Key(kUp);
  Key(kEnter, 13);
  Key(kEsc, 27);
  Key(0x21, 'f');
  Key(0x2D, 'x');
  Key(kN, 'n');  // the configuration has changed: not saved
  EXPECT_EQ(Run(), 0) << printed;
  std::vector<std::string> values;
  for (const std::string& screen : machine->captures()) {
    const std::string cells = Cells(screen, 18, 39, 2);
    if (values.empty() || values.back() != cells) values.push_back(cells);
  }
  EXPECT_NE(std::find(values.begin(), values.end(), "02"), values.end());
  EXPECT_NE(std::find(values.begin(), values.end(), "04"), values.end());
  EXPECT_EQ(std::find(values.begin(), values.end(), "05"), values.end());
}

TEST_F(WorkbenchTest, TheNumberChoosersStopAtTheirLimitsAndADigitPicksThePort) {
  struct Case {
    const char* name;
    int item;      // Downs from Port Number
    uint8_t scan;  // the key pressed, presses times
    uint8_t character;
    int presses;
    const char* file;     // the configuration's first two lines, written by File eXit's Y
    const char* message;  // shown on the way, or nullptr
  };
  const Case cases[] = {
      {"Countdown down to 1", 1, kDown, 0, 6, " 1 \r\n 1 \r\n", nullptr},
      {"Countdown up to 60", 1, kUp, 0, 57, " 1 \r\n 60 \r\n", nullptr},
      {"Port Number by its digit", 0, 0x04, '3', 1, " 3 \r\n 5 \r\n", "Port changed to 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigureWithoutAFile();
    for (int i = 0; i < c.item; ++i) Key(kDown);
    Key(kEnter, 13);
    for (int i = 0; i < c.presses; ++i) Key(c.scan, c.character);
    Key(kEnter, 13);  // leaves the chooser, or closes the message
    Key(kEsc, 27);
    Key(0x21, 'f');
    Key(0x2D, 'x');
    Key(kY, 'y');
    EXPECT_EQ(Run(), 0) << printed;
    if (c.message != nullptr) {
      EXPECT_TRUE(Shown(c.message));
    }
    const std::string file = testing::ReadFile(dir.path() / "BIN" / "PARLORA.CFG");
    EXPECT_EQ(file.substr(0, std::string(c.file).size()), c.file) << file;
  }
}

TEST_F(WorkbenchTest, FileExitAsksToSaveAChangedConfiguration) {
  struct Case {
    const char* name;
    uint8_t answer;
    bool written;
    bool ends;
  };
  const Case cases[] = {{"Y writes", kY, true, true},
                        {"N skips", kN, false, true},
                        {"Esc goes back to the menu", kEsc, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigureWithoutAFile();
    Key(kDown);  // Countdown
    Key(kEnter, 13);
    Key(kUp);  // 06
    Key(kEnter, 13);
    Key(kEsc, 27);
    Key(0x21, 'f');
    Key(0x2D, 'x');
    Key(c.answer);
    if (!c.ends) {  // back in the menu: leave for good, without saving
      FileExit();
      Key(kN, 'n');
    }
    EXPECT_EQ(Run(), 0);
    bool asked = false;
    for (const std::string& screen : machine->captures()) {
      asked = asked || screen.find("Your configuration has changed") != std::string::npos;
    }
    EXPECT_TRUE(asked);
    const std::string file = testing::ReadFile(dir.path() / "BIN" / "PARLORA.CFG");
    EXPECT_EQ(!file.empty(), c.written);
    if (c.written) {
      EXPECT_EQ(file.substr(0, 10), " 1 \r\n 6 \r\n");
    }
  }
}

TEST_F(WorkbenchTest, ThePathEditorTakesAnExistingDirectoryAndRefusesAMissingOne) {
  std::filesystem::create_directories(dir.path() / "SOUNDS");
  PastTheTitle();
  OpenMenu(0x2E, 'c');
  for (int i = 0; i < 3; ++i) Key(kDown);  // File Spec
  Key(kEnter, 13);
  for (const char c : std::string("C:\\NOPE\\*.VMR")) Key(0x1E, static_cast<uint8_t>(c));
  Key(kEnter, 13);  // refused: "DOS error 259. That is an invalid file specification."
  Key(kEnter, 13);  // the message box goes; the field again, with the text
  Key(kHome);
  for (int i = 0; i < 8; ++i) Key(0x53);  // Del the folder, keep *.VMR
  Key(0x52);                              // Ins: insert from here
  for (const char c : std::string("C:\\SOUNDS\\")) Key(0x1E, static_cast<uint8_t>(c));
  Key(kEnter, 13);
  Key(kEsc, 27);
  Key(0x21, 'f');
  Key(0x2D, 'x');
  Key(kY, 'y');
  EXPECT_EQ(Run(), 0) << printed;
  bool refused = false;
  for (const std::string& screen : machine->captures()) {
    refused = refused || screen.find("DOS error 259. That is an invalid file specification.") !=
                             std::string::npos;
  }
  EXPECT_TRUE(refused);
  const std::string file = testing::ReadFile(dir.path() / "BIN" / "PARLORA.CFG");
  EXPECT_NE(file.find("C:\\SOUNDS\\*.VMR\r\n"), std::string::npos) << file;
}

TEST_F(WorkbenchTest, TheLibrarySpecTakesAnExistingDirectoryEvenAnEmptyOne) {
  struct Case {
    const char* name;
    const char* folder;  // typed over C:\WORK\, before *.SLB
    bool made;           // the folder exists
    bool empty;
  };
  for (const Case c : {Case{"a folder with a file", "C:\\LIBS\\", true, false},
                       Case{"an empty folder", "C:\\LIBS\\", true, true},
                       Case{"a missing folder", "C:\\NOPE\\", false, false}}) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir.path() / "LIBS");
    if (c.made) std::filesystem::create_directories(dir.path() / "LIBS");
    if (c.made && !c.empty) dir.Write("LIBS/WORDS.SLB", "x");
    ConfigureWithoutAFile();
    Key(kDown);
    Key(kDown);  // Library Spec
    Key(kEnter, 13);
    Key(kHome);
    for (int i = 0; i < 8; ++i) Key(0x53);  // Del C:\WORK\, keep *.SLB
    Key(0x52);                              // Ins
    Type(c.folder);
    Key(kEnter, 13);
    if (!c.made) {
      Key(kEnter, 13);  // the message goes; the field again
      Key(kEsc, 27);    // and the field is left as it was
    }
    for (int i = 0; i < 4; ++i) Key(kDown);  // Save Config
    Key(kEnter, 13);
    Key(kEsc, 27);
    FileExit();  // saved: nothing to ask
    EXPECT_EQ(Run(), 0) << printed;
    EXPECT_EQ(Shown("DOS error 259. That is an invalid path."), !c.made);
    EXPECT_FALSE(Shown("Your configuration has changed"));
    const std::string file = testing::ReadFile(dir.path() / "BIN" / "PARLORA.CFG");
    EXPECT_NE(file.find(c.made ? "C:\\LIBS\\.SLB\r\n" : "C:\\WORK\\.SLB\r\n"), std::string::npos)
        << file;
  }
}

// A configuration file that cannot be read or written: said at the start and at Save Config,
// and the change is still offered for saving at the end.
TEST_F(WorkbenchTest, AConfigurationFileThatCannotBeReadOrWrittenIsSaid) {
  std::filesystem::create_directories(dir.path() / "BIN" / "PARLORA.CFG");
  CaptureAt(500 * kMs);  // the message, before the title
  at = 1'000 * kMs;
  Key(kEnter, 13);  // "... reading config file." goes
  Key(0x39, ' ');   // past the title
  OpenMenu(0x2E, 'c');
  Key(kDown);  // Countdown
  Key(kEnter, 13);
  Key(kUp);
  Key(kEnter, 13);
  for (int i = 0; i < 5; ++i) Key(kDown);  // Save Config
  Key(kEnter, 13);
  Key(kEnter, 13);  // "... writing config file." goes
  Key(kEsc, 27);
  FileExit();
  Key(kN, 'n');  // still changed: asked, and not saved
  EXPECT_EQ(Run(), 0) << printed;
  EXPECT_TRUE(Shown("Error 261 reading config file.")) << machine->captures().front();
  EXPECT_TRUE(Shown("writing config file."));
  EXPECT_TRUE(Shown("Your configuration has changed"));
}

// A port whose source cannot be opened says so, with the reason, whenever it is chosen, either
// way. Otherwise the user learns it only from a dark indicator, or from an error number after
// a whole countdown.
TEST_F(WorkbenchTest, APortWhoseSourceCannotBeOpenedIsSaidWithItsReason) {
  struct Case {
    const char* name;
    int port;                     // the one that cannot be opened; the others are fine
    std::function<void()> steps;  // from the start to the message
  };
  const Case cases[] = {
      {"chosen by its digit", 2,
       [this] {
         PastTheTitle();
         OpenMenu(0x2E, 'c');  // Configure, Port Number
         Key(kEnter, 13);
         Key(0x03, '2');
         Key(kEnter, 13);  // "Port changed to 2"
       }},
      {"chosen with Up and Enter", 2,
       [this] {
         PastTheTitle();
         OpenMenu(0x2E, 'c');
         Key(kEnter, 13);
         Key(kUp);
         Key(kEnter, 13);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    std::filesystem::remove(dir.path() / "BIN" / "PARLORA.CFG");
    SerialDevice(c.port).FailOpen(ENOENT);
    c.steps();
    CaptureAt(at + 150 * kMs);
    const size_t told = shots - 1;
    Key(kEnter, 13);  // closes it
    FileExit();
    Key(kN, 'n');  // a changed configuration is not saved
    EXPECT_EQ(Run(), 0) << printed;
    const std::string problem = "Port " + std::to_string(c.port) + " cannot be opened: /dev/ttyS" +
                                std::to_string(c.port - 1) + ": no such device";
    EXPECT_NE(machine->captures().at(told).find(problem), std::string::npos)
        << machine->captures().at(told);
    EXPECT_FALSE(Shown("Port 1 cannot"));
  }
}

// At start-up the configured port's problem stands on the last row: a box there would have to
// be closed at every start by a user who only plays and edits.
TEST_F(WorkbenchTest, AtStartUpAPortThatCannotBeOpenedIsANotice) {
  std::filesystem::remove(dir.path() / "BIN" / "PARLORA.CFG");
  SerialDevice(1).FailOpen(ENOENT);
  PastTheTitle();
  FileExit();
  EXPECT_EQ(Run(), 0) << printed;
  EXPECT_EQ(Machine().notices(),
            std::vector<std::string>{"Port 1 cannot be opened: /dev/ttyS0: no such device"});
  EXPECT_FALSE(Shown("Port 1 cannot"));
}

}  // namespace
}  // namespace vocamire
