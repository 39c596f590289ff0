// The File and Library menus' Load and Save end to end on the headless machine: scripted keys
// in, the screens, the sounds played and the files written out.
#include "shell/file_flows.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fakes/test_files.h"
#include "library/library_builder.h"
#include "library/library_format.h"
#include "library/library_test_files.h"
#include "library/library_walk.h"
#include "library/sound_library.h"
#include "platform/host/host_dos_file_system.h"
#include "shell/workbench_fixture.h"
#include "sound/tones.h"
#include "ui/key_codes.h"

namespace vocamire {
namespace {

using namespace key_codes;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t kTab = 0x0F;
constexpr uint8_t kF2 = 0x3C;
constexpr uint8_t kS = 0x1F;
constexpr uint8_t kP = 0x19;
constexpr uint8_t kR = 0x13;

const Bytes kHello = testing::Sound(1000, 9);
const Bytes kOther = testing::Sound(1500, 4);
const Bytes kRain = testing::Sound(3000, 1);
const Bytes kSun = testing::Sound(10, 2);
const Bytes kWind = testing::Sound(400, 3);

std::string AsString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
// The names of a library's entries, in its index's order.
std::vector<std::string> EntryNames(const Bytes& library) {
  std::vector<std::string> names;
  for (const LibraryEntry& entry : WalkLibrary(library).entries) names.push_back(entry.name);
  return names;
}
Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// WIND, RAIN and SUN (sounds) and TITLE (a screen).
Bytes WordsLibrary() {
  LibraryBuilder builder;
  Status status = 0;
  builder.AddSound("WIND", kWind, status);
  builder.AddSound("RAIN", kRain, status);
  builder.AddSound("SUN", kSun, status);
  builder.AddRecord("TITLE", testing::RawRecord(0, testing::ScreenPayload()));
  return builder.Build();
}

class FileFlowsTest : public testing::WorkbenchFixture {
 protected:
  // The menu's items by their letters: File (F) and Library (L), each with Load (L) and
  // Save (S).
  void FileLoad() {
    OpenMenu(kF, 'f');
    Key(kL, 'l');
  }
  void FileSave() {
    OpenMenu(kF, 'f');
    Key(kS, 's');
  }
  void LibraryLoad() {
    OpenMenu(kL, 'l');
    Key(kL, 'l');
  }
  void LibrarySave() {
    OpenMenu(kL, 'l');
    Key(kS, 's');
  }
  void PlaybackGo() {
    OpenMenu(kP, 'p');
    Key(kEnter, 13);
    at += 1'500 * kMs;
  }
  // Record, Go with the default countdown of 5 s, stopped by a key half a second in: an
  // image of about 1000 silent bytes that has changed.
  void Record() {
    OpenMenu(kR, 'r');
    Key(kEnter, 13);
    at += 5'500 * kMs;
    Machine().PressKeyAt(at, 0x39, ' ');
  }
  // Typed texts and the keys <Tab>, <Enter>, <Esc> and <N>, one after the other.
  void Steps(const std::vector<std::string>& steps) {
    for (const std::string& step : steps) {
      if (step == "<Tab>") {
        Key(kTab, 9);
      } else if (step == "<Enter>") {
        Key(kEnter, 13);
      } else if (step == "<Esc>") {
        Key(kEsc, 27);
      } else if (step == "<N>") {
        Key(kN, 'n');
      } else {
        Type(step);
      }
    }
  }
  // In the file screen: to the list, to the first entry starting with letter, chosen.
  void Choose(char letter) {
    Key(kTab, 9);
    Key(0x1E, static_cast<uint8_t>(letter));
    Key(kEnter, 13);
  }
  // The number of the next snapshot scripted: Next() - 1 is the one after the last key.
  size_t Next() const { return shots; }

  // Every byte played so far, in order: each playback is its image and the byte after it.
  Bytes Played() const {
    Bytes played;
    const std::vector<uint8_t>& levels = machine->levels();
    for (size_t i = 0; i + 8 <= levels.size(); i += 8) {
      uint8_t byte = 0;
      for (size_t bit = 0; bit < 8; ++bit) byte = static_cast<uint8_t>(byte << 1 | levels[i + bit]);
      played.push_back(byte);
    }
    return played;
  }
  // The last playback was image: its bytes end what was played, and one more.
  void ExpectLastPlayed(const Bytes& image) const {
    const Bytes played = Played();
    ASSERT_GE(played.size(), image.size() + 1);
    EXPECT_EQ(Bytes(played.end() - static_cast<long>(image.size()) - 1, played.end() - 1), image);
  }
  int ConfirmBeeps() const {
    int beeps = 0;
    for (const Speaker::ToneSpan& tone : machine->tones())
      beeps += tone.divisor == tones::kConfirmDivisor;
    return beeps;
  }
  // The main menu's bar in a snapshot from first on: the workbench shows its screens.
  bool MenuShownFrom(size_t first) const {
    const std::vector<std::string>& captures = machine->captures();
    for (size_t i = first; i < captures.size(); ++i) {
      if (Row(captures[i], 4).find("  File   Library    Playback") == 0) return true;
    }
    return false;
  }
  const std::string& Shot(size_t index) const { return machine->captures().at(index); }

  // The sound entry name of the library at path (in the test's folder), loaded.
  Bytes EntryOf(const std::string& dosPath, const std::string& name, Status& status) {
    DriveMap drives;
    drives.roots['C' - 'A'] = dir.path().string();
    HostDosFileSystem files(drives);
    SoundLibrary library(files);
    library.OpenLibraryReadOnly(dosPath, status);
    Bytes sound(65536);
    Bytes work(65534);
    uint16_t length = 0;
    if (status == kStatusOk) library.LoadSound(name, work, sound, length, status);
    sound.resize(length);
    return sound;
  }
};

TEST_F(FileFlowsTest, FileLoadOfAnUnchangedImageGoesStraightToThePickerAndLoadsTheChoice) {
  dir.Write("WORK/HELLO.VMR", AsString(kHello));
  dir.Write("WORK/OTHER.VMR", AsString(kOther));
  AfterTheTitle();
  FileLoad();
  const size_t picker = Next() - 1;
  Choose('O');
  PlaybackGo();
  FileExit();
  EXPECT_EQ(Run("HELLO.VMR"), 0) << printed;
  EXPECT_EQ(Cells(Shot(picker), 3, 36, 9), "Load File") << Shot(picker);
  // The main menu's key hint stands on its last row, and under the picker, whose keys are
  // others, it is gone.
  EXPECT_NE(Row(Shot(0), 25).find("open a menu"), std::string::npos) << Shot(0);
  EXPECT_EQ(Row(Shot(picker), 25).find("open a menu"), std::string::npos) << Shot(picker);
  EXPECT_FALSE(Shown("The sound image has changed"));
  ExpectLastPlayed(kOther);
  EXPECT_EQ(ConfirmBeeps(), 2);  // both loads
}

// Names with letters of the code page's upper half are UTF-8 on the host: what File Save writes
// under a typed é, other programs open by its name, and a file named so outside lists under
// its own letters; both load back.
TEST_F(FileFlowsTest, NamesWithAccentsAreUtf8OnTheHostAndLoadBack) {
  dir.Write("WORK/HELLO.VMR", AsString(kHello));
  dir.Write("WORK/OTHER.VMR", AsString(kOther));
  dir.Write("WORK/n\xC3\xA9.VMR", AsString(kWind));  // made outside
  AfterTheTitle();
  FileSave();
  Type("C:\\WORK\\CAF\x82.VMR");  // as the keyboard gives a typed é
  Key(kEnter, 13);
  FileLoad();
  const size_t picker = Next() - 1;
  Choose('O');
  FileLoad();
  Choose('C');
  PlaybackGo();
  FileLoad();
  Choose('N');
  PlaybackGo();
  FileExit();
  EXPECT_EQ(Run("HELLO.VMR"), 0) << printed;
  EXPECT_EQ(testing::ReadFile(dir.path() / "WORK" / "CAF\xC3\xA9.VMR"), AsString(kHello));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "WORK"), {}), 4);
  const std::string& list = Shot(picker);
  EXPECT_NE(list.find("CAF\xC3\xA9.VMR"), std::string::npos) << list;
  EXPECT_NE(list.find("N\xC3\xA9.VMR"), std::string::npos) << list;
  EXPECT_FALSE(Shown("\xE2\x94\x9C"));  // ├, the first byte of é's UTF-8 shown as a glyph
  // Two playbacks: CAFé.VMR after OTHER.VMR was loaded, then né.VMR.
  const Bytes played = Played();
  ASSERT_EQ(played.size(), kHello.size() + 1 + kWind.size() + 1);
  EXPECT_EQ(Bytes(played.begin(), played.begin() + static_cast<long>(kHello.size())), kHello);
  ExpectLastPlayed(kWind);
  EXPECT_EQ(ConfirmBeeps(), 5);  // four loads and the save
}

// A current folder named in Cyrillic, which code page 437 cannot write: the sound named on the
// command line loads from it, File Save writes into it by a bare name and by a path through it,
// and File Load lists it and loads from it; a folder beside it, of as many letters outside the
// code page, is not taken for it.
TEST_F(FileFlowsTest, AFolderNamedOutsideTheCodePageServesAsTheCurrentFolder) {
  const std::string documents =
      "\xD0\x94\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82\xD1\x8B";
  dir.Write(documents + "/HELLO.VMR", AsString(kHello));
  dir.Write(documents + "/OTHER.VMR", AsString(kOther));
  // Документа: only its last letter differs.
  const std::string beside = documents.substr(0, documents.size() - 2) + "\xD0\xB0";
  dir.Write(beside + "/OTHER.VMR", AsString(kRain));
  std::filesystem::current_path(dir.path() / documents);
  AfterTheTitle();
  FileSave();
  Type("SAVED.VMR");
  Key(kEnter, 13);
  FileSave();
  Type("C:\\" + documents + "\\COPY.VMR");
  Key(kEnter, 13);
  FileLoad();
  const size_t picker = Next() - 1;
  Choose('O');
  PlaybackGo();
  FileExit();
  EXPECT_EQ(Run("HELLO.VMR"), 0) << printed;
  // The folder's name under DOS is its UTF-8 bytes, which the picker shows as code page 437:
  // ╨ö╨╛ for До.
  EXPECT_NE(Shot(picker).find("\xE2\x95\xA8\xC3\xB6\xE2\x95\xA8\xE2\x95\x9B"), std::string::npos)
      << Shot(picker);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / beside), {}), 1);
  const std::filesystem::path folder = dir.path() / documents;
  EXPECT_EQ(testing::ReadFile(folder / "SAVED.VMR"), AsString(kHello));
  EXPECT_EQ(testing::ReadFile(folder / "COPY.VMR"), AsString(kHello));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 4);
  ExpectLastPlayed(kOther);
  EXPECT_EQ(ConfirmBeeps(), 4);  // two saves and two loads
}

// A sound file named on the command line that cannot be read (read-only: loading opens it for
// writing too): said with its name, and the workbench goes on with no image, nothing offered
// for saving at the end.
TEST_F(FileFlowsTest, AFileThatCannotBeReadIsSaidAndNothingIsLoaded) {
  testing::MemoryFileSystem& files = UseMemoryFiles();
  files.Put("C:\\OTHER.VMR", kOther);
  files.SetReadOnly("C:\\OTHER.VMR");
  AfterTheTitle();
  CaptureAt(at);
  const size_t told = Next() - 1;
  Key(kEnter, 13);  // the message goes
  PlaybackGo();
  FileExit();  // nothing loaded, nothing changed: nothing asked
  EXPECT_EQ(Run("OTHER.VMR"), 0) << printed;
  EXPECT_NE(Shot(told).find("Error 261 reading OTHER.VMR"), std::string::npos) << Shot(told);
  EXPECT_LE(machine->levels().size(), 8u);  // at most the byte after an empty image
  EXPECT_FALSE(Shown("The sound image has changed"));
}

// A name that leads to no ordinary file (a pipe nobody writes to, /dev/zero that never ends, a
// terminal that waits for keys) is refused at once with the usual message, wherever the name
// comes from: the command line (a sound file, a library) or Library Save's prompt. The image
// stays as it was and the workbench goes on. (The file screen lists no such names, and one
// typed there is not found.)
TEST_F(FileFlowsTest, APipeOrADeviceIsRefusedAtOnceByLoadsAndSaves) {
  namespace fs = std::filesystem;
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  const bool haveTerminal = master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0;
  struct Kind {
    const char* what;
    std::function<void(const fs::path&)> make;
  };
  const Kind kinds[] = {
      {"a FIFO", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); }},
      {"a link to /dev/zero", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
      {"a link to a terminal",
       [&](const fs::path& at) { fs::create_symlink(ptsname(master), at); }},
  };
  struct Case {
    const char* commandLine;
    bool librarySave;  // into ODD.SLB, typed at the prompt
    const char* message;
    const Bytes* played;  // the image afterwards
  };
  const Bytes none;
  const Case cases[] = {
      {"ODD.VMR", false, "Error 261 reading ODD.VMR", &none},
      {"ODD.SLB", false, "Error 261 opening ODD.SLB", &none},
      {"HELLO.VMR", true, "Error  261 opening library!", &kHello},
  };
  for (const Kind& kind : kinds) {
    if (std::string_view(kind.what) == "a link to a terminal" && !haveTerminal) continue;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.what) + ": " + c.message);
      Restart();
      for (const char* name : {"ODD.VMR", "ODD.SLB"}) {
        fs::remove(dir.path() / "WORK" / name);
        kind.make(dir.path() / "WORK" / name);
      }
      dir.Write("WORK/HELLO.VMR", AsString(kHello));
      AfterTheTitle();
      CaptureAt(at);
      if (c.librarySave) {
        LibrarySave();
        Type("C:\\WORK\\ODD.SLB");
        Key(kEnter, 13);
        Type("A");  // the entry name
        Key(kEnter, 13);
      }
      const size_t told = Next() - 1;
      Key(kEnter, 13);
      const size_t after = Next();
      PlaybackGo();
      FileExit();
      EXPECT_EQ(Run(c.commandLine), 0) << printed;
      EXPECT_NE(Shot(told).find(c.message), std::string::npos) << Shot(told);
      EXPECT_TRUE(MenuShownFrom(after));
      if (c.played->empty()) {
        EXPECT_LE(machine->levels().size(), 8u);  // at most the byte after an empty image
      } else {
        ExpectLastPlayed(*c.played);
      }
      EXPECT_EQ(ConfirmBeeps(), c.played->empty() ? 0 : 1);  // only a load that was made
      EXPECT_FALSE(fs::is_regular_file(dir.path() / "WORK" / "ODD.SLB"));
    }
  }
  if (master >= 0) close(master);
}

TEST_F(FileFlowsTest, FileLoadOfAChangedImageAsksFirstAndEscLeavesEverything) {
  dir.Write("WORK/OTHER.VMR", AsString(kOther));
  PastTheTitle();
  Record();
  FileLoad();
  const size_t asked = Next() - 1;
  Key(kEsc, 27);  // at the question: nothing is loaded, the image stays changed
  const size_t after = Next();
  FileExit();
  Key(kN, 'n');
  EXPECT_EQ(Run(), 0) << printed;
  EXPECT_NE(Shot(asked).find("The sound image has changed"), std::string::npos) << Shot(asked);
  EXPECT_FALSE(Shown("Load File"));
  EXPECT_TRUE(Shown("The sound image has changed", after));  // asked again at the end
  EXPECT_EQ(ConfirmBeeps(), 0);
}

TEST_F(FileFlowsTest, SavingARecordingFirstAsksWhereAndBothAnswersAskForAFileName) {
  for (const char answer : {'f', 'l'}) {
    SCOPED_TRACE(answer);
    Restart();
    PastTheTitle();
    Record();
    FileLoad();
    Key(kY, 'y');
    const size_t chooseMode = Next() - 1;
    Key(answer == 'f' ? kF : kL, static_cast<uint8_t>(answer));
    const size_t fileName = Next() - 1;
    Key(kEsc, 27);  // the save is cancelled, and so is the load
    FileExit();
    Key(kN, 'n');
    EXPECT_EQ(Run(), 0) << printed;
    EXPECT_NE(Shot(chooseMode).find("Where should the sound image go?"), std::string::npos)
        << Shot(chooseMode);
    EXPECT_NE(Shot(fileName).find("Save Sound File"), std::string::npos) << Shot(fileName);
    EXPECT_EQ(Cells(Shot(fileName), 13, 19, 8), "C:\\WORK\\");
    EXPECT_FALSE(Shown("Load File"));
  }
}

TEST_F(FileFlowsTest, FileSaveOntoAnExistingFileAsksFirst) {
  struct Case {
    const char* name;
    uint8_t answer;
    bool written;
  };
  const Case cases[] = {{"Y replaces it", kY, true},
                        {"N asks for the name again, and Esc there cancels", kN, false},
                        {"Esc cancels", kEsc, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    dir.Write("WORK/HELLO.VMR", AsString(kHello));
    dir.Write("WORK/OTHER.VMR", AsString(kOther));
    AfterTheTitle();
    FileSave();
    const size_t prompt = Next() - 1;
    Type("C:\\WORK\\OTHER.VMR");
    Key(kEnter, 13);
    const size_t asked = Next() - 1;
    Key(c.answer);
    const size_t again = Next() - 1;
    if (c.answer == kN) Key(kEsc, 27);
    const size_t after = Next();
    FileExit();
    EXPECT_EQ(Run("HELLO.VMR"), 0) << printed;
    EXPECT_EQ(Cells(Shot(prompt), 13, 19, 17), "C:\\WORK\\HELLO.VMR");
    EXPECT_NE(Shot(asked).find("That file already exists! OK to overwrite?"), std::string::npos)
        << Shot(asked);
    if (c.answer == kN) {
      EXPECT_NE(Shot(again).find("Save Sound File"), std::string::npos) << Shot(again);
      EXPECT_EQ(Cells(Shot(again), 13, 19, 17), "C:\\WORK\\OTHER.VMR");
    }
    EXPECT_EQ(testing::ReadFile(dir.path() / "WORK" / "OTHER.VMR"),
              AsString(c.written ? kHello : kOther));
    EXPECT_EQ(ConfirmBeeps(), c.written ? 2 : 1);  // the load, and the save
    EXPECT_TRUE(MenuShownFrom(after));
  }
}

// A library typed as the sound file's name (the Library answer on "ChooseMode" asks for a file
// name too) is named for what it is before the question whether to replace it.
TEST_F(FileFlowsTest, FileSaveOverALibrarySaysSoBeforeItAsks) {
  for (const uint8_t answer : {kN, kY}) {
    SCOPED_TRACE(answer == kY ? "Y" : "N");
    Restart();
    dir.Write("WORK/HELLO.VMR", AsString(kHello));
    dir.Write("WORK/WORDS.SLB", AsString(WordsLibrary()));
    AfterTheTitle();
    FileSave();
    Type("C:\\WORK\\WORDS.SLB");
    Key(kEnter, 13);
    const size_t warned = Next() - 1;
    Key(kEnter, 13);
    const size_t asked = Next() - 1;
    Key(answer);
    if (answer == kN) Key(kEsc, 27);
    FileExit();
    EXPECT_EQ(Run("HELLO.VMR"), 0) << printed;
    EXPECT_NE(
        Shot(warned).find("That file is a library: the sound would replace every entry in it."),
        std::string::npos)
        << Shot(warned);
    EXPECT_NE(Shot(asked).find("That file already exists! OK to overwrite?"), std::string::npos)
        << Shot(asked);
    EXPECT_EQ(testing::ReadFile(dir.path() / "WORK" / "WORDS.SLB"),
              AsString(answer == kY ? kHello : WordsLibrary()));
  }
}

// A name with * or ? in it, in the folder or the name, matching files or not, is refused by
// File Save and Library Save before anything else is asked; the field offers it again as
// typed, and a proper name typed over it is saved. Nothing else is written.
TEST_F(FileFlowsTest, ASaveRefusesANameWithAWildcardFirst) {
  struct Case {
    bool library;
    std::string name;
  };
  const Case cases[] = {
      {false, "C:\\WORK\\*.VMR"},      // matches HELLO.VMR
      {false, "C:\\WORK\\H?LLO.VMR"},  // matches HELLO.VMR
      {false, "C:\\WORK\\NONE*.VMR"},  // matches nothing
      {false, "C:\\WO?K\\HELLO.VMR"},  // in the folder
      {false, "C:\\W*\\NEW.VMR"},      // in the folder, matching nothing
      {true, "C:\\WORK\\*.SLB"},       // matches WORDS.SLB
      {true, "C:\\WORK\\W?RDS"},       // the extension added, then it matches
      {true, "C:\\WORK\\NONE?.SLB"},   // matches nothing
      {true, "C:\\W*\\WORDS.SLB"},     // in the folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "WORK")) {
      std::filesystem::remove(entry.path());
    }
    dir.Write("WORK/HELLO.VMR", AsString(kHello));
    dir.Write("WORK/WORDS.SLB", AsString(WordsLibrary()));
    AfterTheTitle();
    if (c.library) {
      LibrarySave();
    } else {
      FileSave();
    }
    Type(c.name);
    Key(kEnter, 13);
    const size_t told = Next() - 1;
    Key(kEnter, 13);
    const size_t again = Next() - 1;
    Type(c.library ? "C:\\WORK\\NEW.SLB" : "C:\\WORK\\NEW.VMR");
    Key(kEnter, 13);
    if (c.library) {
      Key(kY, 'y');  // the library is made
      Type("A");     // the entry name
      Key(kEnter, 13);
    }
    const size_t after = Next();
    FileExit();
    EXPECT_EQ(Run("HELLO.VMR"), 0) << printed;
    EXPECT_NE(Shot(told).find("A file name cannot contain * or ?. Please choose another name."),
              std::string::npos)
        << Shot(told);
    EXPECT_NE(Shot(again).find(c.library ? "Save to Library" : "Save Sound File"),
              std::string::npos)
        << Shot(again);
    EXPECT_EQ(Cells(Shot(again), 13, 19, static_cast<int>(c.name.size())), c.name);
    EXPECT_FALSE(Shown("That file already exists!"));
    EXPECT_FALSE(Shown(" saving file!"));
    EXPECT_FALSE(Shown(" opening library!"));
    if (c.library) {
      Status status = kStatusOk;
      EXPECT_EQ(EntryOf("C:\\WORK\\NEW.SLB", "A", status), kHello);
      EXPECT_EQ(status, kStatusOk);
    } else {
      EXPECT_EQ(testing::ReadFile(dir.path() / "WORK" / "NEW.VMR"), AsString(kHello));
    }
    EXPECT_EQ(testing::ReadFile(dir.path() / "WORK" / "HELLO.VMR"), AsString(kHello));
    EXPECT_EQ(testing::ReadFile(dir.path() / "WORK" / "WORDS.SLB"), AsString(WordsLibrary()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "WORK"), {}), 3);
    EXPECT_EQ(ConfirmBeeps(), 2);  // the load, and the save under the proper name
    EXPECT_TRUE(MenuShownFrom(after));
  }
}

// The picker hands the extension it listed last back in its default extension: neither the
// sound specification nor the library extension changes through a picker that was left.
// A name that is a folder: said, and the name offered again, not asked about as a file that
// exists (whose overwrite could only end in an error).
TEST_F(FileFlowsTest, FileSaveAndLibrarySaveRefuseAFolderAsTheName) {
  for (const bool library : {false, true}) {
    SCOPED_TRACE(library ? "Library Save" : "File Save");
    Restart();
    dir.Write("WORK/HELLO.VMR", AsString(kHello));
    std::filesystem::create_directories(dir.path() / "WORK" / "SUB.SLB");
    AfterTheTitle();
    if (library) {
      LibrarySave();
    } else {
      FileSave();
    }
    Type("C:\\WORK\\SUB.SLB");
    Key(kEnter, 13);
    const size_t told = Next() - 1;
    Key(kEnter, 13);
    const size_t again = Next() - 1;
    Key(kEsc, 27);
    FileExit();
    EXPECT_EQ(Run("HELLO.VMR"), 0) << printed;
    EXPECT_NE(Shot(told).find("That is a folder. Please choose another name."), std::string::npos)
        << Shot(told);
    EXPECT_EQ(Cells(Shot(again), 13, 19, 15), "C:\\WORK\\SUB.SLB") << Shot(again);
    EXPECT_FALSE(Shown("That file already exists!"));
    EXPECT_FALSE(Shown("Library does not exist!"));
    EXPECT_FALSE(Shown(" saving file!"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "WORK" / "SUB.SLB"));
  }
}

TEST_F(FileFlowsTest, APickerLeftWithEscKeepsTheSpecificationAndTheExtension) {
  struct Case {
    const char* name;
    bool library;
    std::vector<std::string> steps;  // as Steps takes them
    const char* spec;                // the next run's specification field
  };
  const std::vector<Case> cases = {
      {"File Load, after moving to the parent folder",
       false,
       {"<Tab>", "<Enter>", "<Esc>"},
       "*.VMR"},
      {"Library Load, after listing another pattern", true, {"*.BAK", "<Enter>", "<Esc>"}, "*.SLB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    dir.Write("WORK/OLD.BAK", "x");
    PastTheTitle();
    for (int run = 0; run < 2; ++run) {
      c.library ? LibraryLoad() : FileLoad();
      if (run == 1) break;
      Steps(c.steps);
    }
    const size_t next = Next() - 1;
    Key(kEsc, 27);
    FileExit();
    EXPECT_EQ(Run(), 0) << printed;
    EXPECT_EQ(Cells(Shot(next), 5, 18, 6), std::string(c.spec) + "░") << Shot(next);
  }
}

// A full disk is a short count with status 0: the save fails, the image stays changed, and
// the operation that asked for the save (here the end) is abandoned.
TEST_F(FileFlowsTest, AFailedSaveBeforeTheEndKeepsTheImageChangedAndTheProgramRunning) {
  struct Case {
    const char* name;
    size_t diskRoomBytes;
    int writeError;
    const char* message;
  };
  const Case cases[] = {{"a full disk", 10, 0, "Disk is full."},
                        {"a write error", SIZE_MAX, 5, "Error 261 saving file!"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    testing::MemoryFileSystem& files = UseMemoryFiles();
    files.diskRoomBytes = c.diskRoomBytes;
    files.writeError = c.writeError;
    PastTheTitle();
    Record();
    FileExit();
    Key(kY, 'y');  // save it
    Key(kF, 'f');  // as a sound file
    Type("C:\\NEW.VMR");
    Key(kEnter, 13);
    const size_t told = Next() - 1;
    Key(kEnter, 13);
    const size_t after = Next();
    FileExit();
    Key(kN, 'n');
    EXPECT_EQ(Run(), 0) << printed;
    EXPECT_NE(Shot(told).find(c.message), std::string::npos) << Shot(told);
    EXPECT_TRUE(Shown("The sound image has changed", after));  // still changed: asked again
    EXPECT_EQ(files.Get("C:\\NEW.VMR"), nullptr);
    EXPECT_EQ(ConfirmBeeps(), 0);
  }
}

TEST_F(FileFlowsTest, LibraryLoadThroughTheFileScreenAndTheBrowser) {
  Bytes damaged = WordsLibrary();
  damaged[22 + 4] = 0;  // WIND's record mark: listed as a sound, but it cannot be loaded
  Bytes corrupt = WordsLibrary();
  corrupt[ReadLe32(corrupt, library_format::kIndexOffsetAt)] = 0;  // the index's first mark
  struct Case {
    const char* name;
    Bytes library;
    std::vector<uint8_t> browserKeys;  // after the library was chosen
    std::string message;               // shown, then dismissed
    const Bytes* played;               // the image afterwards
    bool nextInBrowser;                // the next Library Load starts in the browser
  };
  const std::vector<Case> cases = {
      {"an entry chosen", WordsLibrary(), {kDown, kEnter}, "", &kSun, true},
      {"back to the file list, then Esc", WordsLibrary(), {kF2, kEsc}, "", &kHello, false},
      {"Esc", WordsLibrary(), {kEsc}, "", &kHello, false},
      {"not a library",
       testing::Text("Not a library at all, but long enough."),
       {},
       "LIB.SLB is not a screen/sound library!",
       &kHello,
       false},
      {"a corrupt index", corrupt, {}, "Error-2 opening LIB.SLB", &kHello, false},
      {"an entry that cannot be loaded",
       damaged,
       {kDown, kDown, kEnter},
       "Error -6 loading sound image!",
       &kHello,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    dir.Write("WORK/HELLO.VMR", AsString(kHello));
    dir.Write("WORK/LIB.SLB", AsString(c.library));
    AfterTheTitle();
    LibraryLoad();
    Choose('L');
    const size_t browser = Next() - 1;
    for (const uint8_t key : c.browserKeys) {
      Key(key, key == kEnter ? 13 : key == kEsc ? 27 : 0);
    }
    const size_t told = Next() - 1;
    if (!c.message.empty()) Key(kEnter, 13);
    const size_t after = Next();
    PlaybackGo();
    LibraryLoad();
    const size_t next = Next() - 1;
    Key(kEsc, 27);
    FileExit();
    EXPECT_EQ(Run("HELLO.VMR"), 0) << printed;
    if (c.message.empty()) {
      EXPECT_EQ(Cells(Shot(browser), 5, 24, 7), "LIB.SLB") << Shot(browser);
      EXPECT_EQ(Cells(Shot(browser), 9, 7, 4), "RAIN") << Shot(browser);
    } else {
      EXPECT_NE(Shot(told).find(c.message), std::string::npos) << Shot(told);
    }
    if (c.browserKeys.size() == 2 && c.browserKeys[0] == kF2) {
      EXPECT_EQ(Cells(Shot(browser + 1), 3, 36, 9), "Load File") << Shot(browser + 1);
    }
    EXPECT_TRUE(MenuShownFrom(after));
    ExpectLastPlayed(*c.played);
    if (c.nextInBrowser) {
      EXPECT_EQ(Cells(Shot(next), 5, 24, 7), "LIB.SLB") << Shot(next);
    } else {
      EXPECT_EQ(Cells(Shot(next), 3, 36, 9), "Load File") << Shot(next);
    }
  }
}

TEST_F(FileFlowsTest, ALibraryNamedOnTheCommandLineOpensInTheBrowserAndOffersPlayback) {
  dir.Write("WORK/WORDS.SLB", AsString(WordsLibrary()));
  AfterTheTitle();
  CaptureAt(at);
  Key(kDown);
  Key(kEnter, 13);  // SUN
  Key(kEnter, 13);  // the menu opens on Playback Go
  at += 1'500 * kMs;
  FileExit();
  EXPECT_EQ(Run("words.slb"), 0) << printed;
  EXPECT_EQ(Cells(Shot(0), 5, 24, 9), "WORDS.SLB") << Shot(0);
  EXPECT_EQ(Cells(Shot(0), 6, 24, 8), "C:\\WORK\\") << Shot(0);
  ExpectLastPlayed(kSun);
  EXPECT_EQ(ConfirmBeeps(), 1);
}

// libraryName WORDS.SLB and entryName SUN from a load; the next Library Load, left without a
// choice, leaves both so, which the Library Save's fields show.
TEST_F(FileFlowsTest, LibraryLoadLeftWithoutAChoicePutsTheNamesBack) {
  for (const auto& keys : {std::vector<uint8_t>{kEsc}, std::vector<uint8_t>{kF2, kEsc}}) {
    SCOPED_TRACE(keys.size() == 1 ? "Esc in the browser" : "Esc in the file screen");
    Restart();
    dir.Write("WORK/WORDS.SLB", AsString(WordsLibrary()));
    AfterTheTitle();
    Key(kDown);
    Key(kEnter, 13);  // SUN, from the browser the command line opened
    LibraryLoad();    // the browser again, on WORDS.SLB
    const size_t browser = Next() - 1;
    for (const uint8_t key : keys) Key(key, key == kEsc ? 27 : 0);
    LibrarySave();
    const size_t library = Next() - 1;
    Key(kEnter, 13);
    const size_t entry = Next() - 1;
    Key(kEsc, 27);
    FileExit();
    EXPECT_EQ(Run("WORDS.SLB"), 0) << printed;
    EXPECT_EQ(Cells(Shot(browser), 5, 24, 9), "WORDS.SLB") << Shot(browser);
    EXPECT_EQ(Cells(Shot(library), 13, 19, 18), "C:\\WORK\\WORDS.SLB░") << Shot(library);
    EXPECT_EQ(Cells(Shot(entry), 15, 19, 4), "SUN░") << Shot(entry);
  }
}

TEST_F(FileFlowsTest, LibrarySaveIntoANewLibraryCreatesItWithTheOneEntry) {
  dir.Write("WORK/HELLO.VMR", AsString(kHello));
  AfterTheTitle();
  LibrarySave();
  const size_t prompt = Next() - 1;
  Type("C:\\WORK\\NEWLIB");
  Key(kEnter, 13);
  const size_t asked = Next() - 1;
  Key(kY, 'y');
  Type("Hi");
  Key(kEnter, 13);
  const size_t after = Next() - 1;
  FileExit();
  EXPECT_EQ(Run("HELLO.VMR"), 0) << printed;
  EXPECT_NE(Shot(prompt).find("Save to Library"), std::string::npos) << Shot(prompt);
  EXPECT_EQ(Cells(Shot(prompt), 13, 19, 9), "C:\\WORK\\░");
  EXPECT_NE(Shot(asked).find("Library does not exist!  Create it?"), std::string::npos);
  // Header 22, the record 12 + S, the index entry 7 + n.
  const size_t stream = testing::HeadAndStream(kHello).size() - 5;
  EXPECT_EQ(std::filesystem::file_size(dir.path() / "WORK" / "NEWLIB.SLB"), 41 + stream + 2);
  Status status = kStatusOk;
  EXPECT_EQ(EntryOf("C:\\WORK\\NEWLIB.SLB", "HI", status), kHello);
  EXPECT_EQ(status, kStatusOk);
  EXPECT_EQ(ConfirmBeeps(), 2);
  EXPECT_TRUE(MenuShownFrom(after));
}

TEST_F(FileFlowsTest, LibrarySaveOverAnEntryWritesInPlaceWhereItFitsAndRewritesOtherwise) {
  struct Case {
    const char* entry;
    bool rewrite;
  };
  for (const Case& c : {Case{"RAIN", false}, Case{"SUN", true}}) {
    SCOPED_TRACE(c.entry);
    Restart();
    const Bytes old = WordsLibrary();
    dir.Write("WORK/HELLO.VMR", AsString(kHello));
    dir.Write("WORK/WORDS.SLB", AsString(old));
    AfterTheTitle();
    LibrarySave();
    Type("C:\\WORK\\WORDS");  // the extension is added
    Key(kEnter, 13);
    Type(c.entry);
    Key(kEnter, 13);
    const size_t asked = Next() - 1;
    Key(kY, 'y');
    const size_t after = Next() - 1;
    FileExit();
    EXPECT_EQ(Run("HELLO.VMR"), 0) << printed;
    EXPECT_NE(Shot(asked).find("That image is already in the library. OK to overwrite?"),
              std::string::npos)
        << Shot(asked);
    const Bytes now = BytesOf(testing::ReadFile(dir.path() / "WORK" / "WORDS.SLB"));
    EXPECT_EQ(now.size() == old.size(), !c.rewrite);
    for (const auto& [name, sound] :
         {std::pair{"WIND", &kWind}, std::pair{"RAIN", &kRain}, std::pair{"SUN", &kSun}}) {
      Status status = kStatusOk;
      EXPECT_EQ(EntryOf("C:\\WORK\\WORDS.SLB", name, status),
                std::string(name) == c.entry ? kHello : *sound)
          << name;
    }
    EXPECT_EQ(ConfirmBeeps(), 2);
    EXPECT_TRUE(MenuShownFrom(after));
  }
}

// The notice stays while the rewrite tells what it found on the way: an index entry without
// its mark after the last one.
TEST_F(FileFlowsTest, ARewriteShowsItsNoticeAndWhatItFoundOnTheWay) {
  Bytes library = WordsLibrary();
  library.insert(library.end(), {0x12, 0x34, 1, 'X', 22, 0, 0, 0});
  dir.Write("WORK/HELLO.VMR", AsString(kHello));
  dir.Write("WORK/WORDS.SLB", AsString(library));
  AfterTheTitle();
  LibrarySave();
  Type("C:\\WORK\\WORDS.SLB");
  Key(kEnter, 13);
  Type("sun");
  Key(kEnter, 13);
  Key(kY, 'y');
  const size_t told = Next() - 1;
  Key(kEnter, 13);
  const size_t asked = Next() - 1;
  Key(kY, 'y');  // built without what cannot be read
  const size_t after = Next();
  FileExit();
  EXPECT_EQ(Run("HELLO.VMR"), 0) << printed;
  EXPECT_NE(Shot(told).find("Invalid index entry found."), std::string::npos) << Shot(told);
  EXPECT_EQ(Cells(Shot(told), 14, 27, 26), "Building a new library....") << Shot(told);
  EXPECT_NE(Shot(asked).find("What cannot be read would be lost. Build the new library anyway?"),
            std::string::npos)
      << Shot(asked);
  EXPECT_TRUE(MenuShownFrom(after));
  for (const auto& [name, sound] :
       {std::pair{"WIND", &kWind}, std::pair{"RAIN", &kRain}, std::pair{"SUN", &kHello}}) {
    Status status = kStatusOk;
    EXPECT_EQ(EntryOf("C:\\WORK\\WORDS.SLB", name, status), *sound) << name;
  }
  EXPECT_EQ(ConfirmBeeps(), 2);
}

// libraryName WORDS.SLB and entryName SUN from a load; a Library Save given up at any point
// leaves both so, which the next Library Save's fields show.
TEST_F(FileFlowsTest, LibrarySaveGivenUpAtAnyPromptPutsTheNamesBack) {
  struct Case {
    const char* name;
    std::vector<std::string> steps;  // as Steps takes them
    const char* shown;               // on the way, if anything
    const char* notShown = nullptr;
  };
  const std::vector<Case> cases = {
      {"Esc at the library name", {"<Esc>"}, nullptr},
      {"N at the question to create it, then Esc",
       {"C:\\WORK\\NOPE", "<Enter>", "<N>", "<Esc>"},
       "Library does not exist!  Create it?"},
      {"Esc at the entry name", {"<Enter>", "<Esc>"}, nullptr},
      {"Esc at the question to overwrite", {"<Enter>", "<Enter>", "<Esc>"}, nullptr},
      {"N at the question to overwrite, then Esc",
       {"<Enter>", "<Enter>", "<N>", "<Esc>"},
       "That image is already in the library. OK to overwrite?"},
      {"a screen's name refused, then Esc",
       {"<Enter>", "TITLE", "<Enter>", "<Enter>", "<Esc>"},
       "That name belongs to a screen. Please choose another name."},
      {"a name over 40 characters refused, then Esc",
       {"<Enter>", std::string(41, 'A'), "<Enter>", "<Enter>", "<Esc>"},
       "Entry names are 1 to 40 printable characters."},
      {"a folder alone asked again, then Esc",
       {"C:\\WORK\\", "<Enter>", "<Esc>"},
       "Save to Library",
       "Library does not exist!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    const std::string old = AsString(WordsLibrary());
    dir.Write("WORK/WORDS.SLB", old);
    AfterTheTitle();
    Key(kDown);
    Key(kEnter, 13);  // SUN, from the browser the command line opened
    LibrarySave();
    Steps(c.steps);
    const size_t after = Next();
    LibrarySave();
    const size_t library = Next() - 1;
    Key(kEnter, 13);
    const size_t entry = Next() - 1;
    Key(kEsc, 27);
    FileExit();
    EXPECT_EQ(Run("WORDS.SLB"), 0) << printed;
    if (c.shown != nullptr) {
      EXPECT_TRUE(Shown(c.shown)) << c.shown;
    }
    if (c.notShown != nullptr) {
      EXPECT_FALSE(Shown(c.notShown)) << c.notShown;
    }
    EXPECT_TRUE(MenuShownFrom(after));
    EXPECT_EQ(Cells(Shot(library), 13, 19, 18), "C:\\WORK\\WORDS.SLB░") << Shot(library);
    EXPECT_EQ(Cells(Shot(entry), 15, 19, 4), "SUN░") << Shot(entry);
    EXPECT_EQ(testing::ReadFile(dir.path() / "WORK" / "WORDS.SLB"), old);
    EXPECT_EQ(ConfirmBeeps(), 1);  // the load only
  }
}

// The library changes under the save, between the question and the rewrite: the rewrite
// fails and says so, the library is as it was, and the workbench goes on (the image is still
// in memory, to be saved elsewhere).
TEST_F(FileFlowsTest, ARewriteThatFailsIsReportedAndTheWorkbenchGoesOn) {
  struct Case {
    const char* name;
    bool inMemory;
    const char* message;
  };
  for (const Case& c : {Case{"not a library any more", false, "This is not a Tessaline library!"},
                        Case{"a read error", true, " occurred reading library."}}) {
    SCOPED_TRACE(c.name);
    Restart();
    testing::MemoryFileSystem* files = c.inMemory ? &UseMemoryFiles() : nullptr;
    const std::string garbage = "Not a library at all, but long enough.";
    if (files != nullptr) {
      files->Put("C:\\HELLO.VMR", kHello);
      files->Put("C:\\WORDS.SLB", WordsLibrary());
    } else {
      dir.Write("WORK/HELLO.VMR", AsString(kHello));
      dir.Write("WORK/WORDS.SLB", AsString(WordsLibrary()));
    }
    const std::string here = files != nullptr ? "C:\\" : "C:\\WORK\\";
    AfterTheTitle();
    LibrarySave();
    Type(here + "WORDS.SLB");
    Key(kEnter, 13);
    Type("SUN");  // too small for the image: a rewrite
    Key(kEnter, 13);
    Then([&] {
      if (files != nullptr) {
        files->readError = dos_error::kFailedAfterDeviceError;
      } else {
        dir.Write("WORK/WORDS.SLB", garbage);
      }
    });
    Key(kY, 'y');
    const size_t told = Next() - 1;
    Then([&] {
      if (files != nullptr) files->readError = 0;
    });
    Key(kEnter, 13);
    const size_t after = Next();
    FileExit();
    EXPECT_EQ(Run("HELLO.VMR"), 0) << printed;
    EXPECT_NE(Shot(told).find(c.message), std::string::npos) << Shot(told);
    EXPECT_TRUE(MenuShownFrom(after));
    if (files != nullptr) {
      EXPECT_EQ(*files->Get("C:\\WORDS.SLB"), WordsLibrary());
    } else {
      EXPECT_EQ(testing::ReadFile(dir.path() / "WORK" / "WORDS.SLB"), garbage);
    }
    EXPECT_EQ(ConfirmBeeps(), 1);  // the load only
  }
}

// A save the library layer refuses or cannot finish says why, box after box, and is not
// taken for a save; the workbench goes on.
TEST_F(FileFlowsTest, ASaveThatIsNotMadeTellsWhy) {
  const Bytes words = WordsLibrary();
  Bytes rainMarkLost = words;
  rainMarkLost[WalkLibrary(words).entries[1].recordOffset + 4] = 0;
  struct Case {
    const char* name;
    Bytes image;
    Bytes library;
    const char* entry;
    bool asked;            // "OK to overwrite?", answered Y
    size_t diskRoomBytes;  // from the answer on
    std::vector<const char*> messages;
    bool unchanged;
  };
  const Case cases[] = {
      {"a full disk over the entry", kHello, words, "RAIN", true, 10, {"Disk is full."}, false},
      // Looked up, the entry is not there: no question, and nothing in its place.
      {"a lost record mark of the entry",
       kHello,
       rainMarkLost,
       "RAIN",
       false,
       SIZE_MAX,
       {"Data portion of library is corrupt.", "The library is damaged at that entry: not saved."},
       true},
      {"an image too long for any entry",
       testing::NoRuns(65535),
       words,
       "NEW",
       false,
       SIZE_MAX,
       {"The image is too long for a library entry."},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    testing::MemoryFileSystem& files = UseMemoryFiles();
    files.Put("C:\\HELLO.VMR", c.image);
    files.Put("C:\\WORDS.SLB", c.library);
    AfterTheTitle();
    LibrarySave();
    Type("C:\\WORDS.SLB");
    Key(kEnter, 13);
    Type(c.entry);
    Key(kEnter, 13);
    if (c.asked) {
      Then([&] { files.diskRoomBytes = c.diskRoomBytes; });
      Key(kY, 'y');
    }
    std::vector<size_t> told;
    for (size_t i = 0; i < c.messages.size(); ++i) {
      told.push_back(Next() - 1);
      Key(kEnter, 13);
    }
    Then([&] { files.diskRoomBytes = SIZE_MAX; });
    const size_t after = Next();
    FileExit();
    EXPECT_EQ(Run("HELLO.VMR"), 0) << printed;
    for (size_t i = 0; i < c.messages.size(); ++i) {
      EXPECT_NE(Shot(told[i]).find(c.messages[i]), std::string::npos) << Shot(told[i]);
    }
    EXPECT_TRUE(MenuShownFrom(after));
    EXPECT_EQ(files.Get("C:\\WORDS.SLB")->size(), c.library.size());
    if (c.unchanged) {
      EXPECT_EQ(*files.Get("C:\\WORDS.SLB"), c.library);
    }
    EXPECT_EQ(ConfirmBeeps(), 1);  // the load only
  }
}

// A library whose name starts with a dot is a hidden file on the host: Library Save adds to it
// like any other, never making an empty library in its place.
TEST_F(FileFlowsTest, LibrarySaveIntoAHiddenLibraryKeepsItsEntries) {
  dir.Write("WORK/HELLO.VMR", AsString(kHello));
  dir.Write("WORK/.WORDS.SLB", AsString(WordsLibrary()));
  AfterTheTitle();
  LibrarySave();
  Type("C:\\WORK\\.WORDS.SLB");
  Key(kEnter, 13);
  Type("NEW");
  Key(kEnter, 13);
  FileExit();
  EXPECT_EQ(Run("HELLO.VMR"), 0) << printed;
  EXPECT_FALSE(Shown("Library does not exist!"));
  const Bytes now = BytesOf(testing::ReadFile(dir.path() / "WORK" / ".WORDS.SLB"));
  EXPECT_EQ(EntryNames(now), (std::vector<std::string>{"WIND", "RAIN", "SUN", "TITLE", "NEW"}));
  EXPECT_EQ(ConfirmBeeps(), 2);
}

// A rewrite of a damaged library would go without what cannot be read of it: the user
// hears what was found and is asked before the old library is replaced; a library cut short
// is not rebuilt at all (read as it stands it would name no entry).
TEST_F(FileFlowsTest, ASaveIntoADamagedLibraryAsksBeforeItLeavesAnythingOut) {
  const Bytes words = WordsLibrary();
  Bytes rainMarkLost = words;
  rainMarkLost[WalkLibrary(words).entries[1].recordOffset + 4] = 0;
  const Bytes cutShort(words.begin(), words.begin() + 600);  // inside RAIN's stream
  struct Case {
    const char* name;
    Bytes library;
    std::vector<const char*> shown;  // each closed by the next key, the question by answer
    uint8_t answer;                  // 0: nothing asked
    std::vector<std::string> kept;   // the entries afterwards; empty: the library as it was
  };
  const char* corrupt = "Data portion of library is corrupt.";
  const char* question = "What cannot be read would be lost. Build the new library anyway?";
  const char* leftAlone = "Not saved: the library is left as it was.";
  const Case cases[] = {
      {"N keeps the library", rainMarkLost, {corrupt, question, leftAlone}, kN, {}},
      {"Esc keeps the library", rainMarkLost, {corrupt, question, leftAlone}, kEsc, {}},
      {"Y builds it without RAIN",
       rainMarkLost,
       {corrupt, question},
       kY,
       {"WIND", "SUN", "TITLE", "NEW"}},
      {"a library cut short", cutShort, {"Error 62 occurred reading library."}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    testing::MemoryFileSystem& files = UseMemoryFiles();
    files.Put("C:\\HELLO.VMR", kHello);
    files.Put("C:\\WORDS.SLB", c.library);
    AfterTheTitle();
    LibrarySave();
    Type("C:\\WORDS.SLB");
    Key(kEnter, 13);
    Type("NEW");
    Key(kEnter, 13);
    std::vector<size_t> told;
    for (const char* text : c.shown) {
      told.push_back(Next() - 1);
      Key(text == question ? c.answer : kEnter, text == question ? 0 : 13);
    }
    const size_t after = Next();
    FileExit();
    EXPECT_EQ(Run("HELLO.VMR"), 0) << printed;
    for (size_t i = 0; i < c.shown.size(); ++i) {
      EXPECT_NE(Shot(told[i]).find(c.shown[i]), std::string::npos) << Shot(told[i]);
    }
    EXPECT_TRUE(MenuShownFrom(after));
    const Bytes& now = *files.Get("C:\\WORDS.SLB");
    if (c.kept.empty()) {
      EXPECT_EQ(now, c.library);
      EXPECT_EQ(ConfirmBeeps(), 1);  // the load only
      continue;
    }
    EXPECT_EQ(EntryNames(now), c.kept);
    // SUN, behind the damage, is the very record it was.
    const auto record = [](const Bytes& library, const std::string& name) {
      for (const LibraryEntry& entry : WalkLibrary(library).entries) {
        if (entry.name != name) continue;
        const auto start = library.begin() + entry.recordOffset;
        return Bytes(start, start + 4 + entry.recordLength);
      }
      return Bytes{};
    };
    EXPECT_EQ(record(now, "SUN"), record(words, "SUN"));
    EXPECT_FALSE(record(now, "SUN").empty());
    EXPECT_EQ(ConfirmBeeps(), 2);
  }
}

TEST_F(FileFlowsTest, WhenItsOwnLibraryCannotBeOpenedAgainTheWorkbenchStops) {
  dir.Write("WORK/HELLO.VMR", AsString(kHello));
  dir.Write("WORK/WORDS.SLB", AsString(WordsLibrary()));
  AfterTheTitle();
  LibrarySave();
  Type("C:\\WORK\\WORDS.SLB");
  Key(kEnter, 13);
  Type("RAIN");
  Key(kEnter, 13);
  Then([&] { std::filesystem::remove(dir.path() / "BIN" / "PARLORA.SLB"); });
  Key(kY, 'y');
  FileExit();  // never read
  EXPECT_EQ(Run("HELLO.VMR"), 1);
  EXPECT_EQ(printed, "Error-1 opening PARLORA.SLB. Program aborted.\n");
  Status status = kStatusOk;
  EXPECT_EQ(EntryOf("C:\\WORK\\WORDS.SLB", "RAIN", status), kHello);  // saved all the same
}

}  // namespace
}  // namespace vocamire
