// vocamire import, run as a user would run it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "fakes/run_command.h"
#include "fakes/temp_dir.h"
#include "fakes/test_files.h"

namespace vocamire {
namespace {

using testing::ProgramPath;
using testing::ReadFile;
using testing::RunCommand;
using testing::ShellQuote;

std::string Vocamire() { return ShellQuote(ProgramPath("vocamire")); }

void Put(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// A 16-bit mono WAV: silence, a tone burst of toneSeconds, silence.
std::string ToneWav(int rateHz, double silenceSeconds, double toneSeconds, double peak = 8000) {
  std::vector<int16_t> samples;
  auto silence = static_cast<size_t>(silenceSeconds * rateHz);
  samples.assign(silence, 0);
  for (size_t i = 0; i < static_cast<size_t>(toneSeconds * rateHz); ++i) {
    double t = static_cast<double>(i) / rateHz;
    samples.push_back(static_cast<int16_t>(peak * std::sin(2 * std::numbers::pi * 440 * t)));
  }
  samples.insert(samples.end(), silence, 0);
  std::string wav = "RIFF";
  Put(wav, static_cast<uint32_t>(36 + 2 * samples.size()), 4);
  wav += "WAVEfmt ";
  Put(wav, 16, 4);
  Put(wav, 1, 2);
  Put(wav, 1, 2);
  Put(wav, static_cast<uint32_t>(rateHz), 4);
  Put(wav, static_cast<uint32_t>(2 * rateHz), 4);
  Put(wav, 2, 2);
  Put(wav, 16, 2);
  wav += "data";
  Put(wav, static_cast<uint32_t>(2 * samples.size()), 4);
  for (int16_t s : samples) Put(wav, static_cast<uint16_t>(s), 2);
  return wav;
}

TEST(ImportCommandTest, WritesTheWholeDurationOrTrimsToTheSound) {
  testing::TempDir dir;
  auto in = dir.Write("word.wav", ToneWav(22050, 0.3, 0.3));
  auto whole = dir.path() / "WHOLE.VMR";
  auto trimmed = dir.path() / "TRIMMED.VMR";
  auto result = RunCommand(Vocamire() + " import " + ShellQuote(in.string()) + " " +
                           ShellQuote(whole.string()));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(result.err.empty()) << "quiet when not on a terminal: " << result.err;
  // 0.9 s at 2071.5 bytes a second.
  EXPECT_NEAR(static_cast<double>(ReadFile(whole).size()), 0.9 * 2071.5, 2.0);

  result = RunCommand(Vocamire() + " import --trim " + ShellQuote(in.string()) + " " +
                      ShellQuote(trimmed.string()));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::string image = ReadFile(trimmed);
  // The burst and the gate's 20 ms fades before and after it.
  EXPECT_GT(image.size(), 0.3 * 2071.5);
  EXPECT_LT(image.size(), 0.36 * 2071.5);
  EXPECT_NE(image.front(), '\0');
  EXPECT_NE(image.back(), '\0');
}

// A folder named in Cyrillic, on the way to the output and as the working folder, and an output
// named with characters code page 437 lacks: written under those names.
TEST(ImportCommandTest, WritesIntoFoldersNamedOutsideTheCodePage) {
  testing::TempDir dir;
  const std::string documents =
      "\xD0\x94\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82\xD1\x8B";
  auto in = dir.Write(documents + "/word.wav", ToneWav(16000, 0.0, 0.1));
  const auto folder = dir.path() / documents;
  const std::string word = "\xD1\x81\xD0\xBB\xD0\xBE\xD0\xB2\xD0\xBE\xE2\x82\xAC.vmr";  // слово€
  auto result = RunCommand(Vocamire() + " import " + ShellQuote(in.string()) + " " +
                           ShellQuote((folder / "PATH.VMR").string()));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  result = RunCommand("cd " + ShellQuote(folder.string()) + " && " + Vocamire() +
                      " import word.wav " + ShellQuote(word));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NEAR(static_cast<double>(ReadFile(folder / word).size()), 0.1 * 2071.5, 2.0);
  EXPECT_EQ(ReadFile(folder / word), ReadFile(folder / "PATH.VMR"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 3);
}

TEST(ImportCommandTest, CutsWhatASoundFileCannotHoldWithAWarning) {
  testing::TempDir dir;
  auto in = dir.Write("long.wav", ToneWav(8000, 0.0, 33.0));
  auto out = dir.path() / "LONG.VMR";
  auto result = RunCommand(Vocamire() + " import --method=comparator " + ShellQuote(in.string()) +
                           " " + ShellQuote(out.string()));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("warning"), std::string::npos) << result.err;
  // What a library entry always takes, so that lib add takes every import.
  EXPECT_EQ(ReadFile(out).size(), 65529u);
}

// A recording of a quiet room is raised to speech level like any input: the import says why
// its sound is all hiss. Speech-loud input says nothing (the first test).
TEST(ImportCommandTest, SaysSoWhenTheInputIsNearlySilent) {
  testing::TempDir dir;
  auto in = dir.Write("room.wav", ToneWav(16000, 0.0, 0.5, 20.0));  // 64 dB below full scale
  auto result = RunCommand(Vocamire() + " import " + ShellQuote(in.string()) + " " +
                           ShellQuote((dir.path() / "ROOM.VMR").string()));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("room.wav is nearly silent (its loudest sample lies 64 dB below full "
                            "scale): it is raised to speech level"),
            std::string::npos)
      << result.err;
}

TEST(ImportCommandTest, RefusesWhatItCannotUse) {
  testing::TempDir dir;
  auto good = dir.Write("good.wav", ToneWav(16000, 0.0, 0.05));
  auto silent = dir.Write("silent.wav", ToneWav(16000, 0.2, 0.0));
  // A RIFF/WAVE header and then only a chunk that is neither format nor data.
  auto garbage = dir.Write("garbage.wav", std::string("RIFF\x14\0\0\0WAVEjunk\4\0\0\0abcd", 24));
  std::string out = ShellQuote((dir.path() / "OUT.VMR").string());
  struct Case {
    const char* name;
    std::string args;
    int exitCode;
    const char* message;
  };
  const Case cases[] = {
      {"missing file", (dir.path() / "none.wav").string() + " " + out, 1, "file not found"},
      {"not a WAV file", garbage.string() + " " + out, 1, "no format chunk"},
      {"nothing but silence", "--trim " + silent.string() + " " + out, 1, "nothing above"},
      {"unwritable output", good.string() + " " + (dir.path() / "no/OUT.VMR").string(), 1,
       "OUT.VMR"},
      {"unknown method", "--method=delta " + good.string() + " " + out, 2, "no method 'delta'"},
      {"bad gain", "--gain=loud " + good.string() + " " + out, 2, "--gain"},
      {"bad gate", "--gate=0 " + good.string() + " " + out, 2, "--gate"},
      {"bad pre-emphasis", "--preemphasis=1 " + good.string() + " " + out, 2, "--preemphasis"},
      {"bad noise shape", "--noise-shape=500 " + good.string() + " " + out, 2, "--noise-shape"},
      {"bad shape floor", "--shape-floor=61 " + good.string() + " " + out, 2, "--shape-floor"},
      {"bad survivors", "--survivors=2.5 " + good.string() + " " + out, 2, "--survivors"},
      {"too many survivors", "--survivors=129 " + good.string() + " " + out, 2, "--survivors"},
      {"bad compressor law", "--compress=1.5 " + good.string() + " " + out, 2, "--compress"},
      {"bad boost", "--max-boost=-3 " + good.string() + " " + out, 2, "--max-boost"},
      {"bad all-pass count", "--allpass=17 " + good.string() + " " + out, 2, "--allpass"},
      {"bad all-pass coefficient", "--allpass-coefficient=1 " + good.string() + " " + out, 2,
       "--allpass-coefficient"},
      {"one name only", good.string(), 2, "name a WAV file"},
      {"unknown option", "--fast " + good.string() + " " + out, 2, "unknown option"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = RunCommand(Vocamire() + " import " + c.args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

}  // namespace
}  // namespace vocamire
