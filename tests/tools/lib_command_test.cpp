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
