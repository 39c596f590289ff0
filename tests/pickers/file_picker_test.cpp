// The file selection screen end to end: typed texts and keys in, the screen and the caller's
// variables out, over real folders.
#include "pickers/file_picker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fakes/forwarding_file_system.h"
#include "pickers/picker_fixture.h"
#include "pickers/private/file_entries.h"
#include "ui/key_codes.h"

namespace vocamire {
namespace {

using testing::kEnterKey;
using testing::kEscKey;
using testing::kMs;
using testing::kTabKey;
using testing::ScanKey;

using testing::Shade;

// The caller's variables around one run of the file selection screen.
struct FileRig : testing::PickerRig, testing::PickerCall {
  FileRig() {
    spec = "*.VMR";
    defaultExt = ".VMR";
    directory = "C:\\SOUNDS\\";
    name = "unchanged";
    Put("C/TOP.VMR");
    Put("C/SOUNDS/HELLO.VMR");
    Put("C/SOUNDS/HELLO2.VMR");
    Put("C/SOUNDS/HI.VMR");
    Put("C/SOUNDS/NOTES.TXT");
    Put("C/SOUNDS/DEEP/X.VMR");
    Put("D/MUSIC/TUNE.VMR");
  }
  void Pick() { Run(f.ui); }
  // Types text and Enter.
  void Enter(std::string_view text) {
    Type(text);
    Keys({kEnterKey});
  }
  // What a captured screen shows from column 18 of a row.
  std::string From18(const std::string& screen, int row) const {
    const std::string text = Row(screen, row);
    return text.size() > 17 ? text.substr(17) : std::string();
  }
  std::string SpecShown(const std::string& screen) const { return From18(screen, 5); }
  std::string DirectoryShown(const std::string& screen) const { return From18(screen, 6); }
  void KeyList(const std::vector<KeyEvent>& keys) {
    for (const KeyEvent& key : keys) Keys({key});
  }
};

TEST(FilePickerTest, ShowsTheScreenAndTheListOfTheLayoutExample) {
  FileRig rig;
  // 16 files of 12 characters and ◄ .. ►, ◄ C: ►, ◄ D: ►, ◄ S: ►: 20 entries of at most 12.
  for (int i = 1; i <= 16; ++i)
    rig.Put("C/SUB/SOUND_" + std::to_string(100 + i).substr(1) + ".VMR");
  rig.directory = "C:\\SUB\\";
  rig.Capture();
  rig.Keys({kEscKey});
  rig.Pick();
  const std::string& shown = rig.Captured(0);
  EXPECT_EQ(rig.Row(shown, 1), "FileScrn");
  EXPECT_EQ(rig.Row(shown, 3), std::string(35, ' ') + "Load File");
  EXPECT_EQ(rig.Row(shown, 5), std::string(17, ' ') + "*.VMR" + Shade(50));
  EXPECT_EQ(rig.Row(shown, 6), std::string(17, ' ') + "C:\\SUB\\");
  // c = 3, g = 8: columns 7, 27 and 47; the parent first, then the drives, then the files.
  const std::string gap(8, ' ');
  EXPECT_EQ(rig.Row(shown, 9), "      ◄ .. ►      " + gap + "SOUND_05.VMR" + gap + "SOUND_13.VMR");
  EXPECT_EQ(rig.Row(shown, 10), "      ◄ C: ►      " + gap + "SOUND_06.VMR" + gap + "SOUND_14.VMR");
  EXPECT_EQ(rig.Row(shown, 12), "      ◄ S: ►      " + gap + "SOUND_08.VMR" + gap + "SOUND_16.VMR");
  EXPECT_EQ(rig.Row(shown, 16), "      SOUND_04.VMR" + gap + "SOUND_12.VMR");
  const auto attributes = rig.f.machine.Attributes();
  EXPECT_EQ(attributes[8][6], 0x4F);   // entry 1 is current
  EXPECT_EQ(attributes[9][6], 0x70);   // a drive
  EXPECT_EQ(attributes[8][26], 0x74);  // a file
  EXPECT_EQ(attributes[4][17], 0x70);  // the file pattern field
  EXPECT_EQ(attributes[2][35], 0x74);  // the title
  EXPECT_EQ(rig.status, 0);
  EXPECT_EQ(rig.name, "");
}

TEST(FilePickerTest, ATypedNameWithTheDefaultExtensionChoosesTheFile) {
  FileRig rig;
  rig.Enter("hello");
  rig.Pick();
  EXPECT_EQ(rig.name, "HELLO.VMR");
  EXPECT_EQ(rig.directory, "C:\\SOUNDS\\");
  EXPECT_EQ(rig.spec, "*.VMR");  // as last listed
  EXPECT_EQ(rig.status, 0);
  EXPECT_EQ(rig.AlertBeeps(), 0);
}

TEST(FilePickerTest, ANameThatMatchesNothingBeepsAndKeepsTheField) {
  FileRig rig;
  rig.Enter("nothing");
  rig.Capture();
  rig.Keys({kEscKey});
  rig.Pick();
  EXPECT_EQ(rig.AlertBeeps(), 1);
  EXPECT_EQ(rig.SpecShown(rig.Captured(0)), "NOTHING" + Shade(48));
  EXPECT_EQ(rig.name, "");
  EXPECT_EQ(rig.spec, "*.VMR");
}

TEST(FilePickerTest, WithAPatternAsDefaultExtensionATypedNameListsWhatBeginsWithIt) {
  FileRig rig;
  rig.defaultExt = "*.VMR";  // as File Load passes it
  rig.Enter("hello");
  rig.Capture();
  // The field keeps the focus; unchanged, Enter goes to the list: the last entry is chosen.
  rig.Keys({kEnterKey, ScanKey(key_codes::kEnd), kEnterKey});
  rig.Pick();
  const std::string& listed = rig.Captured(0);
  EXPECT_EQ(rig.SpecShown(listed).substr(0, 10), "HELLO*.VMR");
  EXPECT_NE(listed.find("HELLO.VMR"), std::string::npos) << listed;
  EXPECT_NE(listed.find("HELLO2.VMR"), std::string::npos) << listed;
  EXPECT_EQ(listed.find("HI.VMR"), std::string::npos) << listed;
  EXPECT_NE(listed.find("◄DEEP►"), std::string::npos) << listed;  // directories stay
  EXPECT_EQ(rig.name, "HELLO2.VMR");
  EXPECT_EQ(rig.spec, "HELLO*.VMR");
  EXPECT_EQ(rig.defaultExt, ".VMR");
}

TEST(FilePickerTest, TypedDirectoriesAndDrivesListThemWithTheSpecificationsExtension) {
  struct Case {
    std::string start;
    std::string typed;
    std::string listed;  // the directory shown
    std::string then;    // typed in it: a file
    std::string name;
  };
  const Case cases[] = {
      {"C:\\SOUNDS\\", "C:\\", "C:\\", "top", "TOP.VMR"},
      {"C:\\SOUNDS\\DEEP\\", "..", "C:\\SOUNDS\\", "hello", "HELLO.VMR"},
      {"C:\\SOUNDS\\", "deep", "C:\\SOUNDS\\DEEP\\", "x", "X.VMR"},
      {"C:\\SOUNDS\\", ".", "C:\\SOUNDS\\", "hi", "HI.VMR"},
      {"C:\\SOUNDS\\DEEP\\", "..\\..", "C:\\", "top", "TOP.VMR"},
      {"C:\\", "..", "C:\\", "top", "TOP.VMR"},  // the root has no parent
      {"C:\\", "\\sounds\\deep", "C:\\SOUNDS\\DEEP\\", "x", "X.VMR"},
      {"C:\\SOUNDS\\", "c:deep", "C:\\SOUNDS\\DEEP\\", "x", "X.VMR"},
      {"C:\\SOUNDS\\", "d:\\music", "D:\\MUSIC\\", "tune", "TUNE.VMR"},
      {"C:\\SOUNDS\\", "d:music", "D:\\MUSIC\\", "tune", "TUNE.VMR"},  // D:'s is its root
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start + " " + c.typed);
    FileRig rig;
    rig.directory = c.start;
    rig.spec = "HELLO*.VMR";
    rig.Enter(c.typed);
    rig.Capture();
    rig.Enter(c.then);
    rig.Pick();
    const std::string& listed = rig.Captured(0);
    EXPECT_EQ(rig.DirectoryShown(listed), c.listed);
    EXPECT_EQ(rig.SpecShown(listed).substr(0, 5), "*.VMR");
    EXPECT_EQ(rig.name, c.name);
    EXPECT_EQ(rig.directory, c.listed);
    EXPECT_EQ(rig.spec, "*.VMR");
    EXPECT_EQ(rig.defaultExt, ".VMR");
    EXPECT_EQ(rig.AlertBeeps(), 0);
  }
}

TEST(FilePickerTest, TheRootListsItsFoldersAndFiles) {
  FileRig rig;
  rig.Enter("C:\\");
  rig.Capture();
  rig.Keys({kEscKey});
  rig.Pick();
  const std::string& listed = rig.Captured(0);
  EXPECT_EQ(listed.find("◄ .. ►"), std::string::npos) << listed;
  EXPECT_NE(listed.find("◄SOUNDS►"), std::string::npos) << listed;
  EXPECT_NE(listed.find("TOP.VMR"), std::string::npos) << listed;
}

// A directory too long for its place shows its end after "...", the part that tells most.
TEST(FilePickerTest, ADirectoryLongerThanItsPlaceShowsItsEnd) {
  FileRig rig;
  std::string deep = "C:\\";
  std::string put = "C/";
  for (int i = 1; i <= 7; ++i) {
    deep += "FOLDER0" + std::to_string(i) + "\\";
    put += "FOLDER0" + std::to_string(i) + "/";
  }
  rig.Put(put + "X.VMR");  // C:\FOLDER01\...\FOLDER07\, 66 characters against 55
  // The field takes 55 characters: the way there is in two steps, the second from where the
  // first led.
  rig.Enter(deep.substr(0, 48));
  rig.Enter("FOLDER06\\FOLDER07\\");
  rig.Capture();
  rig.Keys({kEscKey});
  rig.Pick();
  const std::string shown = rig.DirectoryShown(rig.Captured(0));
  EXPECT_EQ(shown.substr(0, 55), "..." + deep.substr(deep.size() - 52)) << rig.Captured(0);
  EXPECT_NE(rig.Captured(0).find("X.VMR"), std::string::npos);
}

TEST(FilePickerTest, EnterOnADirectoryTheParentOrADriveInTheListGoesThere) {
  struct Case {
    const char* name;
    std::vector<KeyEvent> keys;  // in the list, on entry 1 (the parent)
    std::string listed;
  };
  using testing::CharacterKey;
  const Case cases[] = {
      {"a directory by its letter", {CharacterKey('d')}, "C:\\SOUNDS\\DEEP\\"},
      {"the parent", {}, "C:\\"},
      {"drive D:", {ScanKey(key_codes::kDown), ScanKey(key_codes::kDown)}, "D:\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileRig rig;
    rig.Keys({kTabKey});  // the text unchanged: to the list
    rig.KeyList(c.keys);
    rig.Keys({kEnterKey});
    rig.Capture();  // back in the field
    rig.Keys({kEscKey});
    rig.Pick();
    EXPECT_EQ(rig.DirectoryShown(rig.Captured(0)), c.listed);
    EXPECT_EQ(rig.directory, "C:\\SOUNDS\\");  // cancelled
  }
}

TEST(FilePickerTest, AFileChosenInTheListComesBackWithItsDirectory) {
  FileRig rig;
  rig.Keys(
      {testing::kShiftTabKey, testing::CharacterKey('h'), ScanKey(key_codes::kDown), kEnterKey});
  rig.Pick();
  EXPECT_EQ(rig.name, "HELLO2.VMR");
  EXPECT_EQ(rig.directory, "C:\\SOUNDS\\");
  EXPECT_EQ(rig.status, 0);
}

TEST(FilePickerTest, APatternWithMatchesBecomesTheSpecificationAndOneWithoutBeeps) {
  FileRig rig;
  rig.Put("C/WORK/A.BAK");
  rig.Put("C/WORK/B.bak");
  rig.Put("C/WORK/C.VMR");
  rig.Folder("C/WORK/OLD");
  rig.directory = "C:\\WORK\\";
  rig.Enter("*.bak");
  rig.Capture();
  rig.Enter("..\\sounds\\*.bak");  // none there
  rig.Capture();
  rig.Keys({kEnterKey});  // the refused text, unchanged now: to the list
  rig.Keys({ScanKey(key_codes::kEnd), kEnterKey});
  rig.Pick();
  const std::string& listed = rig.Captured(0);
  EXPECT_EQ(rig.SpecShown(listed), "*.BAK" + Shade(50));
  EXPECT_NE(listed.find("A.BAK"), std::string::npos) << listed;
  EXPECT_NE(listed.find("B.BAK"), std::string::npos) << listed;
  EXPECT_NE(listed.find("◄OLD►"), std::string::npos) << listed;
  EXPECT_NE(listed.find("◄ D: ►"), std::string::npos) << listed;
  EXPECT_EQ(listed.find("C.VMR"), std::string::npos) << listed;
  EXPECT_EQ(rig.AlertBeeps(), 1);
  // The list stayed as it was.
  for (int row = 8; row <= 17; ++row)
    EXPECT_EQ(rig.Row(rig.Captured(1), row), rig.Row(listed, row));
  EXPECT_EQ(rig.name, "B.BAK");
  EXPECT_EQ(rig.spec, "*.BAK");
  EXPECT_EQ(rig.defaultExt, ".BAK");
  EXPECT_EQ(rig.directory, "C:\\WORK\\");
}

TEST(FilePickerTest, ABlankOrAPlusSignIsRefused) {
  for (const std::string typed : {"A B", "A+B", "A,B", "A;B", "A=B", "A\"B", "A|B", "A/B"}) {
    SCOPED_TRACE(typed);
    FileRig rig;
    rig.Put("C/SOUNDS/" + typed + ".VMR");  // even where the host has such a name
    rig.Enter(typed);
    rig.Keys({kEscKey});
    rig.Pick();
    EXPECT_EQ(rig.AlertBeeps(), 1);
    EXPECT_EQ(rig.name, "");
  }
}

TEST(FilePickerTest, EscPutsBackTheSpecificationTheDirectoryAndEachDrivesCurrentDirectory) {
  for (const std::string start : {"C:\\SOUNDS\\", ""}) {
    SCOPED_TRACE(start);
    FileRig rig;
    rig.directory = start;
    rig.defaultExt = "*.VMR";
    DosFileSystem& files = rig.f.machine.files();
    std::string beforeC, beforeD;
    ASSERT_EQ(files.CurrentDirectoryOf('C', beforeC), 0);
    ASSERT_EQ(files.CurrentDirectoryOf('D', beforeD), 0);
    rig.Enter("c:\\sounds\\deep");
    rig.Enter("d:\\music");
    rig.Enter("*.txt");
    rig.Keys({kEscKey});
    rig.Pick();
    EXPECT_EQ(rig.spec, "*.VMR");
    EXPECT_EQ(rig.directory, start);
    EXPECT_EQ(rig.name, "");
    EXPECT_EQ(rig.status, 0);
    // A bare name saved next must not land in a folder browsed and left.
    std::string afterC, afterD;
    EXPECT_EQ(files.CurrentDirectoryOf('C', afterC), 0);
    EXPECT_EQ(files.CurrentDirectoryOf('D', afterD), 0);
    EXPECT_EQ(afterC, beforeC);
    EXPECT_EQ(afterD, beforeD);
  }
}

TEST(FilePickerTest, AChosenFilesFolderStaysItsDrivesCurrentDirectory) {
  FileRig rig;
  rig.Enter("deep");
  rig.Enter("x");
  rig.Pick();
  EXPECT_EQ(rig.name, "X.VMR");
  EXPECT_EQ(rig.f.machine.files().CurrentDirectory(), "C:\\SOUNDS\\DEEP\\");
}

TEST(FilePickerTest, TheRightButtonInTheFieldCancelsAndALeftClickAboveTheListIsRefused) {
  FileRig rig;
  rig.f.machine.ClickMouseAt(100 * kMs, 3, 20);
  rig.f.machine.ClickMouseAt(400 * kMs, 12, 20, kMouseRight);
  rig.Pick();
  EXPECT_EQ(rig.AlertBeeps(), 1);
  EXPECT_EQ(rig.name, "");
  EXPECT_EQ(rig.directory, "C:\\SOUNDS\\");
}

TEST(FilePickerTest, ClicksMoveBetweenTheFieldAndTheListAndChoose) {
  FileRig rig;
  auto click = [&](int row, int column) {
    rig.f.machine.ClickMouseAt(rig.f.at += 300 * kMs, row, column);
  };
  click(12, 40);  // in the field, a click at row 9 or below is Tab: to the list
  click(19, 15);  // in the list, the Tab zone: to the field
  rig.Type("x");  // which has the focus: this replaces its text
  rig.Capture();
  click(21, 60);  // Tab with a changed text: it is interpreted, and leads nowhere
  click(15, 8);   // Tab, unchanged: to the list
  click(14, 9);   // on HELLO.VMR (parent, 3 drives, DEEP, HELLO.VMR ...)
  rig.Pick();
  EXPECT_EQ(rig.SpecShown(rig.Captured(0)), "X" + Shade(54));
  EXPECT_EQ(rig.AlertBeeps(), 1);
  EXPECT_EQ(rig.name, "HELLO.VMR");
}

TEST(FilePickerTest, TheEnterAndEscZonesOfTheListActAsTheirKeys) {
  struct Case {
    int column;
    std::string name;
  };
  for (const Case& c : {Case{10, "HI.VMR"}, Case{50, ""}}) {
    SCOPED_TRACE(c.column);
    FileRig rig;
    rig.Keys({kTabKey, ScanKey(key_codes::kEnd)});
    rig.f.machine.ClickMouseAt(rig.f.at += 300 * kMs, 21, c.column);
    rig.Pick();
    EXPECT_EQ(rig.name, c.name);
  }
}

TEST(FilePickerTest, EachDriveReturnsToWhereItWasLeft) {
  FileRig rig;
  rig.Enter("d:");  // D:'s own current directory, its root
  rig.Capture();
  rig.Enter("music");
  rig.Enter("c:");  // back where C: was: the directory listed first
  rig.Capture();
  rig.Enter("d:");
  rig.Capture();
  rig.Enter("tune");
  rig.Pick();
  EXPECT_EQ(rig.DirectoryShown(rig.Captured(0)), "D:\\");
  EXPECT_EQ(rig.DirectoryShown(rig.Captured(1)), "C:\\SOUNDS\\");
  EXPECT_EQ(rig.DirectoryShown(rig.Captured(2)), "D:\\MUSIC\\");
  EXPECT_EQ(rig.name, "TUNE.VMR");
  EXPECT_EQ(rig.directory, "D:\\MUSIC\\");
  std::string current;
  EXPECT_EQ(rig.f.machine.files().CurrentDirectoryOf('D', current), 0);
  EXPECT_EQ(current, "D:\\MUSIC\\");
}

TEST(FilePickerTest, ADriveThatCannotBeReadIsReportedAndThePreviousDirectoryListedAgain) {
  FileRig rig;
  rig.Enter("q:");
  rig.Capture();  // the message
  rig.Keys({kEnterKey});
  rig.Capture();
  rig.Keys({kEscKey});
  rig.Pick();
  EXPECT_NE(rig.Captured(0).find("Error accessing drive Q:!"), std::string::npos)
      << rig.Captured(0);
  EXPECT_EQ(rig.DirectoryShown(rig.Captured(1)), "C:\\SOUNDS\\");
  EXPECT_NE(rig.Captured(1).find("HELLO.VMR"), std::string::npos) << rig.Captured(1);
  EXPECT_EQ(rig.AlertBeeps(), 0);
}

TEST(FilePickerTest, AMissingNameOnAnotherDriveOnlyBeeps) {
  FileRig rig;
  rig.Enter("d:\\nothing.vmr");
  rig.Keys({kEscKey});
  rig.Pick();
  EXPECT_EQ(rig.AlertBeeps(), 1);
}

TEST(FilePickerTest, ADirectoryThatCannotBeSearchedAtTheStart) {
  struct Case {
    std::string directory;
    Status status;
    bool cancelled;
  };
  const Case cases[] = {
      {"C:\\NOPE\\", 0, false},     // 259: cleared, the field gets the focus
      {"Q:\\SOUNDS\\", 271, true},  // an invalid drive (15): cancelled with its status
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    FileRig rig;
    rig.directory = c.directory;
    rig.Capture();
    rig.Keys({kEnterKey});
    rig.Capture();
    rig.Enter("c:\\sounds\\hello");
    rig.Pick();
    const std::string expected = "Error" + std::string(c.cancelled ? " 271" : " 259") +
                                 " occured while reading the directory!";
    EXPECT_NE(rig.Captured(0).find(expected), std::string::npos) << rig.Captured(0);
    EXPECT_EQ(rig.status, c.status);
    if (c.cancelled) {
      EXPECT_EQ(rig.name, "");
      EXPECT_EQ(rig.directory, c.directory);
      EXPECT_EQ(rig.f.machine.captures().size(), 1u);  // it ended with the message
    } else {
      EXPECT_EQ(rig.DirectoryShown(rig.Captured(1)), "");
      EXPECT_NE(rig.Captured(1).find("◄ C: ►"), std::string::npos);  // the drives are there
      EXPECT_EQ(rig.name, "HELLO.VMR");
      EXPECT_EQ(rig.directory, "C:\\SOUNDS\\");
    }
  }
}

TEST(FilePickerTest, The1001stEntryIsNotListed) {
  FileRig rig;
  for (int i = 0; i <= 1000; ++i)
    rig.Put("D/MANY/F" + std::to_string(10000 + i).substr(1) + ".VMR");
  std::vector<PickEntry> entries;
  EXPECT_EQ(BuildFileEntries(rig.f.machine.files(), "D:\\MANY\\", "*.VMR", entries), 0);
  ASSERT_EQ(entries.size(), 1000u);  // the parent, 3 drives and the first 996 files
  EXPECT_EQ(entries.back().text, "F0995.VMR");
  rig.directory = "D:\\MANY\\";
  rig.Keys({kEnterKey, ScanKey(key_codes::kEnd), kEnterKey});
  rig.Pick();
  EXPECT_EQ(rig.name, "F0995.VMR");
}

TEST(FilePickerTest, TheEntriesKeepTheirKindsWhateverTheirNames) {
  FileRig rig;
  rig.Put("C/ODD/\x11X\x10");  // a file named like a directory entry
  rig.Put("C/ODD/.HIDDEN");
  rig.Folder("C/ODD/.CACHE");
  rig.Folder("C/ODD/D:");  // a folder named like a drive
  std::vector<PickEntry> entries;
  EXPECT_EQ(BuildFileEntries(rig.f.machine.files(), "C:\\ODD\\", "*.*", entries), 0);
  std::vector<std::pair<std::string, PickEntryKind>> listed;
  for (const PickEntry& entry : entries) listed.emplace_back(entry.text, entry.kind);
  using K = PickEntryKind;
  EXPECT_EQ(listed, (std::vector<std::pair<std::string, PickEntryKind>>{
                        {"\x11 .. \x10", K::kParent},
                        {"\x11 C: \x10", K::kDrive},
                        {"\x11 D: \x10", K::kDrive},
                        {"\x11 S: \x10", K::kDrive},
                        {"\x11"
                         "D:\x10",
                         K::kDirectory},
                        {"\x11X\x10", K::kFile},
                    }));
  // Entering the folder named D: stays on drive C:.
  rig.directory = "C:\\ODD\\";
  rig.spec = "*.*";
  rig.Keys({kTabKey, ScanKey(key_codes::kEnd), ScanKey(key_codes::kUp), kEnterKey});
  rig.Capture();
  rig.Keys({kEscKey});
  rig.Pick();
  EXPECT_EQ(rig.DirectoryShown(rig.Captured(0)), "C:\\ODD\\D:\\");
}

// The picker over a PickerRig's folders and library, seen through a file system that answers
// some calls otherwise than the host's does (Files, a ForwardingFileSystem).
template <typename Files>
struct AlteredFilesRig : testing::PickerCall {
  AlteredFilesRig() {
    HeadlessMachine::Options options = testing::PickerRig::Options(folders.temp_);
    options.files = std::make_unique<Files>(std::move(options.files));
    f = std::make_unique<testing::UiFixture>(std::move(options));
    Status opened = -99;
    f->library.OpenLibraryReadOnly("S:\\PICKERS.SLB", opened);
    EXPECT_EQ(opened, 0);
    spec = "*.VMR";
    defaultExt = ".VMR";
  }
  ~AlteredFilesRig() { EXPECT_EQ(f->input.interrupted(), 0) << "waited for input not given"; }
  void Type(std::string_view text) {
    for (const char c : text) f->Keys({testing::CharacterKey(c)});
  }
  void Capture() { f->machine.CaptureScreenAt(f->at + 50 * kMs); }
  const std::string& Captured(size_t index) const { return f->machine.captures().at(index); }
  void Pick() { Run(f->ui); }

  testing::PickerRig folders;  // its folders and library; its own machine stays unused
  std::unique_ptr<testing::UiFixture> f;
};

// A DOS that says of every drive that it is not there: the only way a list can be empty, since
// the drives are listed in every directory.
struct NoDriveValid final : testing::ForwardingFileSystem {
  using ForwardingFileSystem::ForwardingFileSystem;
  bool DriveValid(char) override { return false; }
};

TEST(FilePickerTest, AnEmptyListSaysSoAndLeavesTheFocusInTheField) {
  AlteredFilesRig<NoDriveValid> rig;
  rig.folders.Put("C/NOTES.TXT");  // the root holds no folder and nothing *.VMR matches
  rig.directory = "C:\\";
  rig.Capture();  // the message
  rig.f->Keys({kEnterKey});
  rig.Capture();
  // Unchanged, the text cannot go to a list there is not: the field keeps the focus and the
  // next text typed is its own.
  rig.f->Keys({kEnterKey, kTabKey});
  rig.Type("notes.txt");
  rig.f->Keys({kEnterKey});
  rig.Pick();
  EXPECT_NE(rig.Captured(0).find("No files found. Please enter a new file spec."),
            std::string::npos)
      << rig.Captured(0);
  const std::string& after = rig.Captured(1);
  EXPECT_EQ(after.find("No files found"), std::string::npos) << after;
  for (int row = 9; row <= 16; ++row) {
    EXPECT_EQ(testing::PickerRig::Row(after, row).find_first_not_of(' '), std::string::npos)
        << "row " << row << ":\n"
        << after;
  }
  EXPECT_EQ(rig.name, "NOTES.TXT");
  EXPECT_EQ(rig.directory, "C:\\");
  EXPECT_EQ(rig.status, 0);
}

// A folder the user may not read: found as a directory, but its listing fails.
struct UnreadableFolder final : testing::ForwardingFileSystem {
  using ForwardingFileSystem::ForwardingFileSystem;
  int FindFirst(std::string_view spec, uint8_t attributes, DosFindState& state,
                DosFindData& found) override {
    if (spec.starts_with("C:\\WORK\\LOCKED\\")) return dos_error::kAccessDenied;
    return ForwardingFileSystem::FindFirst(spec, attributes, state, found);
  }
};

TEST(FilePickerTest, AFolderThatCannotBeListedIsReportedAndTheListBeforeStays) {
  AlteredFilesRig<UnreadableFolder> rig;
  rig.folders.Put("C/WORK/A.VMR");
  rig.folders.Put("C/WORK/LOCKED/B.VMR");
  rig.directory = "C:\\WORK\\";
  rig.Type("locked");
  rig.f->Keys({kEnterKey});
  rig.Capture();  // the message
  rig.f->Keys({kEnterKey});
  rig.Capture();
  rig.Type("a");
  rig.f->Keys({kEnterKey});
  rig.Pick();
  EXPECT_NE(rig.Captured(0).find("Error 261 occured while reading the directory!"),
            std::string::npos)
      << rig.Captured(0);
  const std::string& after = rig.Captured(1);
  EXPECT_EQ(testing::PickerRig::Row(after, 6), std::string(17, ' ') + "C:\\WORK\\");
  EXPECT_NE(after.find("◄LOCKED►"), std::string::npos) << after;
  EXPECT_NE(after.find("A.VMR"), std::string::npos) << after;
  EXPECT_EQ(rig.name, "A.VMR");
  EXPECT_EQ(rig.directory, "C:\\WORK\\");
  EXPECT_EQ(rig.status, 0);
}

}  // namespace
}  // namespace vocamire
