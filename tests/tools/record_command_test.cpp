// The vocamire tool's record command, on the headless machine: a WAV file as the source,
// scripted keys, virtual time.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "fakes/temp_dir.h"
#include "fakes/test_files.h"
#include "platform/headless_machine.h"
#include "tools/tool_runner.h"

namespace vocamire {
namespace {

using testing::ReadFile;
using testing::RunTool;

// A 16-bit mono WAV: a 300 Hz tone of the given length at 22050 Hz.
std::string ToneWav(double seconds) {
  testing::WavPcm wav{22050, std::vector<int16_t>(static_cast<size_t>(seconds * 22050))};
  for (size_t i = 0; i < wav.samples.size(); ++i) {
    wav.samples[i] =
        static_cast<int16_t>(8000 * std::sin(2 * std::numbers::pi * 300 * i / 22050.0));
  }
  return testing::WriteWav(wav);
}

class RecordCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { wav = dir.Write("take.wav", ToneWav(0.5)).string(); }
  testing::ToolResult Record(std::vector<std::string> args, const std::string& source) {
    args.insert(args.begin(), "record");
    return RunTool(
        args, &machine, nullptr,
        std::map<std::string, std::string>{{"VOCAMIRE_COM1", source}, {"VOCAMIRE_COM3", source}});
  }

  testing::TempDir dir;
  std::string wav;
  std::string out = (dir.path() / "TAKE.VMR").string();
  HeadlessMachine machine;
};

TEST_F(RecordCommandTest, RecordsUntilAKeyAndSaysHowItWent) {
  machine.PressKeyAt(100'000'000, 0x1E, 'a');
  auto result = Record({out}, "wav:" + wav);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // 100 ms at the sample clock: 207 whole bytes, timed in the machine's (virtual) time.
  EXPECT_EQ(result.out, "Recorded 0.10 s (207 bytes): 16571.97 samples a second, 0 ticks missed\n");
  EXPECT_EQ(result.err, "");
  const std::string sound = ReadFile(out);
  ASSERT_EQ(sound.size(), 207u);
  EXPECT_NE(sound.find_first_not_of('\0'), std::string::npos) << "the tone is in it";
}

// Ctrl+C is the only stop when the tool cannot read keys: what came before it is kept.
TEST_F(RecordCommandTest, AnInterruptionStopsTheRecordingAndKeepsIt) {
  machine.keys().Add(100'000'000, InputEvent::Interrupt(SIGINT));
  auto result = Record({out}, "wav:" + wav);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "Recorded 0.10 s (207 bytes): 16571.97 samples a second, 0 ticks missed\n");
  EXPECT_EQ(result.err, "vocamire record: warning: interrupted; what was recorded is kept\n");
  EXPECT_EQ(ReadFile(out).size(), 207u);
}

TEST_F(RecordCommandTest, StopsAfterTheSecondsGivenOnThePortGiven) {
  auto result = Record({out, "--port=3", "--seconds=0.5", "--method=comparator"}, "wav:" + wav);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(ReadFile(out).size(), 1036u);  // 0.5 s at 2071.5 bytes a second
  EXPECT_NE(result.out.find("(1036 bytes)"), std::string::npos) << result.out;
}

TEST_F(RecordCommandTest, RefusesWhatCannotBeRecordedOrWritten) {
  const std::string missing = (dir.path() / "none.wav").string();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string source;
    int exitCode;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"no such port", {out, "--port=5"}, "wav:" + wav, 2, "--port wants a whole number"},
      {"no file named", {}, "wav:" + wav, 2, "name one sound file to write"},
      {"missing WAV file",
       {out},
       "wav:" + missing,
       1,
       "vocamire record: cannot record from port 1 (wav:" + missing + "): " + missing +
           ": file not found (status 258)\n"},
      {"no audio input here",
       {out},
       "audio",
       1,
       "cannot record from port 1 (audio): cannot open the capture device: this program has no "
       "audio input"},
      {"onto its own input", {wav}, "wav:" + wav, 1, "is the WAV file recorded from"},
      {"a key at once", {out}, "wav:" + wav, 1, "nothing recorded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) == "a key at once") {
      machine.PressKeyAt(machine.clock().NowNs() + 1, 0x1E, 'a');  // within the first byte
    }
    auto result = Record(c.args, c.source);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  EXPECT_EQ(ReadFile(wav), ToneWav(0.5)) << "the WAV file is as it was";
}

// The output is made ready before the recording starts: a name that cannot be written fails at
// once, and no take is made only to be lost.
TEST_F(RecordCommandTest, AnOutputThatCannotBeWrittenFailsBeforeTheRecording) {
  std::filesystem::create_directory(dir.path() / "folder");
  const std::string folder = (dir.path() / "folder").string();
  const std::string missing = (dir.path() / "none" / "TAKE.VMR").string();
  const std::string library =
      dir.Write("T.SLB", std::string("Tessaline Library\x1A\0\0\0\0", 22)).string();
  struct Case {
    std::string out;
    std::string message;
  };
  const Case cases[] = {
      {folder, "vocamire record: cannot write " + folder + ": it is a folder\n"},
      {missing, "vocamire record: cannot write " + missing + ": folder not found (status 259)\n"},
      {library, "vocamire record: " + library +
                    " is a sound library; a sound file would take its place (name another file)\n"},
  };
  machine.PressKeyAt(100'000'000, 0x1E, 'a');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    auto result = Record({c.out}, "wav:" + wav);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, c.message);
    EXPECT_EQ(result.out, "") << "nothing was recorded";
    EXPECT_EQ(machine.clock().NowNs(), 0) << "no time went by recording";
  }
  EXPECT_EQ(ReadFile(library), std::string("Tessaline Library\x1A\0\0\0\0", 22));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            3)
      << "take.wav, the folder and the library: no new file is left behind";
}

// A take whose file cannot be written after all (here its folder is moved away during the
// recording; a disk that fills does the same) is kept as a rescue file in the current folder.
TEST_F(RecordCommandTest, ATakeWhoseFileCannotBeWrittenIsKeptAsARescueFile) {
  namespace fs = std::filesystem;
  fs::create_directory(dir.path() / "gone");
  fs::create_directory(dir.path() / "here");
  const std::string target = (dir.path() / "gone" / "TAKE.VMR").string();
  machine.keys().AddAction(50'000'000,
                           [&] { fs::rename(dir.path() / "gone", dir.path() / "went"); });
  machine.PressKeyAt(100'000'000, 0x1E, 'a');
  const fs::path before = fs::current_path();
  fs::current_path(dir.path() / "here");
  auto result = Record({target}, "wav:" + wav);
  fs::current_path(before);
  EXPECT_EQ(result.exitCode, 1);
  const fs::path kept = dir.path() / "here" / "RESCUE00.VMR";
  EXPECT_EQ(result.err, "vocamire record: cannot write " + target +
                            ": folder not found (status 259)\n"
                            "vocamire record: warning: the take is kept in " +
                            kept.string() + "\n");
  EXPECT_EQ(ReadFile(kept.string()).size(), 207u);
  EXPECT_FALSE(fs::exists(dir.path() / "went" / "TAKE.VMR"));
}

}  // namespace
}  // namespace vocamire
