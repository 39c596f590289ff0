// vocamire screens build / extract and vocamire show, run in process on real files and a
// headless machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fakes/temp_dir.h"
#include "fakes/test_files.h"
#include "library/codec.h"
#include "library/library_builder.h"
#include "library/library_check.h"
#include "library/library_test_files.h"
#include "library/library_walk.h"
#include "library/screen_image.h"
#include "library/screen_source.h"
#include "library/screen_test_helpers.h"
#include "platform/headless_machine.h"
#include "platform/host/disk_full.h"
#include "tools/tool_runner.h"

namespace vocamire {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::ImageOf;
using testing::ReadFile;
using testing::RowText;
using testing::RunTool;
using testing::ToolResult;

// Builds screen libraries from text sources, extracts them again and draws their entries, checking
// exit codes, messages, written files and drawn cells. ScreensCommandTest gives its tests a
// temporary folder and runs the tool on names inside it; ShowCommandTest adds a machine with
// scripted input and a small library. WindowSource text goes in through build, and WalkLibrary,
// ScreenEntries or a further extract brings it back out for comparison. The last test does the
// same to PARLORA.SLB, which must exist before it runs. kTable holds the same twenty attributes as
// WindowSource's table line; cells count into it from 1, so cell value 5 means 0x1F.
constexpr ColourTable kTable = {0x17, 0x1A, 0x1B, 0x1E, 0x1F, 0x03, 0x07, 0x0B, 0x0E, 0x0F,
                                0x70, 0x71, 0x74, 0x76, 0x7B, 0x7E, 0x60, 0x61, 0x6E, 0x6F};

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A source of a small window: its name, at row 3, column 10, with a table.
std::string WindowSource(const std::string& name, const std::string& top = "Hello!") {
  // The size line fixes eight columns, two of them the frame, so top must be exactly six
  // characters wide: "Hello!" fits as it is, and "First " needs its trailing space. In the
  // colours, 5 picks the fifth table entry (0x1F) for the frame and 4 the fourth (0x1E) for the
  // text.
  return "# a window\n"
         "screen \"" +
         name +
         "\"\n"
         "position 3 10\n"
         "size 8 3\n"
         "table 17 1A 1B 1E 1F 03 07 0B 0E 0F 70 71 74 76 7B 7E 60 61 6E 6F\n"
         "characters\n"
         "|╔══════╗|\n"
         "|║" +
         top +
         "║|\n"
         "|╚══════╝|\n"
         "colours\n"
         "|55555555|\n"
         "|54444445|\n"
         "|55555555|\n";
}

// The screen entries of a library: name and record, in index order.
std::vector<std::pair<std::string, Bytes>> ScreenEntries(const Bytes& library) {
  std::vector<std::pair<std::string, Bytes>> screens;
  for (const LibraryEntry& entry : WalkLibrary(library).entries) {
    // Kind 0 marks a screen; sounds are passed over, so libraries with and without sounds can be
    // compared by their screens alone.
    if (entry.kind != 0) continue;
    const auto at = library.begin() + entry.recordOffset;
    // recordLength does not count the record's first four bytes, so they are added to copy the
    // record whole.
    screens.emplace_back(entry.name, Bytes(at, at + 4 + entry.recordLength));
  }
  return screens;
}

// A screen block compressed with a given method, for payloads made by other means.
Bytes Block(const CompressionChoice& choice, const Bytes& bytes) {
  // CompressWith leaves room for a sound's head at the front of the area: the method byte is at
  // index 0 and the packed bytes start at kSoundHeadBytes. The 8000 bytes after it are ample for
  // the few hundred cells used here.
  Bytes area(kSoundHeadBytes + 8000);
  uint16_t storedSize = 0;
  Status status = kStatusOk;
  CompressWith(choice, bytes, area, storedSize, status);
  // A screen's block has a shorter head than a sound's: the method byte, then the stored size in
  // two bytes, low byte first. A size of 256 becomes 0x00, 0x01.
  Bytes block = {area[0], static_cast<uint8_t>(storedSize), static_cast<uint8_t>(storedSize >> 8)};
  block.insert(block.end(), area.begin() + kSoundHeadBytes,
               area.begin() + kSoundHeadBytes + storedSize);
  return block;
}

class ScreensCommandTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (tmp_.path() / name).string(); }
  // Both names are taken relative to the temporary folder. The exit code and the captured output
  // come back together, so a failed check can print the tool's own message.
  ToolResult Screens(const std::string& sub, const std::string& a, const std::string& b) {
    return RunTool({"screens", sub, Path(a), Path(b)});
  }
  Bytes File(const std::string& name) const { return BytesOf(ReadFile(tmp_.path() / name)); }

  testing::TempDir tmp_;
};

TEST_F(ScreensCommandTest, BuildThenExtractThenBuildGivesTheSameEntries) {
  tmp_.Write("src/Second.scr", WindowSource("Second"));
  tmp_.Write("src/First.scr", WindowSource("First", "First "));
  // Second comes before First, which sorting by name would not give, so the order checked below
  // can only come from this list. The comment, the blank line and the spaces around First must all
  // be ignored.
  tmp_.Write("src/LIST.txt", "# the order\nSecond\n\n  First  \n");
  // Only *.scr files count as sources. This one is neither built nor reported as absent from
  // LIST.txt.
  tmp_.Write("src/README.md", "not a source");
  ToolResult build = Screens("build", "src", "A.SLB");
  ASSERT_EQ(build.exitCode, 0) << build.err;
  EXPECT_EQ(build.out, "");
  const Bytes built = File("A.SLB");
  EXPECT_TRUE(CheckLibrary(built).empty());
  auto screens = ScreenEntries(built);
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[0].first, "SECOND");  // LIST.txt's order
  EXPECT_EQ(screens[1].first, "FIRST");

  // Neither out nor deeper exists yet, so extract has to make both levels.
  ToolResult extract = Screens("extract", "A.SLB", "out/deeper");
  ASSERT_EQ(extract.exitCode, 0) << extract.err;
  EXPECT_EQ(ReadFile(tmp_.path() / "out/deeper/LIST.txt"), "SECOND\nFIRST\n");
  const std::string firstSource = ReadFile(tmp_.path() / "out/deeper/FIRST.scr");
  EXPECT_NE(firstSource.find("screen \"FIRST\"\n"), std::string::npos) << firstSource;
  // The blank before the right frame must survive in the text, or the row would be one character
  // short when it is built again.
  EXPECT_NE(firstSource.find("|║First ║|\n"), std::string::npos) << firstSource;
  // A screen packed by build itself needs no payload in its source: the characters and colours are
  // enough to get the same bytes back.
  EXPECT_EQ(firstSource.find("payload"), std::string::npos);

  ASSERT_EQ(Screens("build", "out/deeper", "B.SLB").exitCode, 0);
  // The whole files are compared, so index order, names and packing must all match, not just the
  // pictures.
  EXPECT_EQ(File("B.SLB"), built);
}

// Screens whose blocks were stored with each method, as another tool may have written them,
// beside a sound: extract and build give the screens back byte for byte.
TEST_F(ScreensCommandTest, ScreensOfEveryCompressionMethodComeBackByteForByte) {
  // Two rows of seven code page 437 characters, a small frame placed at row 2, column 3. The head
  // below repeats these numbers: 2, 3, 7, 2.
  const ScreenImage image =
      ImageOf(2, 3, {"\xDA\xC4\xC4\xC4\xC4\xC4\xBF", "\xC0\xC4\xC4\xC4\xC4\xC4\xD9"}, 0x1E);
  const Bytes characters = image.characters;
  const Bytes attributes = image.attributes;
  // 256 different values fill a 64 by 4 screen exactly. As every byte value occurs once, whatever
  // marker the run packing uses also turns up as plain data and has to be told apart from it.
  Bytes allValues(256);
  for (size_t i = 0; i < allValues.size(); ++i) allValues[i] = static_cast<uint8_t>(i);
  const ScreenImage wide = ImageOf(1, 1, std::vector<std::string>(4, std::string(64, ' ')), 0x07);
  struct Screen {
    std::string name;
    Bytes head;
    Bytes blocks;
  };
  const Bytes head = {2, 3, 7, 2, 0};
  const Bytes wideHead = {1, 1, 64, 4, 0};
  auto cat = [](Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Each payload is a head, a block of characters and a block of attributes. OWN has an empty head
  // because testing::Stored already returns a complete payload, packed the way the program does
  // it.
  const Screen screens[] = {
      {"STORED", head,
       cat(Block({compression_method::kStored, 0, 0}, characters),
           Block({compression_method::kStored, 0, 0}, attributes))},
      {"HIGHBIT", head,
       cat(Block({compression_method::kStored, 0, 0}, characters),
           Block({compression_method::kHighBitRuns, 0, 0}, attributes))},
      {"MARKER", head,
       cat(Block({compression_method::kMarkerRuns, 0x33, 0}, characters),
           Block({compression_method::kMarkerRuns, 0x01, 0}, attributes))},
      {"PAIR", wideHead,
       cat(Block({compression_method::kMarkerRuns, 5, 3}, allValues),
           Block({compression_method::kMarkerRuns, 3, 4}, wide.attributes))},
      {"OWN", {}, testing::Stored(image)},
  };
  LibraryBuilder builder;
  // The sound stands before the screens, so their records do not start where they would in a
  // library of screens only. Extract has to leave it out of LIST.txt.
  builder.AddRecord("SPEECH", testing::SoundRecord(testing::Sound(500, 3)));
  for (const Screen& screen : screens) {
    builder.AddRecord(screen.name, testing::RawRecord(0, cat(screen.head, screen.blocks)));
  }
  const Bytes library = builder.Build();
  ASSERT_TRUE(CheckLibrary(library).empty());
  tmp_.Write("MADE.SLB", std::string(library.begin(), library.end()));

  ASSERT_EQ(Screens("extract", "MADE.SLB", "src").exitCode, 0);
  EXPECT_EQ(ReadFile(tmp_.path() / "src/LIST.txt"), "STORED\nHIGHBIT\nMARKER\nPAIR\nOWN\n");
  // OWN can be rebuilt from its picture, so its source stays plain. STORED was packed in another
  // way, and its source must carry the payload for its bytes to come back.
  EXPECT_EQ(ReadFile(tmp_.path() / "src/OWN.scr").find("payload"), std::string::npos);
  EXPECT_NE(ReadFile(tmp_.path() / "src/STORED.scr").find("payload"), std::string::npos);
  ToolResult build = Screens("build", "src", "AGAIN.SLB");
  ASSERT_EQ(build.exitCode, 0) << build.err;
  // Only the screen entries are compared: AGAIN.SLB is a new library and has no SPEECH, so the
  // files as a whole differ.
  EXPECT_EQ(ScreenEntries(File("AGAIN.SLB")), ScreenEntries(library));
}

TEST_F(ScreensCommandTest, BuildIntoALibraryReplacesItsScreensAndKeepsItsSounds) {
  LibraryBuilder builder;
  builder.AddRecord("SPEECH", testing::SoundRecord(testing::Sound(500, 3)));
  builder.AddRecord("FIRST", testing::RawRecord(0, testing::ScreenPayload()));
  const Bytes before = builder.Build();
  tmp_.Write("L.SLB", std::string(before.begin(), before.end()));
  // The lower-case name must still match the entry FIRST and replace it. If case counted, the
  // library would end up with four entries instead of three.
  tmp_.Write("src/First.scr", WindowSource("first"));
  tmp_.Write("src/More.scr", WindowSource("More"));
  ToolResult build = Screens("build", "src", "L.SLB");
  ASSERT_EQ(build.exitCode, 0) << build.err;
  const Bytes after = File("L.SLB");
  const LibraryWalk walk = WalkLibrary(after);
  ASSERT_EQ(walk.entries.size(), 3u);
  EXPECT_EQ(walk.entries[0].name, "SPEECH");
  EXPECT_EQ(walk.entries[1].name, "FIRST");
  EXPECT_EQ(walk.entries[2].name, "MORE");
  // The range runs from byte 22 to the start of FIRST's record and so covers the sound, which must
  // stay byte for byte. The first 22 bytes are left out of the comparison.
  EXPECT_EQ(
      Bytes(after.begin() + 22, after.begin() + walk.entries[1].recordOffset),
      Bytes(before.begin() + 22, before.begin() + WalkLibrary(before).entries[1].recordOffset));

  // A screen may not take the place of a sound.
  tmp_.Write("src/Speech.scr", WindowSource("Speech"));
  // First.scr and More.scr have just been built without trouble, so the clash with SPEECH is the
  // one reason left to refuse. The library must then equal the earlier result, with neither of the
  // other two written again.
  ToolResult refused = Screens("build", "src", "L.SLB");
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("has a sound entry \"SPEECH\""), std::string::npos) << refused.err;
  EXPECT_EQ(File("L.SLB"), after);

  // A library nobody may write (an installed one) is refused as a write, and stays.
  std::filesystem::remove(tmp_.path() / "src/Speech.scr");
  // Speech.scr has to be gone by now, or the clash with the sound could be reported instead of the
  // failed write.
  std::filesystem::permissions(tmp_.path() / "L.SLB", std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::group_read |
                                                          std::filesystem::perms::others_read);
  ToolResult readOnly = Screens("build", "src", "L.SLB");
  EXPECT_EQ(readOnly.exitCode, 1);
  EXPECT_NE(readOnly.err.find("cannot write "), std::string::npos) << readOnly.err;
  EXPECT_NE(readOnly.err.find("access denied"), std::string::npos) << readOnly.err;
  EXPECT_EQ(File("L.SLB"), after);
}

TEST_F(ScreensCommandTest, BuildSaysWhatIsWrongAndWritesNothing) {
  struct Case {
    std::string what;
    std::vector<std::pair<std::string, std::string>> files;
    std::string message;  // a part of the one line
  };
  // Each message is a fragment, as the full line holds the temporary folder's path. In the first
  // case 5:3 counts from 1: the row is the fifth line of the source, and after the bar and the x
  // the euro sign is the third character, though it takes several bytes. The list "A", "a" shows
  // that names there are compared without regard to case.
  const Case cases[] = {
      {"a malformed source",
       {{"src/A.scr", WindowSource("A")},
        {"src/B.scr",
         "screen \"B\"\nposition 1 1\nsize 2 1\n"
         "characters\n|x€|\n"}},
       "src/B.scr:5:3: '€' (U+20AC) is not a code page 437 character"},
      {"a source not in LIST.txt",
       {{"src/A.scr", WindowSource("A")},
        {"src/B.scr", WindowSource("B")},
        {"src/LIST.txt", "A\n"}},
       "src/B.scr is not in "},
      {"a missing source",
       {{"src/A.scr", WindowSource("A")}, {"src/LIST.txt", "A\nC\n"}},
       "LIST.txt:2: there is no "},
      {"a source listed twice",
       {{"src/A.scr", WindowSource("A")}, {"src/LIST.txt", "A\na\n"}},
       "LIST.txt:2: a is listed twice"},
      {"a folder in LIST.txt",
       {{"src/A.scr", WindowSource("A")}, {"src/LIST.txt", "../A\n"}},
       "LIST.txt:1: a source is named without a folder"},
      {"one screen twice",
       {{"src/A.scr", WindowSource("Twice")}, {"src/B.scr", WindowSource("TWICE")}},
       "both hold the screen \"TWICE\""},
      {"a control byte in a name",
       {{"src/A.scr", WindowSource("A☺")}},
       "has a control byte (0x00 to 0x1F, 0x7F) in its name"},
      {"no sources", {{"src/README.md", "nothing"}}, "holds no screen sources (*.scr)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder is emptied for each case, since a source or LIST.txt left from the one before
    // would change which error comes first.
    std::filesystem::remove_all(tmp_.path() / "src");
    for (const auto& [name, text] : c.files) tmp_.Write(name, text);
    ToolResult result = Screens("build", "src", "OUT.SLB");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // One line break means one message: the build stops at the first error and does not add a
    // second line about the library it did not write.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_FALSE(std::filesystem::exists(tmp_.path() / "OUT.SLB"));
  }
  tmp_.Write("plain", "a file");
  ToolResult notFolder = Screens("build", "plain", "OUT.SLB");
  EXPECT_EQ(notFolder.exitCode, 1);
  EXPECT_NE(notFolder.err.find("is not a folder of screen sources"), std::string::npos);
  // The last case left only README.md in src. Without a valid source the builds below would fail
  // for lack of sources and never get as far as looking at the library.
  tmp_.Write("src/A.scr", WindowSource("A"));
  tmp_.Write("NOTLIB.SLB", "some text");
  ToolResult notLibrary = Screens("build", "src", "NOTLIB.SLB");
  EXPECT_EQ(notLibrary.exitCode, 1);
  // An existing file that is no library must not be overwritten, even though the sources are good.
  EXPECT_EQ(ReadFile(tmp_.path() / "NOTLIB.SLB"), "some text");
  // A device is never read as the library: /dev/zero has no end.
  ToolResult device = RunTool({"screens", "build", Path("src"), "/dev/zero"});
  EXPECT_EQ(device.exitCode, 1);
  EXPECT_EQ(device.err, "vocamire screens: cannot write /dev/zero: it is not an ordinary file\n");
  // A library that would be created in a folder that is not there: it is the write that fails.
  ToolResult noFolder = Screens("build", "src", "none/OUT.SLB");
  EXPECT_EQ(noFolder.exitCode, 1);
  EXPECT_NE(noFolder.err.find("cannot write " + (tmp_.path() / "none/OUT.SLB").string() +
                              ": folder not found"),
            std::string::npos)
      << noFolder.err;
}

TEST_F(ScreensCommandTest, ExtractSaysWhatIsWrong) {
  LibraryBuilder soundsOnly;
  soundsOnly.AddRecord("SPEECH", testing::SoundRecord(testing::Sound(500, 3)));
  LibraryBuilder broken;
  // The head gives a screen of 2 by 1 cells, but the characters' block holds a single byte and no
  // attributes follow. The library itself is well formed, so the fault shows only when the entry
  // is decoded.
  broken.AddRecord("CUT", testing::RawRecord(0, {1, 1, 2, 1, 0, 0, 1, 0, 'x'}));
  auto text = [](const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); };
  tmp_.Write("SOUNDS.SLB", text(soundsOnly.Build()));
  tmp_.Write("BROKEN.SLB", text(broken.Build()));
  tmp_.Write("TEXT.SLB", "no library");
  tmp_.Write("afile", "in the way");
  LibraryBuilder good;
  good.AddRecord("OK", testing::RawRecord(0, testing::ScreenPayload()));
  tmp_.Write("GOOD.SLB", text(good.Build()));
  struct Case {
    std::string library, folder, message;
  };
  const Case cases[] = {
      {"SOUNDS.SLB", "out", "has no screen entries"},
      {"BROKEN.SLB", "out", "the screen \"CUT\" in "},
      {"TEXT.SLB", "out", "TEXT.SLB: "},
      {"MISSING.SLB", "out", "cannot read "},
      {"GOOD.SLB", "afile", "cannot make the folder "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    ToolResult result = Screens("extract", c.library, c.folder);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // A refused extract must not leave an empty folder either. This holds for the last case too,
    // where the folder asked for is an ordinary file.
    EXPECT_FALSE(std::filesystem::exists(tmp_.path() / "out"));
  }
  // Exit code 2 is for a command line that makes no sense: no subcommand, an unknown one, or a
  // missing name. The failures above, met while doing the work, give 1.
  EXPECT_EQ(RunTool({"screens"}).exitCode, 2);
  EXPECT_EQ(RunTool({"screens", "make", "a", "b"}).exitCode, 2);
  EXPECT_EQ(RunTool({"screens", "build", "a"}).exitCode, 2);
}

// A disk that fills up in the middle of an extract leaves the folder as it was: no source is
// put in place before all of them are written, and a folder made for them goes again.
TEST_F(ScreensCommandTest, AnExtractThatFailsMidwayLeavesNothingBehind) {
  std::string wide =
      "screen \"WIDE\"\nposition 1 1\nsize 60 20\n"
      "table 17 1A 1B 1E 1F 03 07 0B 0E 0F 70 71 74 76 7B 7E 60 61 6E 6F\n"
      "characters\n";
  for (int row = 0; row < 20; ++row) {
    wide += "|";
    // Each shade character takes three bytes in UTF-8, so a row is 60 * 3 + 3 = 183 bytes and
    // twenty rows are 3660. That alone is beyond the 2000 bytes allowed below, while the source of
    // A takes only a few hundred.
    for (int column = 0; column < 60; ++column) wide += (row + column) % 2 ? "░" : "▒";
    wide += "|\n";
  }
  wide += "colours\n";
  for (int row = 0; row < 20; ++row) wide += "|" + std::string(60, '5') + "|\n";
  tmp_.Write("src/A.scr", WindowSource("A"));
  tmp_.Write("src/B.scr", wide);
  ASSERT_EQ(Screens("build", "src", "S.SLB").exitCode, 0);
  tmp_.Write("kept/LIST.txt", "an older list\n");
  // The first folder has to be made by extract, parent included; the second is there already with
  // a file in it. Undoing must remove the one and leave the other untouched.
  for (const std::string folder : {"made/here", "kept"}) {
    SCOPED_TRACE(folder);
    ToolResult result;
    {
      // The limit lasts as long as this object. The inner block ends it before the checks, and
      // before the next extract, which needs the room.
      testing::DiskFull full(2000);  // room for A's source, not for B's
      result = Screens("extract", "S.SLB", folder);
    }
    EXPECT_EQ(result.exitCode, 1);
    // The failing file is named after the entry, WIDE, not after B.scr that it was built from.
    EXPECT_NE(result.err.find("cannot write " + Path(folder + "/WIDE.scr") + ": disk is full"),
              std::string::npos)
        << result.err;
  }
  EXPECT_FALSE(std::filesystem::exists(tmp_.path() / "made"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp_.path() / "kept"),
                          std::filesystem::directory_iterator()),
            1);
  // LIST.txt is one of the files extract writes, so the older one must also stay until everything
  // else has been written.
  EXPECT_EQ(ReadFile(tmp_.path() / "kept/LIST.txt"), "an older list\n");
  // With room, the same extract writes them all.
  ASSERT_EQ(Screens("extract", "S.SLB", "kept").exitCode, 0);
  EXPECT_EQ(ReadFile(tmp_.path() / "kept/LIST.txt"), "A\nWIDE\n");
}

// The entry names that could not be file names still make sources, and come back.
TEST_F(ScreensCommandTest, ExtractNamesFilesSafelyAndKeepsEntriesOfOneName) {
  LibraryBuilder builder;
  // The names stand for a path out of the folder, a wildcard character, two entries of one name,
  // and bytes outside ASCII.
  for (const char* name : {"../UP", "A*B", "TWIN", "TWIN", "\xE9T\xE9"}) {
    builder.AddRecord(name, testing::RawRecord(0, testing::ScreenPayload()));
  }
  const Bytes library = builder.Build();
  tmp_.Write("N.SLB", std::string(library.begin(), library.end()));
  ASSERT_EQ(Screens("extract", "N.SLB", "src").exitCode, 0);
  // Bytes unfit for a file name become a percent sign and two hex digits: '.' is %2E and '/' is
  // %2F, so "../UP" turns into %2E%2E%2FUP. The second TWIN gets ~2 so that it does not overwrite
  // the first.
  EXPECT_EQ(ReadFile(tmp_.path() / "src/LIST.txt"), "%2E%2E%2FUP\nA%2AB\nTWIN\nTWIN~2\n%E9T%E9\n");
  // This is where src/../UP.scr would have landed had the name been used as it is.
  EXPECT_FALSE(std::filesystem::exists(tmp_.path() / "UP.scr"));
  // Both files still hold the screen TWIN, and build takes one source for each name, so extracting
  // such a library does not make a folder that can be built unchanged.
  ASSERT_EQ(Screens("build", "src", "M.SLB").exitCode, 1) << "two sources of one name";
  std::filesystem::remove(tmp_.path() / "src/TWIN~2.scr");
  // The list has to be rewritten along with the removal, because a listed name without its source
  // is an error as well.
  tmp_.Write("src/LIST.txt", "%2E%2E%2FUP\nA%2AB\nTWIN\n%E9T%E9\n");
  ToolResult build = Screens("build", "src", "M.SLB");
  ASSERT_EQ(build.exitCode, 0) << build.err;
  const LibraryWalk walk = WalkLibrary(File("M.SLB"));
  ASSERT_EQ(walk.entries.size(), 4u);
  EXPECT_EQ(walk.entries[0].name, "../UP");
  EXPECT_EQ(walk.entries[3].name, "\xE9T\xE9");
}

// Inherits the temporary folder and Path. SetUp makes S.SLB with one entry to draw, one of the
// wrong kind and one that cannot be decoded, so the refusals can be told apart within a single
// library.
class ShowCommandTest : public ScreensCommandTest {
 protected:
  void SetUp() override {
    LibraryBuilder builder;
    builder.AddRecord("WINDOW", testing::RawRecord(0, WindowPayload()));
    builder.AddRecord("SPEECH", testing::SoundRecord(testing::Sound(500, 3)));
    builder.AddRecord("BROKEN", testing::RawRecord(0, {1, 1, 2, 1, 0, 0, 1, 0, 'x'}));
    const Bytes library = builder.Build();
    tmp_.Write("S.SLB", std::string(library.begin(), library.end()));
  }
  // Goes through the real source reader, so what show draws can be checked against the text in
  // WindowSource. The BROKEN record is written by hand instead, as it is cut short.
  static Bytes WindowPayload() {
    ScreenSource source;
    SourceError error;
    EXPECT_TRUE(ReadScreenSource(WindowSource("Window"), source, error)) << error.message;
    return ScreenSourcePayload(source);
  }
  ToolResult Show(std::vector<std::string> args) {
    args.insert(args.begin(), "show");
    // The tool runs on the fixture's machine, whose clock, keyboard and display can still be
    // looked at after it has returned.
    return RunTool(args, &machine_);
  }
  std::span<const uint8_t> Screen() { return testing::Screen(machine_.display()); }

  HeadlessMachine machine_;
};

TEST_F(ShowCommandTest, DrawsTheScreenWithItsShadowAndWaitsForAKey) {
  machine_.PressKeyAt(3'000'000'000, 0x1E, 'a');
  ToolResult result = Show({Path("S.SLB"), "window"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "");
  // The time is virtual. Having reached three seconds proves that show waited for the key, and the
  // empty keyboard that it took the key instead of leaving it for the next reader.
  EXPECT_GE(machine_.clock().NowNs(), 3'000'000'000);
  EXPECT_FALSE(machine_.keyboard().HasKey());
  EXPECT_EQ(RowText(Screen(), 3, 10, 8), "╔══════╗");
  EXPECT_EQ(RowText(Screen(), 4, 10, 8), "║Hello!║");
  EXPECT_EQ(testing::AttributeAt(Screen(), 4, 10), 0x1F);
  EXPECT_EQ(testing::AttributeAt(Screen(), 4, 11), 0x1E);
  // The shadow keeps the blanks under it and darkens them.
  EXPECT_EQ(RowText(Screen(), 6, 12, 8), "        ");
  EXPECT_EQ(testing::AttributeAt(Screen(), 6, 12), 0x08);
  EXPECT_EQ(testing::AttributeAt(Screen(), 4, 18), 0x08);
  EXPECT_EQ(testing::AttributeAt(Screen(), 3, 18), 0x07);
  EXPECT_TRUE(machine_.display().cursorHidden());
}

TEST_F(ShowCommandTest, OptionsMapToMonochromeDropTheShadowOrDrawABuiltInFrame) {
  struct Case {
    std::vector<std::string> args;
    int row, column;
    std::string text;
    uint8_t attribute;
    int belowRow, belowColumn;  // under the image's bottom row, two columns in
    uint8_t belowAttribute;
  };
  // Without options the text is 0x1E and the shadow 0x08; --mono turns them into 0x0F and 0x00,
  // and --no-shadow leaves 0x07 below the image. For the window the cell below is row 5 + 1 and
  // column 10 + 2. The last case also puts its options the other way round.
  const Case cases[] = {
      {{Path("S.SLB"), "WINDOW", "--mono"}, 4, 11, "Hello!", 0x0F, 6, 12, 0x00},
      {{Path("S.SLB"), "WINDOW", "--no-shadow"}, 4, 11, "Hello!", 0x1E, 6, 12, 0x07},
      {{"--built-in=prompt"}, 12, 27, "<Y>es", 0x1F, 14, 5, 0x08},
      {{"--built-in=message", "--mono"}, 12, 27, "Press a key", 0x0F, 14, 5, 0x00},
      {{"--no-shadow", "--built-in=notice"}, 14, 27, "Building", 0x74, 19, 7, 0x07},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    // All cases share one display, so setting the mode again clears the image and shadow of the
    // one before.
    machine_.display().SetVideoMode(3);
    // The clock is shared as well and may have moved on, so the key is set for the present moment
    // rather than for a fixed time.
    machine_.PressKeyAt(machine_.clock().NowNs(), 0x1C, '\r');
    ToolResult result = Show(c.args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(RowText(Screen(), c.row, c.column, static_cast<int>(c.text.size())), c.text);
    EXPECT_EQ(testing::AttributeAt(Screen(), c.row, c.column), c.attribute);
    EXPECT_EQ(testing::AttributeAt(Screen(), c.belowRow, c.belowColumn), c.belowAttribute);
  }
}

TEST_F(ShowCommandTest, AClickEndsTheWaitToo) {
  // No key is scripted, so only the button press can end the wait.
  machine_.keys().Add(2'000'000'000,
                      MouseEvent{MouseEvent::Action::kPress, kMouseLeft, kMouseLeft, 10, 5});
  ToolResult result = Show({"--built-in=message"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_GE(machine_.clock().NowNs(), 2'000'000'000);
}

TEST_F(ShowCommandTest, RefusalsSayWhyBeforeAnythingIsDrawn) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  };
  // Exit code 1 means the library or the entry is at fault, 2 that the command line is. Entry
  // names appear in capitals in the messages whatever way they were typed.
  const Case cases[] = {
      {{Path("S.SLB"), "nothing"}, 1, "S.SLB has no entry \"NOTHING\""},
      {{Path("S.SLB"), ""}, 1, "has no entry \"\""},
      {{Path("S.SLB"), "speech"},
       1,
       "\"SPEECH\" in " + Path("S.SLB") + " is a sound, not a screen"},
      {{Path("S.SLB"), "broken"}, 1, "\"BROKEN\" in " + Path("S.SLB") + " cannot be drawn"},
      {{Path("MISSING.SLB"), "window"}, 1, "cannot open "},
      {{Path("S.SLB")}, 2, "name a library and a screen in it"},
      {{"--built-in=dialog"}, 2, "--built-in"},
      {{"--built-in=prompt", Path("S.SLB")}, 2, "--built-in names the image alone"},
      {{Path("S.SLB"), "window", "--colour"}, 2, "unknown option --colour"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    machine_.display().SetVideoMode(3);
    ToolResult result = Show(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // This is where the window's top edge would be, so blanks here show that the refusal came
    // before the drawing.
    EXPECT_EQ(RowText(Screen(), 3, 10, 8), "        ");
  }
}

// The library the build makes from content/screens: the screens the programs need, where
// the programs print into them.
TEST(ContentScreensTest, ParloraHoldsTheTitleAndTheMainMenu) {
  const Bytes library = BytesOf(ReadFile(std::string(VOCAMIRE_BIN_DIR) + "/PARLORA.SLB"));
  ASSERT_TRUE(CheckLibrary(library).empty());
  std::map<std::string, ScreenImage> images;
  for (const auto& [name, record] : ScreenEntries(library)) {
    ScreenImage image;
    // The image data starts at byte 7 of the record: the four bytes that recordLength leaves out,
    // then three more.
    ASSERT_EQ(DecodeScreenImage(std::span(record).subspan(7), image), kStatusOk) << name;
    images[name] = image;
  }
  for (const char* name : {"COPYRIGHT", "MAINMENU"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(images.count(name), 1u);
    const ScreenImage& image = images[name];
    EXPECT_EQ(image.row, 1);
    EXPECT_EQ(image.column, 1);
    EXPECT_EQ(image.width, 80);
    EXPECT_EQ(image.height, 25);
    EXPECT_EQ(image.colourTable, kTable);
    // The dissolve leaves a cell whose two bytes are 0 as it was: there is none.
    for (size_t i = 0; i < image.cells(); ++i) {
      // Zero characters and zero attributes are each allowed; only a cell with both would be
      // skipped by the dissolve and keep what was on the screen before.
      ASSERT_FALSE(image.characters[i] == 0 && image.attributes[i] == 0) << i;
    }
  }
  // "Version 1.10" goes on row 8 from column 35 in black on grey: blanks on grey there.
  const ScreenImage& title = images["COPYRIGHT"];
  // Rows and columns are counted from 0 here, so row 8, column 35 is index 7 * 80 + 34. The text
  // is 12 characters long, which ends the range before 46.
  for (size_t column = 34; column < 46; ++column) {
    EXPECT_EQ(title.characters[7 * 80 + column], ' ') << column;
    // The mask keeps only the background bits. The blanks may have any foreground, as it does not
    // show.
    EXPECT_EQ(kTable[title.attributes[7 * 80 + column] - 1] & 0x70, 0x70) << column;
  }
  // The menu bar row: blanks in the bar's white on blue.
  const ScreenImage& menu = images["MAINMENU"];
  for (size_t column = 0; column < 80; ++column) {
    EXPECT_EQ(menu.characters[3 * 80 + column], ' ');
    // 0x1F stands in the table once, in fifth place, so each cell of this row has to hold the
    // value 5.
    EXPECT_EQ(kTable[menu.attributes[3 * 80 + column] - 1], 0x1F);
  }

  // extract, then build: the same library.
  testing::TempDir tmp;
  ASSERT_EQ(RunTool({"screens", "extract", std::string(VOCAMIRE_BIN_DIR) + "/PARLORA.SLB",
                     (tmp.path() / "src").string()})
                .exitCode,
            0);
  ASSERT_EQ(
      RunTool({"screens", "build", (tmp.path() / "src").string(), (tmp.path() / "P.SLB").string()})
          .exitCode,
      0);
  // Extract takes screens only, so the files can be equal only if PARLORA.SLB has no sounds and
  // its screens are packed the way build packs them or carry their payloads.
  EXPECT_EQ(BytesOf(ReadFile(tmp.path() / "P.SLB")), library);
}

}  // namespace
}  // namespace vocamire
