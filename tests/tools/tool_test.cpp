// The vocamire tool run in process: its dispatch, refusals and warnings, and what it prints.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <streambuf>
#include <string>
#include <vector>

#include "fakes/temp_dir.h"
#include "fakes/test_files.h"
#include "library/library_builder.h"
#include "library/library_edit.h"
#include "library/library_walk.h"
#include "platform/headless_machine.h"
#include "platform/host_arguments.h"
#include "platform/terminal_text.h"
#include "tools/tool_runner.h"

namespace vocamire {
namespace {

using testing::ReadFile;
using testing::RunTool;
using testing::ToolResult;

size_t Lines(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Bytes without runs or a free marker: they compress to nothing smaller.
std::string Noise(size_t bytes) {
  std::string noise(bytes, '\0');
  uint32_t state = 99;
  for (char& c : noise) {
    state = state * 1664525u + 1013904223u;
    c = static_cast<char>(state >> 24);
  }
  return noise;
}

void Put(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// A 16-bit mono WAV at 16000 Hz of samples; dataSize is what the data chunk claims.
std::string Wav(const std::vector<int16_t>& samples, uint32_t dataSize) {
  std::string wav = "RIFF";
  Put(wav, 36 + dataSize, 4);
  wav += "WAVEfmt ";
  Put(wav, 16, 4);
  Put(wav, 1, 2);
  Put(wav, 1, 2);
  Put(wav, 16000, 4);
  Put(wav, 32000, 4);
  Put(wav, 2, 2);
  Put(wav, 16, 2);
  wav += "data";
  Put(wav, dataSize, 4);
  for (int16_t s : samples) Put(wav, static_cast<uint16_t>(s), 2);
  return wav;
}

std::vector<int16_t> Tone(size_t count) {
  std::vector<int16_t> samples(count);
  for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>((i / 20) % 2 ? 6000 : -6000);
  return samples;
}

// An ostream whose every write fails, as a write to a full disk does.
class FullDevice : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

class ToolTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (tmp_.path() / name).string(); }
  std::string Write(const std::string& name, const std::string& contents) const {
    return tmp_.Write(name, contents).string();
  }
  // T.SLB with the sound HELLO.
  std::string MakeLibrary() {
    Write("hello.vmr", std::string(500, '\x0F'));
    EXPECT_EQ(RunTool({"lib", "new", Path("T.SLB")}).exitCode, 0);
    EXPECT_EQ(RunTool({"lib", "add", Path("T.SLB"), "Hello", Path("hello.vmr")}).exitCode, 0);
    return Path("T.SLB");
  }

  testing::TempDir tmp_;
};

TEST_F(ToolTest, HelpAndVersionGoToTheOutputGiven) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--help"},
                                             {"help"},
                                             {"--version"},
                                             {"help", "lib"},
                                             {"import", "--help"},
                                             {"lib", "add", "-h"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    ToolResult result = RunTool(args);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_FALSE(result.out.empty());
    EXPECT_TRUE(result.err.empty()) << result.err;
  }
  EXPECT_NE(RunTool({"help", "play"}).out.find(kHostArgumentsHelp), std::string::npos)
      << "play's help carries the shared host-argument help";
}

TEST_F(ToolTest, UsageErrorsGiveAReasonAndTheUsageLinesOnly) {
  const std::string sound = Write("s.vmr", "UUUU");
  struct Case {
    std::vector<std::string> args;
    std::string reason;  // the first line
    size_t usageLines;
  };
  const Case cases[] = {
      {{}, "vocamire: name a command", 4},
      {{"sing"}, "vocamire: no command 'sing'", 4},
      {{"help", "sing"}, "vocamire help: no command 'sing'", 4},
      {{"play"}, "vocamire play: name one sound file", 1},
      {{"play", "--audio=loud", sound},
       "vocamire play: no audio output 'loud' (device, wav:FILE or none)",
       1},
      {{"export", sound}, "vocamire export: name a sound file and a WAV file", 1},
      {{"export", "--audio=none", sound, "x.wav"},
       "vocamire export: unknown option --audio=none",
       1},
      {{"import", "--gain=99", "a.wav", "b.vmr"},
       "vocamire import: --gain wants decibels from -60 to 60",
       2},
      {{"lib"}, "vocamire lib: name a subcommand: list, check, extract, new, add, remove", 6},
      {{"lib", "frobnicate"}, "vocamire lib: no subcommand 'frobnicate'", 6},
      {{"lib", "list"}, "vocamire lib: list takes 1 argument", 1},
      {{"lib", "remove", "T.SLB"}, "vocamire lib: remove takes 2 arguments", 1},
      {{"lib", "remove", "T.SLB", ""}, "vocamire lib: an entry name is 1 to 40 bytes, not 0", 1},
      {{"lib", "add", "T.SLB", std::string(41, 'N'), sound},
       "vocamire lib: an entry name is 1 to 40 bytes, not 41",
       1},
      {{"lib", "check", "--force", "T.SLB"}, "vocamire lib: unknown option --force", 1},
      {{"sing\x1B[2J"}, "vocamire: no command 'sing\\x1B[2J'", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ToolResult result = RunTool(c.args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.reason);
    EXPECT_EQ(Lines(result.err), 1 + c.usageLines) << result.err;
    EXPECT_EQ(result.err.find("Usage:"), c.reason.size() + 1) << result.err;
    EXPECT_TRUE(result.out.empty());
  }
}

TEST_F(ToolTest, FailuresGiveOneLineNamingWhatFailed) {
  const std::string library = MakeLibrary();
  const std::string folder = (tmp_.path() / "folder").string();
  std::filesystem::create_directory(folder);
  const std::string sound = Write("s.vmr", "UUUU");
  const std::string wav = Write("w.wav", Wav(Tone(1600), 3200));
  std::filesystem::create_symlink("loop.vmr", tmp_.path() / "loop.vmr");
  const std::string longName = Path(std::string(300, 'x') + ".vmr");
  Write("a\\b.vmr", "UUUU");
  std::filesystem::create_directory(tmp_.path() / "a");
  Write("a/b.vmr", "other");
  Write("a*b.slb", ReadFile(library));
  Write("empty.vmr", "");
  const std::string other = Write("other.slb", ReadFile(library));
  // HELLO's record is at 22; its sound head at 29: the method, then the stored size.
  const std::string cut = Write("cut.slb", ReadFile(library).substr(0, 30));
  std::string longStream = ReadFile(library);
  longStream[30] = static_cast<char>(longStream[30] + 2);  // the stream runs into the index
  const std::string stream = Write("stream.slb", longStream);
  // Sparse: a library's start, then nothing up to just over 1 GiB.
  const std::string huge = Write("huge.slb", ReadFile(library));
  std::filesystem::resize_file(huge, (uintmax_t{1} << 30) + 1);
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const Case cases[] = {
      {{"play", Path("none.vmr")},
       "cannot read " + Path("none.vmr") + ": file not found (status 258)"},
      {{"play", folder}, "cannot read " + folder + ": it is a folder"},
      {{"export", folder, Path("x.wav")}, "cannot read " + folder + ": it is a folder"},
      {{"export", sound, folder}, "cannot write " + folder + ": it is a folder"},
      {{"import", folder, Path("x.vmr")}, "cannot read " + folder + ": it is a folder"},
      {{"import", Path("none.wav"), Path("x.vmr")},
       "cannot read " + Path("none.wav") + ": file not found (status 258)"},
      {{"import", wav, folder}, folder + ": it is a folder"},
      {{"lib", "list", folder}, "cannot read " + folder + ": it is a folder"},
      {{"lib", "add", library, "NEW", folder}, "cannot read " + folder + ": it is a folder"},
      {{"lib", "extract", library, "HELLO", folder}, "cannot write " + folder + ": it is a folder"},
      {{"play", Path("loop.vmr")}, "a link loop (too many levels of symbolic links)"},
      {{"lib", "add", library, "NEW", longName}, "the name is longer than the host allows"},
      {{"play", Path("a\\b.vmr")}, "a name with \\, * or ? cannot be used"},
      {{"lib", "list", Path("a*b.slb")}, "a name with \\, * or ? cannot be used"},
      {{"import", wav, Path("what?.vmr")}, "a name with \\, * or ? cannot be used"},
      {{"play", Path("empty.vmr")}, "empty: there is no sound in it"},
      {{"play", library}, library + " is a sound library, not a sound file"},
      {{"export", library, Path("x.wav")}, " is a sound library, not a sound file"},
      {{"lib", "add", library, "SELF", library}, " is a sound library, not a sound file"},
      {{"lib", "list", sound},
       sound + ": not a library: the file does not start with the library mark"},
      {{"lib", "extract", sound, "HELLO", Path("x.vmr")},
       "cannot open " + sound + ": not a library (status -1)"},
      {{"lib", "extract", library, "HELLO", library}, library + " is the library itself"},
      {{"lib", "extract", library, "NOPE", Path("x.vmr")}, library + " has no entry \"NOPE\""},
      {{"lib", "add", library, "hello", sound},
       "already has an entry \"HELLO\" (--replace replaces it)"},
      {{"lib", "new", library}, library + " already exists (--force empties it)"},
      {{"import", wav, wav}, wav + " is the WAV file itself"},
      {{"export", sound, sound}, sound + " is the sound file itself"},
      // A WAV file played, rendered, edited or stored as one-bit samples would be noise.
      {{"play", wav}, wav + " is a WAV file, not a sound file (vocamire import turns it into one)"},
      {{"export", wav, Path("x.wav")}, wav + " is a WAV file, not a sound file"},
      {{"edit", wav, Path("x.vmr"), "select", "0..0", "erase"}, wav + " is a WAV file"},
      {{"lib", "add", library, "W", wav}, wav + " is a WAV file, not a sound file"},
      // A slip of the output's name never costs a library its entries.
      {{"import", wav, other}, other + " is a sound library; a sound file would take its place"},
      {{"edit", sound, other, "select", "0..0", "erase"},
       other + " is a sound library; a sound file would take its place (name another file)"},
      {{"lib", "extract", library, "HELLO", other},
       other + " is a sound library; a sound file would take its place"},
      {{"export", sound, other}, other + " is a sound library; a WAV file would take its place"},
      {{"play", "--audio=wav:" + other, sound},
       other + " is a sound library; a WAV file would take its place"},
      {{"play", "--audio=wav:" + sound, sound}, sound + " is the sound file itself"},
      // A folder opened as a library is named as a folder, as everywhere else.
      {{"lib", "extract", folder, "HELLO", Path("x.vmr")},
       "cannot open " + folder + ": it is a folder"},
      {{"show", folder, "HELLO"}, "cannot open " + folder + ": it is a folder"},
      {{"import", wav, folder}, "cannot write " + folder + ": it is a folder"},
      // A device is never read whole: /dev/zero has no end.
      {{"lib", "list", "/dev/zero"}, "cannot read /dev/zero: it is not an ordinary file"},
      {{"lib", "check", "/dev/zero"}, "cannot read /dev/zero: it is not an ordinary file"},
      {{"lib", "add", "/dev/zero", "A", sound},
       "cannot write /dev/zero: it is not an ordinary file"},
      {{"lib", "remove", "/dev/zero", "A"}, "cannot write /dev/zero: it is not an ordinary file"},
      {{"screens", "extract", "/dev/zero", Path("x")},
       "cannot read /dev/zero: it is not an ordinary file"},
      {{"import", "/dev/zero", Path("x.vmr")}, "cannot read /dev/zero: it is not an ordinary file"},
      // Read whole, a file takes as much memory: none near a library's size is one.
      {{"lib", "check", huge}, "cannot read " + huge + ": too large (over 1 GiB)"},
      {{"lib", "add", huge, "A", sound}, "cannot write " + huge + ": too large (over 1 GiB)"},
      // An entry a damaged index hides is not simply "not there", and a damaged entry is not
      // extracted as if it were the sound.
      {{"lib", "extract", cut, "hello", Path("x.vmr")},
       cut +
           " has no entry \"HELLO\" where it can be read; it is damaged: offset 18: index offset "},
      {{"show", cut, "hello"}, cut + " has no entry \"HELLO\" where it can be read; it is damaged"},
      {{"lib", "extract", stream, "hello", Path("x.vmr")},
       "\"HELLO\" in " + stream + " is damaged (vocamire lib check tells why); nothing written"},
  };
  const std::string before = ReadFile(library);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ToolResult result = RunTool(c.args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    EXPECT_EQ(Lines(result.err), 1u) << result.err;
    EXPECT_EQ(result.err.find("Usage:"), std::string::npos);
  }
  EXPECT_EQ(ReadFile(library), before);
  EXPECT_EQ(ReadFile(other), before);
  EXPECT_EQ(ReadFile(sound), "UUUU");
  EXPECT_FALSE(std::filesystem::exists(Path("x.vmr")));
  EXPECT_FALSE(std::filesystem::exists(Path("x.wav")));
  EXPECT_EQ(ReadFile(tmp_.path() / "a" / "b.vmr"), "other");
  EXPECT_EQ(RunTool({"lib", "check", stream}).exitCode, 1) << "lib check tells why";
}

// Every output takes any name the host allows, however little room it leaves beside it for
// the new file's temporary; a longer one is refused in the common words.
TEST_F(ToolTest, OutputsTakeEveryNameTheHostAllows) {
  const std::string library = MakeLibrary();
  const std::string wav = Write("two.wav", Wav(Tone(1600), 3200));
  const std::string sound = Path("hello.vmr");
  struct Command {
    std::string name;
    std::vector<std::string> args;  // the output's name follows
    std::string starts;             // what the output starts with
  };
  const Command commands[] = {
      {"import", {"import", wav}, ""},
      {"lib extract", {"lib", "extract", library, "HELLO"}, ReadFile(sound)},
      {"export", {"export", sound}, "RIFF"},
  };
  for (const Command& command : commands) {
    for (size_t bytes = 250; bytes <= 256; ++bytes) {
      SCOPED_TRACE(command.name + ", a name of " + std::to_string(bytes) + " bytes");
      const std::string out = Path(std::string(bytes, 'z'));
      std::vector<std::string> args = command.args;
      args.push_back(out);
      const ToolResult result = RunTool(args);
      if (bytes > 255) {
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "vocamire " + command.args[0] + ": cannot write " + out +
                                  ": the name is longer than the host allows (255 bytes a " +
                                  "name, 4095 a path)\n");
        continue;
      }
      EXPECT_EQ(result.exitCode, 0) << result.err;
      const std::string written = ReadFile(out);
      EXPECT_EQ(written.substr(0, command.starts.size()), command.starts);
      EXPECT_GT(written.size(), command.starts.size() / 2);
      // Nothing left beside it: the library, the sources and the one output.
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp_.path()),
                              std::filesystem::directory_iterator()),
                4);
      std::filesystem::remove(out);
    }
  }
}

// export writes its WAV through a sink of its own, yet an output it cannot write is told in
// the words import uses for the same name.
TEST_F(ToolTest, ExportAndImportWordAFailedOutputAlike) {
  const std::string wav = Write("two.wav", Wav(Tone(1600), 3200));
  const std::string sound = Write("s.vmr", std::string(500, '\x0F'));
  const std::string readOnly = Write("ro.out", "old");
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
  const std::string linked = Write("linked.out", "old");
  std::filesystem::create_hard_link(linked, Path("linked2.out"));
  std::filesystem::create_directory(Path("closed"));
  std::filesystem::permissions(
      Path("closed"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  struct Case {
    std::string out;
    std::string why;  // after "cannot write OUT: "
  };
  std::vector<Case> cases = {
      {Path("no/x.out"), "folder not found (status 259)"},
      {readOnly, "access denied (status 261)"},
      {linked, "it has other hard links, which a rewrite would split (status "},
      {Path(std::string(256, 'z')), "the name is longer than the host allows"},
  };
  // Root writes into a folder without write permission.
  if (geteuid() != 0) cases.push_back({Path("closed/x.out"), "access denied (status 261)"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    const ToolResult imported = RunTool({"import", wav, c.out});
    const ToolResult exported = RunTool({"export", sound, c.out});
    EXPECT_EQ(imported.exitCode, 1);
    EXPECT_EQ(exported.exitCode, 1);
    const std::string line = "cannot write " + c.out + ": " + c.why;
    EXPECT_EQ(imported.err.find("vocamire import: " + line), 0u) << imported.err;
    EXPECT_EQ(exported.err.substr(std::string("vocamire export: ").size()),
              imported.err.substr(std::string("vocamire import: ").size()));
  }
  EXPECT_EQ(ReadFile(readOnly), "old");
  EXPECT_EQ(ReadFile(linked), "old");
  std::filesystem::permissions(Path("closed"), std::filesystem::perms::owner_all);
}

TEST_F(ToolTest, AFailedWriteToTheOutputIsAFailure) {
  const std::string library = MakeLibrary();
  FullDevice full;
  std::ostream out(&full);
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--help"},
                                             {"--version"},
                                             {"help", "lib"},
                                             {"lib", "list", library},
                                             {"lib", "check", library}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    out.clear();
    ToolResult result = RunTool(args, nullptr, &out);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("cannot write to standard output"), std::string::npos) << result.err;
  }
}

TEST_F(ToolTest, ASoundOverTheLimitIsCutWithAWarning) {
  std::string image(70000, '\0');
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i < 65535 ? 0xF0 : 0xFF);
  const std::string big = Write("BIG.VMR", image);

  HeadlessMachine machine;
  ToolResult played = RunTool({"play", big}, &machine);
  EXPECT_EQ(played.exitCode, 0) << played.err;
  EXPECT_NE(
      played.err.find("warning: " + big + " has 70000 bytes; a sound file holds at most 65535"),
      std::string::npos)
      << played.err;
  ASSERT_EQ(machine.levels().size(), 65535u * 8);
  EXPECT_EQ(std::count(machine.levels().begin(), machine.levels().end(), 1), 65535 * 4)
      << "only the first 65535 bytes were played";

  ToolResult exported = RunTool({"export", big, Path("big.wav")});
  EXPECT_EQ(exported.exitCode, 0) << exported.err;
  EXPECT_NE(exported.err.find("warning"), std::string::npos);
  EXPECT_EQ(testing::ParseWav(ReadFile(tmp_.path() / "big.wav")).samples.size(), 1518555u);

  ToolResult added = RunTool({"lib", "add", MakeLibrary(), "BIG", big});
  EXPECT_EQ(added.exitCode, 1);
  EXPECT_NE(added.err.find("has 70000 bytes; a library sound holds at most 65535"),
            std::string::npos);
}

TEST_F(ToolTest, AWavCutShortIsImportedWithAWarning) {
  const std::vector<int16_t> samples = Tone(16000);
  const std::string whole = Write("whole.wav", Wav(samples, 32000));
  const std::string cut = Write("cut.wav", Wav(samples, 64000));
  ToolResult fromWhole = RunTool({"import", "--method=comparator", whole, Path("whole.vmr")});
  EXPECT_EQ(fromWhole.exitCode, 0) << fromWhole.err;
  EXPECT_TRUE(fromWhole.err.empty()) << fromWhole.err;
  ToolResult fromCut = RunTool({"import", "--method=comparator", cut, Path("cut.vmr")});
  EXPECT_EQ(fromCut.exitCode, 0) << fromCut.err;
  EXPECT_NE(fromCut.err.find("warning: " + cut + " is cut short: it ends 32000 bytes before"),
            std::string::npos)
      << fromCut.err;
  EXPECT_EQ(ReadFile(tmp_.path() / "cut.vmr"), ReadFile(tmp_.path() / "whole.vmr"));
}

TEST_F(ToolTest, EveryImportFitsALibraryEntry) {
  const std::string library = MakeLibrary();
  // A full import, as long as an import may be, and bits that do not compress at all.
  const std::string longest = Write("longest.vmr", Noise(kMaxEntrySoundBytes));
  const std::string longer = Write("longer.vmr", Noise(kMaxEntrySoundBytes + 1));
  ToolResult added = RunTool({"lib", "add", library, "LONGEST", longest});
  EXPECT_EQ(added.exitCode, 0) << added.err;
  ToolResult refused = RunTool({"lib", "add", library, "LONGER", longer});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("does not fit a library entry"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("65529 bytes always fit"), std::string::npos) << refused.err;
  for (const char* command : {"import", "lib"}) {
    EXPECT_NE(RunTool({"help", command}).out.find("65529"), std::string::npos) << command;
  }
}

TEST_F(ToolTest, EveryMethodWordEncodes) {
  const std::string wav = Write("w.wav", Wav(Tone(800), 1600));
  for (const char* method : {"trellis", "sigma-delta", "comparator"}) {
    SCOPED_TRACE(method);
    ToolResult result =
        RunTool({"import", std::string("--method=") + method, "--gate=off", wav, Path("o.vmr")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
  }
}

TEST_F(ToolTest, EntryNamesAreRefusedOrShownSafely) {
  const std::string library = MakeLibrary();
  const std::string sound = Write("s.vmr", "UUUU");
  ToolResult escape = RunTool({"lib", "add", library, "A\x1B[2J", sound});
  EXPECT_EQ(escape.exitCode, 2);
  EXPECT_EQ(escape.err.substr(0, escape.err.find('\n')),
            "vocamire lib: an entry name may not hold control bytes (0x1B at byte 2)");
  EXPECT_EQ(RunTool({"lib", "add", library, "DEL\x7F", sound}).exitCode, 2);
  // Bytes that are not ASCII are stored as they are: only a to z change.
  ASSERT_EQ(RunTool({"lib", "add", library, "caf\x82 \xB0", sound}).exitCode, 0);

  // A library from elsewhere may hold anything in its names.
  LibraryBuilder builder;
  Status status = kStatusOk;
  builder.AddSound("A\x1B]0;owned\x07", std::vector<uint8_t>{1, 2, 3}, status);
  builder.AddSound("BACK\\SLASH", std::vector<uint8_t>{1, 2, 3}, status);
  std::vector<uint8_t> bytes = builder.Build();
  const std::string odd = Write("odd.slb", std::string(bytes.begin(), bytes.end()));

  ToolResult listed = RunTool({"lib", "list", library});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_NE(listed.out.find("\nCAFé ░                                    sound"), std::string::npos)
      << listed.out;
  ToolResult oddList = RunTool({"lib", "list", odd});
  EXPECT_EQ(oddList.exitCode, 0) << oddList.err;
  EXPECT_EQ(oddList.out.find('\x1B'), std::string::npos);
  EXPECT_EQ(oddList.out.find('\x07'), std::string::npos);
  EXPECT_NE(oddList.out.find("\nA\\x1B]0;OWNED\\x07 "), std::string::npos) << oddList.out;
  EXPECT_NE(oddList.out.find("\nBACK\\\\SLASH "), std::string::npos) << oddList.out;
  // The kind column lines up as the terminal counts columns, glyphs and escapes alike.
  for (const std::string& text : {listed.out, oddList.out}) {
    for (size_t start = 0; start < text.size();) {
      const std::string line = text.substr(start, text.find('\n', start) - start);
      start += line.size() + 1;
      const size_t kind = std::min(line.find("  sound"), line.find("  KIND"));
      EXPECT_EQ(TextColumns(line.substr(0, kind)), 40u) << line;
    }
  }
}

TEST_F(ToolTest, AddReplacesOnlyWhenAsked) {
  const std::string library = MakeLibrary();
  Write("other.vmr", std::string(300, '\x33'));
  Write("third.vmr", std::string(200, '\x44'));
  ASSERT_EQ(RunTool({"lib", "add", library, "THIRD", Path("third.vmr")}).exitCode, 0);
  ToolResult replaced = RunTool({"lib", "add", library, "hello", Path("other.vmr"), "--replace"});
  EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
  const std::string bytes = ReadFile(library);
  LibraryWalk walk = WalkLibrary(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  ASSERT_EQ(walk.entries.size(), 2u);
  EXPECT_EQ(walk.entries[0].name, "HELLO");
  EXPECT_EQ(walk.entries[0].expandedSize, 300);
  EXPECT_EQ(walk.entries[1].name, "THIRD");
  ASSERT_EQ(RunTool({"lib", "extract", library, "HELLO", Path("back.vmr")}).exitCode, 0);
  EXPECT_EQ(ReadFile(tmp_.path() / "back.vmr"), std::string(300, '\x33'));
}

}  // namespace
}  // namespace vocamire
