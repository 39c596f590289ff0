// The one option parser of the vocamire commands.
#include "vocamire/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host_arguments.h"

namespace vocamire::cli {
namespace {

constexpr Option kOptions[] = {
    Flag("--trim"),
    Number("--gain", "DB", "decibels", -60, 60),
    Number("--gate", "DB", "decibels", 1, 60, "off"),
    WholeNumber("--survivors", "N", 1, 128),
    Word("--method", "NAME", "method", "trellis|sigma-delta|comparator"),
    HostOption("--volume"),
    Number("--seconds", "S", "seconds", 0.01, 31.637031064833362),
};
constexpr CommandShape kShape{kOptions, 2, "name a WAV file and a sound file"};

struct Outcome {
  bool ok = false;
  std::string error;
  ParsedArguments parsed;
  AudioOptions audio;
};

Outcome Parse(const std::vector<std::string_view>& args) {
  Outcome outcome;
  outcome.ok = ParseArguments(args, kShape, outcome.parsed, outcome.error, &outcome.audio);
  return outcome;
}

TEST(OptionsTest, RefusesWithAOneLineReason) {
  struct Case {
    std::vector<std::string_view> args;
    std::string error;
  };
  const Case cases[] = {
      {{"a", "b", "--fast"}, "unknown option --fast"},
      {{"a", "b", "-x"}, "unknown option -x"},
      {{"a", "b", "--gain=loud"}, "--gain wants decibels from -60 to 60"},
      {{"a", "b", "--gain=61"}, "--gain wants decibels from -60 to 60"},
      {{"a", "b", "--gain=0x10"}, "--gain wants decibels from -60 to 60"},
      {{"a", "b", "--gain=inf"}, "--gain wants decibels from -60 to 60"},
      {{"a", "b", "--gain="}, "--gain wants decibels from -60 to 60"},
      {{"a", "b", "--gain=+-3"}, "--gain wants decibels from -60 to 60"},
      {{"a", "b", "--gain=+"}, "--gain wants decibels from -60 to 60"},
      {{"a", "b", "--seconds=40"}, "--seconds wants seconds from 0.01 to 31.637"},
      {{"a", "b", "--gain"}, "--gain needs a value (--gain=DB)"},
      {{"a", "b", "--gate=0"}, "--gate wants decibels from 1 to 60, or off"},
      {{"a", "b", "--gate=on"}, "--gate wants decibels from 1 to 60, or off"},
      {{"a", "b", "--survivors=2.5"}, "--survivors wants a whole number from 1 to 128"},
      {{"a", "b", "--survivors=129"}, "--survivors wants a whole number from 1 to 128"},
      {{"a", "b", "--method=delta"}, "no method 'delta' (trellis, sigma-delta or comparator)"},
      {{"a", "b", "--trim=yes"}, "--trim takes no value"},
      {{"a", "b", "--volume=200"}, "volume '200' is not a whole number from 0 to 100"},
      {{"a", "b", "--volume"}, "--volume needs a value, as in --volume=..."},
      {{"a", "b", "--audio=none"}, "unknown option --audio=none"},
      {{"a"}, "name a WAV file and a sound file"},
      {{"a", "b", "c"}, "name a WAV file and a sound file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Outcome outcome = Parse(c.args);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, c.error);
  }
}

TEST(OptionsTest, TakesValuesInRangeWordsAndOperandsAnywhere) {
  Outcome outcome = Parse({"--gain=-6.5", "in.wav", "--gate=off", "--trim", "out.vmr",
                           "--survivors=7", "--method=sigma-delta", "--volume=55%", "--gain=3"});
  ASSERT_TRUE(outcome.ok) << outcome.error;
  const ParsedArguments& parsed = outcome.parsed;
  EXPECT_EQ(parsed.operands, (std::vector<std::string_view>{"in.wav", "out.vmr"}));
  EXPECT_TRUE(parsed.Has("--trim"));
  EXPECT_EQ(parsed.Number("--gain", 0), 3) << "the last one given counts";
  EXPECT_EQ(parsed.Value("--gate"), "off");
  EXPECT_EQ(parsed.Number("--gate", 35), 35) << "a word is no number";
  EXPECT_EQ(parsed.Number("--survivors", 64), 7);
  EXPECT_EQ(parsed.Value("--method"), "sigma-delta");
  EXPECT_EQ(outcome.audio.volumePercent, 55);

  Outcome plus = Parse({"a", "b", "--gain=+6", "--survivors=+7"});
  ASSERT_TRUE(plus.ok) << plus.error;
  EXPECT_EQ(plus.parsed.Number("--gain", 0), 6);
  EXPECT_EQ(plus.parsed.Number("--survivors", 64), 7);

  Outcome bounds = Parse({"a", "b", "--gain=-60", "--gate=60", "--survivors=128"});
  ASSERT_TRUE(bounds.ok) << bounds.error;
  EXPECT_FALSE(bounds.parsed.Has("--trim"));
  EXPECT_EQ(bounds.parsed.Number("--gain", 0), -60);
}

TEST(OptionsTest, DoubleDashEndsTheOptionsAndADashAloneIsAName) {
  Outcome outcome = Parse({"--trim", "--", "--gain=3", "-"});
  ASSERT_TRUE(outcome.ok) << outcome.error;
  EXPECT_EQ(outcome.parsed.operands, (std::vector<std::string_view>{"--gain=3", "-"}));
  EXPECT_FALSE(outcome.parsed.Has("--gain"));

  const std::vector<std::string_view> help = {"x", "--", "--help"};
  EXPECT_FALSE(AsksForHelp(help));
  const std::vector<std::string_view> asks = {"x", "-h", "--", "y"};
  EXPECT_TRUE(AsksForHelp(asks));
}

TEST(OptionsTest, HostHelpIsTheSharedTextForTheOptionsACommandTakes) {
  constexpr Option kBoth[] = {HostOption("--audio"), HostOption("--volume")};
  EXPECT_EQ(HostOptionsHelp({kBoth, 1, ""}), kHostArgumentsHelp);
  const std::string volumeOnly = HostOptionsHelp(kShape);
  EXPECT_NE(volumeOnly.find("  --volume=PERCENT"), std::string::npos);
  EXPECT_EQ(volumeOnly.find("--audio"), std::string::npos) << volumeOnly;
  EXPECT_NE(std::string(kHostArgumentsHelp).find(volumeOnly), std::string::npos)
      << "taken from the shared text as it is";
}

}  // namespace
}  // namespace vocamire::cli
