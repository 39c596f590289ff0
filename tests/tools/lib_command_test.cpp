// The vocamire tool's lib commands, run as a user (or the build packing the libraries) would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/run_command.h"
#include "fakes/temp_dir.h"
#include "fakes/test_files.h"
#include "library/library_check.h"
#include "library/library_walk.h"

namespace vocamire {
namespace {

using testing::CommandResult;
using testing::ReadFile;
using testing::ShellQuote;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class LibCommandTest : public ::testing::Test {
 protected:
  CommandResult Lib(const std::string& arguments) {
    return testing::RunCommand("cd " + ShellQuote(tmp_.path().string()) + " && " +
                               ShellQuote(testing::ProgramPath("vocamire")) + " lib " + arguments);
  }
  // A library of two sounds, made with the tool itself.
  void MakeLibrary() {
    std::string speech;
    for (int i = 0; i < 3000; ++i) speech += static_cast<char>(i % 300 < 100 ? 0 : (i * 7) & 0xFF);
    tmp_.Write("speech.vmr", speech);
    tmp_.Write("aaab.vmr", "AAAB");
    ASSERT_EQ(Lib("new T.SLB").exitCode, 0);
    ASSERT_EQ(Lib("add T.SLB Hello speech.vmr").exitCode, 0);
    ASSERT_EQ(Lib("add T.SLB aaab aaab.vmr").exitCode, 0);
  }

  testing::TempDir tmp_;
};

// Two users adding at the same moment: both entries land, every round. Each add reads and
// replaces the library under its lock.
TEST_F(LibCommandTest, AddsAtTheSameTimeLoseNoEntry) {
  tmp_.Write("a.vmr", std::string(500, '\x5A'));
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(Lib("new --force T.SLB").exitCode, 0);
    // Ten adds at once, in the background, then wait for all of them.
    std::string adds;
    for (int i = 0; i < 10; ++i) {
      adds += ShellQuote(testing::ProgramPath("vocamire")) + " lib add T.SLB E" +
              std::to_string(i) + " a.vmr & ";
    }
    CommandResult all =
        testing::RunCommand("cd " + ShellQuote(tmp_.path().string()) + "; " + adds + "wait");
    ASSERT_EQ(all.exitCode, 0) << all.err;
    const std::vector<uint8_t> library = Bytes(ReadFile(tmp_.path() / "T.SLB"));
    EXPECT_TRUE(CheckLibrary(library).empty());
    EXPECT_EQ(WalkLibrary(library).entries.size(), 10u) << all.err;
  }
}

// An installed library nobody may write still serves extract and list.
TEST_F(LibCommandTest, ReadsALibraryNobodyMayWrite) {
  MakeLibrary();
  std::filesystem::permissions(tmp_.path() / "T.SLB", std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::group_read |
                                                          std::filesystem::perms::others_read);
  CommandResult extract = Lib("extract T.SLB aaab out.vmr");
  EXPECT_EQ(extract.exitCode, 0) << extract.err;
  EXPECT_EQ(ReadFile(tmp_.path() / "out.vmr"), "AAAB");
  EXPECT_EQ(Lib("list T.SLB").exitCode, 0);
  // Writing is refused with the read-only status, even for root.
  CommandResult add = Lib("add T.SLB more aaab.vmr");
  EXPECT_EQ(add.exitCode, 1);
  EXPECT_NE(add.err.find("access denied"), std::string::npos) << add.err;
}

// "..", after a folder link, is the folder the host means: the link's target's parent.
TEST_F(LibCommandTest, DotDotAfterAFolderLinkIsTheHostsParent) {
  tmp_.Write("far/deep/.keep", "");
  tmp_.Write("far/T.SLB", "");
  std::filesystem::create_directory_symlink(tmp_.path() / "far" / "deep", tmp_.path() / "link");
  ASSERT_EQ(Lib("new --force far/T.SLB").exitCode, 0);
  // link/.. is far/ on the host (not the folder that holds the link).
  CommandResult list = Lib("list link/../T.SLB");
  EXPECT_EQ(list.exitCode, 0) << list.err;
  EXPECT_NE(list.out.find("no entries"), std::string::npos) << list.out;
}

TEST_F(LibCommandTest, NewAndAddWriteWholeLibraries) {
  MakeLibrary();
  std::string library = ReadFile(tmp_.path() / "T.SLB");
  EXPECT_TRUE(CheckLibrary(Bytes(library)).empty());
  LibraryWalk walk = WalkLibrary(Bytes(library));
  ASSERT_EQ(walk.entries.size(), 2u);
  EXPECT_EQ(walk.entries[0].name, "HELLO");
  EXPECT_EQ(walk.entries[1].name, "AAAB");
  EXPECT_EQ(walk.entries[1].method, 1);
  EXPECT_EQ(walk.entries[1].storedSize, 3);
  EXPECT_FALSE(std::filesystem::exists(tmp_.path() / "T.$$$"));

  CommandResult list = Lib("list T.SLB");
  EXPECT_EQ(list.exitCode, 0) << list.err;
  EXPECT_NE(list.out.find("HELLO"), std::string::npos);
  EXPECT_NE(
      list.out.find("AAAB                                      sound        1       3         4"),
      std::string::npos)
      << list.out;
  CommandResult check = Lib("check T.SLB");
  EXPECT_EQ(check.exitCode, 0) << check.out;
  EXPECT_NE(check.out.find("whole, 2 entries"), std::string::npos);
}

TEST_F(LibCommandTest, ExtractGivesTheSoundBack) {
  MakeLibrary();
  CommandResult result = Lib("extract T.SLB hello out.vmr");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(ReadFile(tmp_.path() / "out.vmr"), ReadFile(tmp_.path() / "speech.vmr"));
}

TEST_F(LibCommandTest, RefusesWithAReasonAndANonZeroExit) {
  MakeLibrary();
  tmp_.Write("big.vmr", std::string(65536, 'x'));
  tmp_.Write("empty.vmr", "");
  tmp_.Write("text.slb", "just some text, not a library at all");
  std::string library = ReadFile(tmp_.path() / "T.SLB");
  std::string markless = library;
  markless[22 + 4] = 0;  // the first record's mark
  tmp_.Write("markless.slb", markless);
  tmp_.Write("short.slb", library.substr(0, 10));
  tmp_.Write("stray.slb", library + "\xBB");

  struct Case {
    std::string arguments;
    int exitCode;
    std::string says;  // on standard error, or for check on standard output
  };
  const Case cases[] = {
      {"list missing.slb", 1, "file not found"},
      {"list text.slb", 1, "not a library"},
      {"check short.slb", 1, "header cut short"},
      {"check stray.slb", 1, "stray"},
      {"check markless.slb", 1, "offset 26: entry \"HELLO\": record mark"},
      {"list markless.slb", 1, "damaged"},
      {"extract T.SLB nothing out.vmr", 1, "no entry \"NOTHING\""},
      {"extract missing.slb HELLO out.vmr", 1, "file not found"},
      {"extract text.slb HELLO out.vmr", 1, "not a library"},
      {"extract markless.slb HELLO out.vmr", 1, "data error"},
      {"add T.SLB HELLO aaab.vmr", 1, "already has an entry \"HELLO\""},
      {"add T.SLB " + std::string(41, 'N') + " aaab.vmr", 2, "1 to 40 bytes"},
      {"add T.SLB '' aaab.vmr", 2, "1 to 40 bytes"},
      {"add T.SLB BIG big.vmr", 1, "65536 bytes"},
      {"add T.SLB NONE empty.vmr", 1, "empty"},
      {"add T.SLB NEW missing.vmr", 1, "file not found"},
      {"add stray.slb NEW aaab.vmr", 1, "damaged"},
      {"add text.slb NEW aaab.vmr", 1, "not a library"},
      {"new T.SLB", 1, "already exists"},
      {"frobnicate T.SLB", 2, "no subcommand"},
      {"list", 2, "takes 1 argument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    CommandResult result = Lib(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_NE((result.err + result.out).find(c.says), std::string::npos)
        << result.out << result.err;
  }
  // None of the refusals touched the library.
  EXPECT_EQ(ReadFile(tmp_.path() / "T.SLB"), library);
  EXPECT_EQ(Lib("new T.SLB --force").exitCode, 0);
  EXPECT_EQ(ReadFile(tmp_.path() / "T.SLB").size(), 22u);
}

}  // namespace
}  // namespace vocamire
