#include "clients/pademo1/pademo1_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fakes/memory_file_system.h"
#include "library/library_test_files.h"
#include "platform/devices/pc_timer.h"
#include "platform/headless_machine.h"

namespace vocamire::pademo1 {
namespace {

using testing::Bytes;
using testing::MemoryFileSystem;

constexpr int64_t kMs = 1'000'000;
// Long after the tour has come to its prompt.
constexpr int64_t kPromptAnsweredNs = 1000'000 * kMs;
constexpr uint8_t kEscScan = 0x01;

// The whole tour as it is printed, left alone and answered with a key other than Esc.
constexpr const char* kTranscript =
    "                     Welcome to the world of Vocamire\n"
    "\n"
    "Pressing any key during sound playback will end this demonstration program.\n"
    "\n"
    "Until now, the only practical way to add speech to your programs was to\n"
    "buy an expensive digitizer. Not only did YOU have to buy one, but any of\n"
    "your users who wanted to hear the speech had to have special hardware too.\n"
    "\n"
    "Tessaline's Vocamire system does away with the requirement for playback\n"
    "hardware - all your users need is the PC's speaker.\n"
    "\n"
    "Vocamire can be used with any language that offers the same capabilities\n"
    "as BASIC's PEEK and POKE statements, allows for far CALLs and allocation of\n"
    "memory.\n"
    "\n"
    "We supply you with example programs written in several languages, including\n"
    "BASIC, so that you can see exactly how to use Vocamire in your programs.\n"
    "\n"
    "To place Vocamire on your own PC, get its source and run scripts/build-and-run.\n"
    "Or install the Debian package the build makes. The README tells each step.\n"
    "We're open to reports of problems: open an issue in the project's tracker.\n"
    "\n"
    "The next sound you'll hear is a demonstration of the editing capabilities \n"
    "built into the PARLORA.EXE program. First you'll hear the words \n"
    "'This is a demonstration of the editing capabilities'. After that, you'll\n"
    "hear the results of cutting and pasting the recording using the editor. \n"
    "Enjoy it! Please press 'Esc' to skip this or any other key to continue.\n"
    "\n"
    "Vocamire: one-bit speech for the PC speaker, from the Vocamire project.\n";

std::vector<std::string> RecordingNames() {
  std::vector<std::string> names;
  for (const Paragraph& paragraph : kParagraphs) names.emplace_back(paragraph.recording);
  names.emplace_back("EditDemo");
  return names;
}

Bytes RecordingBytes(const std::string& name) {
  const std::vector<std::string> names = RecordingNames();
  const size_t index =
      static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin());
  return testing::Sound(1500 + index * 211, static_cast<uint8_t>(index * 13 + 5));
}

// How long a recording lasts as the engine plays it: one byte past its length.
int64_t DurationNs(const std::string& name) {
  const int64_t samples = static_cast<int64_t>(RecordingBytes(name).size() + 1) * 8;
  return samples * pc_timer::kSampleDivisor * 1'000'000'000 / pc_timer::kInputHz;
}

// The levels of the recordings played, each expanded into the one sound area and played one
// byte past its length, which still holds what an earlier, longer one left there.
std::vector<uint8_t> LevelsOf(const std::vector<std::string>& names) {
  Bytes area(Pademo1Program::kSoundAreaBytes);
  std::vector<uint8_t> levels;
  for (const std::string& name : names) {
    const Bytes sound = RecordingBytes(name);
    std::copy(sound.begin(), sound.end(), area.begin());
    for (size_t i = 0; i <= sound.size(); ++i) {
      for (int bit = 7; bit >= 0; --bit) levels.push_back((area[i] >> bit) & 1);
    }
  }
  return levels;
}

struct Printed {
  std::string text;
  int64_t atNs;
};

class Pademo1ProgramTest : public ::testing::Test {
 protected:
  static Bytes Library(const std::set<std::string>& leftOut = {}) {
    LibraryBuilder builder;
    for (const std::string& name : RecordingNames()) {
      if (!leftOut.count(name)) builder.AddRecord(name, testing::SoundRecord(RecordingBytes(name)));
    }
    return builder.Build();
  }

  // Runs the tour with the library under its bare name (the current directory), or none.
  // openError: what every open of a file gives (0: none).
  int Run(std::optional<Bytes> library, const std::function<void(HeadlessMachine&)>& script,
          int openError = 0) {
    program.reset();  // it holds the machine's files
    auto files = std::make_unique<MemoryFileSystem>();
    if (library) files->Put("PADEMO1.SLB", *library);
    files->openError = openError;
    HeadlessMachine::Options options;
    options.files = std::move(files);
    machine = std::make_unique<HeadlessMachine>(std::move(options));
    script(*machine);
    printed.clear();
    program = std::make_unique<Pademo1Program>(*machine, [this](std::string_view text) {
      printed.push_back({std::string(text), machine->clock().NowNs()});
    });
    return program->Run("C:\\BIN\\");
  }

  std::string Output() const {
    std::string all;
    for (const Printed& p : printed) all += p.text;
    return all;
  }
  // When the text that starts with start was printed.
  int64_t PrintedAt(std::string_view start) const {
    for (const Printed& p : printed) {
      if (std::string_view(p.text).substr(0, start.size()) == start) return p.atNs;
    }
    ADD_FAILURE() << "not printed: " << start;
    return 0;
  }

  std::unique_ptr<HeadlessMachine> machine;
  std::unique_ptr<Pademo1Program> program;
  std::vector<Printed> printed;
};

TEST_F(Pademo1ProgramTest, LeftAloneEachParagraphIsReadThenPaused) {
  ASSERT_EQ(Run(Library(), [](HeadlessMachine& m) { m.PressKeyAt(kPromptAnsweredNs, 0x1C, 13); }),
            0);
  EXPECT_EQ(Output(), kTranscript);
  EXPECT_EQ(program->failure(), "");
  EXPECT_EQ(machine->levels(), LevelsOf(RecordingNames()));
  // Each paragraph follows the one before by its recording, the counting loop and 0.7 s.
  for (size_t i = 1; i < kParagraphs.size(); ++i) {
    SCOPED_TRACE(kParagraphs[i].recording);
    // To the nanosecond, as the clock rounds each sound's end.
    EXPECT_NEAR(PrintedAt(kParagraphs[i].text) - PrintedAt(kParagraphs[i - 1].text),
                DurationNs(std::string(kParagraphs[i - 1].recording)) +
                    Pademo1Program::kCountingLoopNs + Pademo1Program::kPauseNs,
                1);
  }
  EXPECT_NEAR(PrintedAt("\nThe next sound") - PrintedAt(kParagraphs.back().text),
              DurationNs("WereOpen") + Pademo1Program::kCountingLoopNs + Pademo1Program::kPauseNs,
              1);
}

TEST_F(Pademo1ProgramTest, AKeyDuringARecordingSilencesTheRestOfTheParagraphs) {
  // The first run gives each paragraph's moment.
  ASSERT_EQ(Run(Library(), [](HeadlessMachine& m) { m.PressKeyAt(kPromptAnsweredNs, 0x1C, 13); }),
            0);
  std::vector<int64_t> paragraphAt;
  for (const Paragraph& paragraph : kParagraphs) paragraphAt.push_back(PrintedAt(paragraph.text));

  for (size_t k : {size_t{0}, size_t{4}, kParagraphs.size() - 1}) {
    const std::string cut(kParagraphs[k].recording);
    SCOPED_TRACE(cut);
    // A key 50 ms into recording k, then Esc at the prompt: the silencing key is not taken
    // for the prompt's answer.
    ASSERT_EQ(Run(Library(),
                  [&](HeadlessMachine& m) {
                    m.PressKeyAt(paragraphAt[k] + 50 * kMs, 0x1E, 'a');
                    m.PressKeyAt(kPromptAnsweredNs, kEscScan, 27);
                  }),
              0);
    EXPECT_EQ(Output(), kTranscript);
    // Every later paragraph comes at once, without a recording or a pause.
    const int64_t silencedAt = PrintedAt(kParagraphs[k].text) + 50 * kMs;
    for (size_t i = k + 1; i < kParagraphs.size(); ++i) {
      EXPECT_LE(PrintedAt(kParagraphs[i].text) - silencedAt,
                Pademo1Program::kCountingLoopNs + 5 * kMs)
          << kParagraphs[i].recording;
    }
    const std::vector<std::string> names = RecordingNames();
    std::vector<std::string> whole(names.begin(), names.begin() + static_cast<long>(k));
    const std::vector<uint8_t> before = LevelsOf(whole);
    whole.push_back(cut);
    ASSERT_GT(machine->levels().size(), before.size());
    EXPECT_LT(machine->levels().size(), LevelsOf(whole).size());  // the cut one, cut short
    EXPECT_TRUE(std::equal(before.begin(), before.end(), machine->levels().begin()));
    EXPECT_EQ(machine->clock().NowNs(), kPromptAnsweredNs);  // the prompt waited for Esc
  }
}

TEST_F(Pademo1ProgramTest, TheLastPromptPlaysOrSkipsTheEditDemonstration) {
  std::vector<std::string> tour = RecordingNames();
  tour.pop_back();  // all but the edit demonstration
  struct Case {
    const char* what;
    uint8_t scanCode;
    uint8_t character;
    bool stopDuringIt;
    bool played;
  };
  const Case cases[] = {
      {"Esc skips it", kEscScan, 27, false, false},
      {"Enter plays it", 0x1C, 13, false, true},
      {"a letter plays it", 0x1E, 'a', false, true},
      {"a key without a character plays it", 0x3B, 0, false, true},
      {"a key during it cuts it short", 0x39, ' ', true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Run(Library(),
                  [&](HeadlessMachine& m) {
                    m.PressKeyAt(kPromptAnsweredNs, c.scanCode, c.character);
                    if (c.stopDuringIt) m.PressKeyAt(kPromptAnsweredNs + 100 * kMs, 0x39, ' ');
                  }),
              0);
    EXPECT_EQ(Output(), kTranscript);
    std::vector<std::string> all = tour;
    all.push_back("EditDemo");
    if (!c.played) {
      EXPECT_EQ(machine->levels(), LevelsOf(tour));
    } else if (!c.stopDuringIt) {
      EXPECT_EQ(machine->levels(), LevelsOf(all));
      // Read and paused after like every other recording.
      EXPECT_NEAR(
          PrintedAt("\nVocamire: one-bit") - kPromptAnsweredNs,
          DurationNs("EditDemo") + Pademo1Program::kCountingLoopNs + Pademo1Program::kPauseNs, 1);
    } else {
      EXPECT_GT(machine->levels().size(), LevelsOf(tour).size());
      EXPECT_LT(machine->levels().size(), LevelsOf(all).size());
    }
  }
}

TEST_F(Pademo1ProgramTest, TheEditDemonstrationIsHeardAfterASilencedTour) {
  ASSERT_EQ(Run(Library(),
                [](HeadlessMachine& m) {
                  m.PressKeyAt(100 * kMs, 0x1E, 'a');  // during "Welcome"
                  m.PressKeyAt(kPromptAnsweredNs, 0x1C, 13);
                }),
            0);
  const std::vector<uint8_t>& levels = machine->levels();
  const std::vector<uint8_t> editDemo = LevelsOf({"EditDemo"});
  ASSERT_GE(levels.size(), editDemo.size());
  EXPECT_TRUE(std::equal(editDemo.begin(), editDemo.end(), levels.end() - editDemo.size()));
}

TEST_F(Pademo1ProgramTest, AKeyInAPauseIsDiscardedWhenTheNextRecordingStarts) {
  ASSERT_EQ(Run(Library(), [](HeadlessMachine& m) { m.PressKeyAt(kPromptAnsweredNs, 0x1C, 13); }),
            0);
  const int64_t pauseAt = PrintedAt(kParagraphs[1].text) - 300 * kMs;
  ASSERT_EQ(Run(Library(),
                [&](HeadlessMachine& m) {
                  m.PressKeyAt(pauseAt, 0x1E, 'a');
                  m.PressKeyAt(kPromptAnsweredNs, 0x1C, 13);
                }),
            0);
  EXPECT_EQ(Output(), kTranscript);
  EXPECT_EQ(machine->levels(), LevelsOf(RecordingNames()));
}

TEST_F(Pademo1ProgramTest, EachFailureHasItsMessage) {
  struct Case {
    const char* what;
    std::optional<Bytes> library;
    uint8_t answer;        // the prompt's key
    const char* lastText;  // the output's end
    const char* failure;
    int openError = 0;
  };
  // A library that is there but cannot be opened is named with its reason, not as missing.
  const Case cases[] = {
      {"no library", std::nullopt, 27,
       "This program requires that PADEMO1.SLB is in the current directory.\n",
       "PADEMO1.SLB not found; looked for PADEMO1.SLB, or "
       "C:\\BIN\\..\\SHARE\\VOCAMIRE\\PADEMO1.SLB"},
      {"not a library", Bytes(30, 'x'), 27,
       "This program requires that PADEMO1.SLB is in the current directory.\n",
       "PADEMO1.SLB: not a library (status -1)"},
      {"a library this user may not read", Library(), 27,
       "This program requires that PADEMO1.SLB is in the current directory.\n",
       "PADEMO1.SLB: access denied (status 261)", dos_error::kAccessDenied},
      {"a paragraph's recording missing", Library({"WeSupply"}), 27,
       "in your programs.\nAn error was returned when trying to playback a recording.\n",
       "PADEMO1.SLB: sound \"WeSupply\": no entry of that name (status -3)"},
      {"no edit demonstration, asked for", Library({"EditDemo"}), 'a',
       "any other key to continue.\nAn error was returned when trying to playback a "
       "recording.\n",
       "PADEMO1.SLB: sound \"EditDemo\": no entry of that name (status -3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run(
                  c.library,
                  [&](HeadlessMachine& m) {
                    m.PressKeyAt(kPromptAnsweredNs, c.answer == 27 ? kEscScan : 0x1E, c.answer);
                  },
                  c.openError),
              1);
    const std::string output = Output();
    const std::string last = c.lastText;
    ASSERT_GE(output.size(), last.size());
    EXPECT_EQ(output.substr(output.size() - last.size()), last);
    EXPECT_EQ(program->failure(), c.failure);
  }
  // Without its edit demonstration the tour still runs whole when Esc skips it.
  EXPECT_EQ(Run(Library({"EditDemo"}),
                [](HeadlessMachine& m) { m.PressKeyAt(kPromptAnsweredNs, kEscScan, 27); }),
            0);
  EXPECT_EQ(Output(), kTranscript);
}

TEST_F(Pademo1ProgramTest, AnInterruptionEndsTheTourAtOnce) {
  ASSERT_EQ(
      Run(Library(), [](HeadlessMachine& m) { m.keys().Add(200 * kMs, InputEvent::Interrupt(2)); }),
      0);
  EXPECT_EQ(Output(), std::string(kParagraphs[0].text));
  EXPECT_LT(machine->clock().NowNs(), 300 * kMs);
}

// A paragraph or the prompt that stops inside a row gets its line end, so that the shell's
// prompt does not follow it in that row.
TEST_F(Pademo1ProgramTest, AnInterruptionInsideARowEndsTheRow) {
  ASSERT_EQ(Run(Library(), [](HeadlessMachine& m) { m.PressKeyAt(kPromptAnsweredNs, 0x1C, 13); }),
            0);
  const int64_t untilNowAt = PrintedAt(kParagraphs[2].text);
  struct Case {
    const char* what;
    int64_t keyAtNs;  // a key that silences the tour (0: none)
    int64_t interruptAtNs;
    std::string output;
  };
  std::string throughUntilNow;
  for (size_t i = 0; i <= 2; ++i) throughUntilNow += kParagraphs[i].text;
  const std::string transcript = kTranscript;
  const std::string throughPrompt =
      transcript.substr(0, transcript.find("to continue.") + std::string("to continue.").size());
  const Case cases[] = {
      {"in \"UntilNow\", whose text goes on in its row", 0, untilNowAt + 100 * kMs,
       throughUntilNow + "\n"},
      {"at the last prompt", 50 * kMs, 5000 * kMs, throughPrompt + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Run(Library(),
                  [&](HeadlessMachine& m) {
                    if (c.keyAtNs != 0) m.PressKeyAt(c.keyAtNs, 0x1E, 'a');
                    m.keys().Add(c.interruptAtNs, InputEvent::Interrupt(2));
                  }),
              0);
    EXPECT_EQ(Output(), c.output);
  }
}

TEST_F(Pademo1ProgramTest, TheParagraphsFitTheScreen) {
  // No row of the tour is longer than the 80 columns (79, so that a terminal's wrap leaves
  // no empty row), paragraph texts that go on in one row taken together.
  std::string row;
  for (char c : std::string(kTranscript)) {
    if (c == '\n') {
      EXPECT_LE(row.size(), 79u) << row;
      row.clear();
    } else {
      row += c;
    }
  }
}

}  // namespace
}  // namespace vocamire::pademo1
