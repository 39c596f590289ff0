// A workbench ended by an interruption (the terminal closed, a shutdown), or that must stop,
// keeps a changed sound image in a new file rather than losing it, end to end on the headless
// machine.
#include "shell/unsaved_sound.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "fakes/failing_file_system.h"
#include "fakes/test_files.h"
#include "shell/app_config.h"
#include "shell/workbench_fixture.h"
#include "ui/key_codes.h"

namespace vocamire {
namespace {

using namespace key_codes;
using Bytes = testing::MemoryFileSystem::Bytes;

constexpr uint8_t kR = 0x13;
constexpr uint8_t kL = 0x26;
constexpr uint8_t kF = 0x21;

class UnsavedSoundTest : public testing::WorkbenchFixture {
 protected:
  // Record, Go with the default countdown of 5 s, stopped by a key half a second in.
  void Record() {
    OpenMenu(kR, 'r');
    Key(kEnter, 13);
    at += 5'500 * kMs;
    Machine().PressKeyAt(at, 0x39, ' ');
    at += 500 * kMs;
  }
  void Interrupt(int signalNumber) {
    at += 200 * kMs;
    Machine().keys().Add(at, InputEvent::Interrupt(signalNumber));
  }
  // The bytes the same recording gives when the user saves it as C:\SAVED.VMR.
  Bytes SavedRecording() {
    Restart();
    testing::MemoryFileSystem& files = UseMemoryFiles();
    PastTheTitle();
    Record();
    FileExit();
    Key(kY, 'y');
    Key(kF, 'f');
    Type("C:\\SAVED.VMR");
    Key(kEnter, 13);
    EXPECT_EQ(Run(), 0);
    const Bytes* saved = files.Get("C:\\SAVED.VMR");
    return saved != nullptr ? *saved : Bytes();
  }
};

TEST_F(UnsavedSoundTest, AnInterruptedRecordingIsKeptInTheFirstFreeRescueFile) {
  const Bytes recorded = SavedRecording();
  ASSERT_GT(recorded.size(), 500u);
  for (const int signalNumber : {SIGHUP, SIGTERM, SIGINT}) {
    SCOPED_TRACE(signalNumber);
    Restart();
    printed.clear();
    testing::MemoryFileSystem& files = UseMemoryFiles();
    const Bytes mine = {1, 2, 3};
    files.Put("C:\\RESCUE00.VMR", mine);  // the user's own file of that name
    PastTheTitle();
    Record();
    Interrupt(signalNumber);
    Run();
    ASSERT_NE(files.Get("C:\\RESCUE01.VMR"), nullptr) << printed;
    EXPECT_EQ(*files.Get("C:\\RESCUE01.VMR"), recorded);
    EXPECT_EQ(*files.Get("C:\\RESCUE00.VMR"), mine);
    EXPECT_EQ(printed, "The changed sound image was not saved: it is kept in C:\\RESCUE01.VMR.\n");
  }
}

TEST_F(UnsavedSoundTest, AWorkbenchThatMustStopKeepsTheRecordingToo) {
  testing::MemoryFileSystem& files = UseMemoryFiles();
  PastTheTitle();
  Record();
  OpenMenu(kL, 'l');
  Key(kL, 'l');  // Library, Load
  Key(kN, 'n');  // not saved first
  Then([&] { files.Delete("C:\\BIN\\PARLORA.SLB"); });
  Key(kEsc, 27);  // the picker left: the workbench's library cannot be opened again
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(printed,
            "Error-1 opening PARLORA.SLB. Program aborted.\n"
            "The changed sound image was not saved: it is kept in C:\\RESCUE00.VMR.\n");
  ASSERT_NE(files.Get("C:\\RESCUE00.VMR"), nullptr);
  EXPECT_GT(files.Get("C:\\RESCUE00.VMR")->size(), 500u);
}

TEST_F(UnsavedSoundTest, NothingIsWrittenWhenNothingChangedOrTheUserChoseNotToSave) {
  struct Case {
    const char* name;
    bool record;
    bool exitWithoutSaving;
  };
  const Case cases[] = {{"no sound image", false, false},
                        {"File eXit, and No to saving", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    printed.clear();
    testing::MemoryFileSystem& files = UseMemoryFiles();
    PastTheTitle();
    if (c.record) Record();
    if (c.exitWithoutSaving) {
      FileExit();
      Key(kN, 'n');
    } else {
      Interrupt(SIGHUP);
    }
    Run();
    EXPECT_EQ(files.Get("C:\\RESCUE00.VMR"), nullptr);
    EXPECT_EQ(printed, "");
  }
}

// A sound folder that cannot take the file (gone since the configuration named it, or every
// name taken) hands on to the current folder, then the library folder.
TEST_F(UnsavedSoundTest, ASoundFolderThatCannotTakeItHandsOnToTheNextFolder) {
  struct Case {
    const char* name;
    bool soundFolderThere;
    std::vector<const char*> taken;  // folders of the test's drive with all 100 names taken
    const char* kept;
  };
  const Case cases[] = {
      {"the sound folder gone", false, {}, "WORK/RESCUE00.VMR"},
      {"every name taken", true, {"SOUNDS"}, "WORK/RESCUE00.VMR"},
      {"gone, and the current folder full of them", false, {"WORK"}, "LIBS/RESCUE00.VMR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    printed.clear();
    // WORK, the current folder, stays; only what a case put in it goes.
    for (const char* folder : {"SOUNDS", "LIBS"}) std::filesystem::remove_all(dir.path() / folder);
    for (const auto& file : std::filesystem::directory_iterator(dir.path() / "WORK")) {
      std::filesystem::remove(file.path());
    }
    std::filesystem::create_directories(dir.path() / "LIBS");
    if (c.soundFolderThere) std::filesystem::create_directories(dir.path() / "SOUNDS");
    for (const char* folder : c.taken) {
      for (int number = 0; number < 100; ++number) {
        char name[16];
        std::snprintf(name, sizeof name, "RESCUE%02d.VMR", number);
        dir.Write(std::string(folder) + "/" + name, "mine");
      }
    }
    AppConfig config = DefaultConfig("C:\\SOUNDS\\");
    config.libraryDir = "C:\\LIBS\\";
    dir.Write("BIN/PARLORA.CFG", FormatConfig(config));
    PastTheTitle();
    Record();
    Interrupt(SIGHUP);
    Run();
    EXPECT_EQ(printed, "The changed sound image was not saved: it is kept in " +
                           (dir.path() / c.kept).string() + ".\n");
    EXPECT_GT(testing::ReadFile(dir.path() / c.kept).size(), 500u);
    for (const char* folder : c.taken) {
      EXPECT_EQ(testing::ReadFile(dir.path() / folder / "RESCUE99.VMR"), "mine");
    }
  }
}

// Another workbench ended at the same moment (a shutdown ends them all) takes RESCUE00.VMR
// just as this one finds it free: this sound goes to the next name, and theirs stays.
TEST_F(UnsavedSoundTest, TwoWorkbenchesEndedAtOnceNeverKeepTheirSoundsInOneFile) {
  testing::MemoryFileSystem memory;
  const std::string built = testing::ReadFile(std::string(VOCAMIRE_BIN_DIR) + "/PARLORA.SLB");
  memory.Put("C:\\BIN\\PARLORA.SLB", Bytes(built.begin(), built.end()));
  auto racing = std::make_unique<testing::FailingFileSystem>(memory);
  const Bytes theirs = {7, 7, 7};
  bool taken = false;
  // Right before the first step that makes a file: whatever looked for a free name has looked.
  racing->beforeCall = [&](std::string_view call) {
    if (!taken && (call == "CreateNew" || call == "StartReplacement" || call == "Create")) {
      memory.Put("C:\\RESCUE00.VMR", theirs);
      taken = true;
    }
  };
  HeadlessMachine::Options options;
  options.files = std::move(racing);
  machine = std::make_unique<HeadlessMachine>(std::move(options));
  machine->keys().Add(600'000 * kMs, InputEvent::Interrupt(15));
  PastTheTitle();
  Record();
  Interrupt(SIGTERM);
  Run();
  EXPECT_EQ(printed, "The changed sound image was not saved: it is kept in C:\\RESCUE01.VMR.\n");
  EXPECT_EQ(*memory.Get("C:\\RESCUE00.VMR"), theirs);
  ASSERT_NE(memory.Get("C:\\RESCUE01.VMR"), nullptr);
  EXPECT_GT(memory.Get("C:\\RESCUE01.VMR")->size(), 500u);
}

TEST_F(UnsavedSoundTest, AKeepingThatFailsSaysWhy) {
  struct Case {
    const char* name;
    size_t diskRoomBytes;
    int writeError;
    const char* told;
  };
  const Case cases[] = {
      {"a full disk", 10, 0,
       "The changed sound image was not saved, and the disk is too full to keep it.\n"},
      {"a write error", SIZE_MAX, 5,
       "The changed sound image was not saved, and could not be kept: error 261.\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    printed.clear();
    testing::MemoryFileSystem& files = UseMemoryFiles();
    files.diskRoomBytes = c.diskRoomBytes;
    files.writeError = c.writeError;
    PastTheTitle();
    Record();
    Interrupt(SIGTERM);
    Run();
    EXPECT_EQ(printed, c.told);
  }
}

// A sound kept where nobody read the line (a workbench closed from the desktop) is told of at
// the next start, on the last row, until the user has dealt with it.
TEST_F(UnsavedSoundTest, TheNextStartTellsOfTheKeptSounds) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> notices;
  };
  const Case cases[] = {
      {"none kept", {"WORK/TAKE1.VMR", "WORK/RESCUE.TXT"}, {}},
      {"one",
       {"WORK/RESCUE03.VMR"},
       {"A sound that was not saved is kept in C:\\WORK\\RESCUE03.VMR; File, Load opens it."}},
      {"several",
       {"WORK/RESCUE07.VMR", "WORK/RESCUE02.VMR", "WORK/RESCUE11.VMR"},
       {"Sounds that were not saved are kept in C:\\WORK\\RESCUE02.VMR and 2 more; File, Load "
        "opens them."}},
      {"in the settings' folder, where the sound folder could not take it",
       {"BIN/RESCUE00.VMR"},
       {"A sound that was not saved is kept in C:\\BIN\\RESCUE00.VMR; File, Load opens it."}},
      {"the sound folder's named first",
       {"BIN/RESCUE00.VMR", "WORK/RESCUE05.VMR"},
       {"Sounds that were not saved are kept in C:\\WORK\\RESCUE05.VMR and 1 more; File, Load "
        "opens them."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    for (const std::string& name : c.files) dir.Write(name, "x");
    PastTheTitle();
    FileExit();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Machine().notices(), c.notices);
    for (const std::string& name : c.files) std::filesystem::remove(dir.path() / name);
  }
}

// Once the program has ended the user looks for the file on the host: the line names the
// host's path, which is where a file manager or a shell finds it.
TEST_F(UnsavedSoundTest, TheLineAfterTheEndNamesTheHostsPath) {
  PastTheTitle();
  Record();
  Interrupt(SIGHUP);
  Run();
  const std::filesystem::path kept = dir.path() / "WORK" / "RESCUE00.VMR";
  EXPECT_TRUE(std::filesystem::exists(kept));
  EXPECT_EQ(printed,
            "The changed sound image was not saved: it is kept in " + kept.string() + ".\n");
}

}  // namespace
}  // namespace vocamire
