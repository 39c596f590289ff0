// The vocamire tool's lib commands, run as a user (or the build packing the libraries) would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fakes/run_command.h"
#include "fakes/temp_dir.h"
#include "fakes/test_files.h"
#include "library/library_builder.h"
#include "library/library_check.h"
#include "library/library_test_files.h"
#include "library/library_walk.h"

extern char** environ;

namespace vocamire {
namespace {

using testing::CommandResult;
using testing::ReadFile;
using testing::ShellQuote;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

using EntryList = std::vector<std::pair<std::string, uint8_t>>;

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

  // The library's entries in index order: name and kind.
  EntryList EntriesOf(const std::string& name) const {
    EntryList entries;
    for (const LibraryEntry& entry : WalkLibrary(Bytes(ReadFile(tmp_.path() / name))).entries) {
      entries.emplace_back(entry.name, entry.kind);
    }
    return entries;
  }

  testing::TempDir tmp_;
};

// Bytes without runs: they compress to nothing smaller.
std::string Noise(size_t bytes, uint32_t seed) {
  std::string noise(bytes, '\0');
  for (char& c : noise) {
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
  }
  return noise;
}

// A whole file in one read (the megabytes of the kill test byte by byte take long).
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::vector<uint8_t> bytes(in ? static_cast<size_t>(in.tellg()) : 0);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Starts `vocamire lib arguments...` with its output thrown away.
pid_t StartLib(const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {testing::ProgramPath("vocamire"), "lib"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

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

// Names with characters code page 437 lacks, a folder named in Cyrillic as the working folder
// and on the way: the tool makes, fills and reads the library under the names given.
TEST_F(LibCommandTest, NamesOutsideTheCodePageWorkAsGiven) {
  const std::string documents =
      "\xD0\x94\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82\xD1\x8B";
  const std::string library = "x\xE2\x82\xAC.slb";  // x€.slb
  tmp_.Write(documents + "/a.vmr", "AAAB");
  const std::string inDocuments = "cd " + ShellQuote((tmp_.path() / documents).string()) + " && " +
                                  ShellQuote(testing::ProgramPath("vocamire")) + " lib ";
  CommandResult made = testing::RunCommand(inDocuments + "new " + ShellQuote(library));
  ASSERT_EQ(made.exitCode, 0) << made.err;
  EXPECT_TRUE(std::filesystem::exists(tmp_.path() / documents / library));
  CommandResult added =
      testing::RunCommand(inDocuments + "add " + ShellQuote(library) + " Hi a.vmr");
  ASSERT_EQ(added.exitCode, 0) << added.err;
  for (const CommandResult& list :
       {testing::RunCommand(inDocuments + "list " + ShellQuote(library)),
        Lib("list " + ShellQuote(documents + "/" + library))}) {
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_NE(list.out.find("HI "), std::string::npos) << list.out;
  }
  EXPECT_EQ(EntriesOf(documents + "/" + library), (EntryList{{"HI", 1}}));
  // Nothing beside them: no temporary left, no second name for the library.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp_.path() / documents), {}), 2);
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
  // Writing is refused with the read-only status, even for root; what failed is the write.
  for (const char* edit :
       {"add T.SLB more aaab.vmr", "add T.SLB aaab aaab.vmr --replace", "remove T.SLB aaab"}) {
    CommandResult refused = Lib(edit);
    EXPECT_EQ(refused.exitCode, 1) << edit;
    EXPECT_NE(refused.err.find("cannot write T.SLB: access denied"), std::string::npos)
        << refused.err;
  }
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

TEST_F(LibCommandTest, AddReplaceAndRemoveRewriteTheLibrary) {
  MakeLibrary();
  // In its place, whatever its size; a new name through --replace is appended.
  ASSERT_EQ(Lib("add T.SLB hello aaab.vmr --replace").exitCode, 0);
  ASSERT_EQ(Lib("add T.SLB Third speech.vmr --replace").exitCode, 0);
  EXPECT_EQ(EntriesOf("T.SLB"), (EntryList{{"HELLO", 1}, {"AAAB", 1}, {"THIRD", 1}}));
  ASSERT_EQ(Lib("extract T.SLB HELLO back.vmr").exitCode, 0);
  EXPECT_EQ(ReadFile(tmp_.path() / "back.vmr"), "AAAB");
  EXPECT_TRUE(CheckLibrary(Bytes(ReadFile(tmp_.path() / "T.SLB"))).empty());

  ASSERT_EQ(Lib("remove T.SLB aaab").exitCode, 0);
  EXPECT_EQ(EntriesOf("T.SLB"), (EntryList{{"HELLO", 1}, {"THIRD", 1}}));
  ASSERT_EQ(Lib("extract T.SLB third back.vmr").exitCode, 0);
  EXPECT_EQ(ReadFile(tmp_.path() / "back.vmr"), ReadFile(tmp_.path() / "speech.vmr"));
  CommandResult again = Lib("remove T.SLB aaab");
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.err.find("T.SLB has no entry \"AAAB\""), std::string::npos) << again.err;

  ASSERT_EQ(Lib("remove T.SLB HELLO").exitCode, 0);
  ASSERT_EQ(Lib("remove T.SLB THIRD").exitCode, 0);
  EXPECT_EQ(Bytes(ReadFile(tmp_.path() / "T.SLB")), LibraryBuilder().Build());
  EXPECT_NE(Lib("list T.SLB").out.find("no entries"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(tmp_.path() / "T.$$$"));
}

// A screen's name is not a sound's to take; remove takes out a screen as well.
TEST_F(LibCommandTest, ReplaceLeavesAScreenAndRemoveTakesItOut) {
  LibraryBuilder builder;
  builder.AddRecord("TITLE", testing::RawRecord(0, testing::ScreenPayload()));
  builder.AddRecord("HELLO", testing::SoundRecord(testing::Sound(300, 1)));
  WriteBytes((tmp_.path() / "S.SLB").string(), builder.Build());
  tmp_.Write("aaab.vmr", "AAAB");
  CommandResult refused = Lib("add S.SLB title aaab.vmr --replace");
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("\"TITLE\" in S.SLB is a screen, not a sound"), std::string::npos)
      << refused.err;
  EXPECT_EQ(Bytes(ReadFile(tmp_.path() / "S.SLB")), builder.Build());

  ASSERT_EQ(Lib("remove S.SLB title").exitCode, 0);
  EXPECT_EQ(EntriesOf("S.SLB"), (EntryList{{"HELLO", 1}}));
}

// A kill at a random moment of a rewrite, again and again: the library is the old one or the
// new one, byte for byte, and lib check finds it whole.
TEST_F(LibCommandTest, AKillAtAnyMomentOfARewriteLeavesTheOldOrTheNewLibrary) {
  // About 4.8 MB, so that a rewrite takes long enough to be cut anywhere.
  LibraryBuilder builder;
  for (int i = 0; i < 120; ++i) {
    const std::string sound = Noise(40000, static_cast<uint32_t>(i));
    Status status = 0;
    builder.AddSound("E" + std::to_string(i), Bytes(sound), status);
    ASSERT_EQ(status, 0);
  }
  const std::vector<uint8_t> old = builder.Build();
  tmp_.Write("new.vmr", Noise(30000, 999));
  const std::string library = (tmp_.path() / "T.SLB").string();
  const std::string sound = (tmp_.path() / "new.vmr").string();
  const std::vector<std::vector<std::string>> rewrites = {
      {"add", library, "E60", sound, "--replace"},
      {"remove", library, "E0"},
  };
  std::mt19937 random(20240611);
  for (const std::vector<std::string>& rewrite : rewrites) {
    SCOPED_TRACE(rewrite[0]);
    // The quickest of a few clean runs: one slowed by a busy machine would put most kills
    // after the end.
    int waitStatus = 0;
    auto took = std::chrono::steady_clock::duration::max();
    for (int run = 0; run < 3; ++run) {
      WriteBytes(library, old);
      const auto start = std::chrono::steady_clock::now();
      const pid_t clean = StartLib(rewrite);
      ASSERT_EQ(waitpid(clean, &waitStatus, 0), clean);
      ASSERT_TRUE(WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0);
      took = std::min(took, std::chrono::steady_clock::now() - start);
    }
    const std::vector<uint8_t> rewritten = ReadBytes(library);
    ASSERT_NE(rewritten, old);

    long maxDelayUs = std::chrono::duration_cast<std::chrono::microseconds>(took).count() * 6 / 5;
    int killed = 0;
    for (int round = 0; round < 24; ++round) {
      std::uniform_int_distribution<long> delayUs(0, maxDelayUs);
      for (const auto& entry : std::filesystem::directory_iterator(tmp_.path())) {
        if (entry.path().filename() != "new.vmr") std::filesystem::remove(entry.path());
      }
      WriteBytes(library, old);
      const long delay = delayUs(random);
      SCOPED_TRACE("killed after " + std::to_string(delay) + " us");
      const pid_t pid = StartLib(rewrite);
      ASSERT_GT(pid, 0);
      std::this_thread::sleep_for(std::chrono::microseconds(delay));
      kill(pid, SIGKILL);
      ASSERT_EQ(waitpid(pid, &waitStatus, 0), pid);
      if (WIFSIGNALED(waitStatus)) {
        ++killed;
      } else {
        maxDelayUs = std::max(maxDelayUs / 2, 1L);  // finished first: cut sooner from now on
      }
      const std::vector<uint8_t> after = ReadBytes(library);
      EXPECT_TRUE(after == old || after == rewritten) << after.size() << " bytes";
      CommandResult check = Lib("check T.SLB");
      EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    }
    EXPECT_GT(killed, 0);
  }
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
      {"add missing.slb HELLO aaab.vmr --replace", 1, "cannot read missing.slb: file not found"},
      {"add stray.slb HELLO aaab.vmr --replace", 1, "damaged"},
      {"add text.slb HELLO aaab.vmr --replace", 1, "not a library"},
      {"add short.slb HELLO aaab.vmr --replace", 1, "header cut short"},
      {"remove T.SLB nothing", 1, "T.SLB has no entry \"NOTHING\""},
      {"remove stray.slb HELLO", 1, "damaged"},
      {"remove markless.slb AAAB", 1, "record mark"},
      {"add markless.slb AAAB aaab.vmr --replace", 1, "record mark"},
      {"remove missing.slb HELLO", 1, "cannot read missing.slb: file not found"},
      {"remove none/T.SLB HELLO", 1, "cannot read none/T.SLB: folder not found"},
      {"remove T.SLB", 2, "remove takes 2 arguments"},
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
  // None of the refusals touched a library: the tool rebuilds no damaged one.
  EXPECT_EQ(ReadFile(tmp_.path() / "T.SLB"), library);
  EXPECT_EQ(ReadFile(tmp_.path() / "markless.slb"), markless);
  EXPECT_EQ(Lib("new T.SLB --force").exitCode, 0);
  EXPECT_EQ(ReadFile(tmp_.path() / "T.SLB").size(), 22u);
}

}  // namespace
}  // namespace vocamire
