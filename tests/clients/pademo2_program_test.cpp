#include "clients/pademo2/pademo2_program.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fakes/memory_file_system.h"
#include "library/library_test_files.h"
#include "library/screen_image.h"
#include "platform/headless_machine.h"

namespace vocamire::pademo2 {
namespace {

using testing::Bytes;
using testing::MemoryFileSystem;

constexpr int64_t kMs = 1'000'000;
constexpr uint8_t kScreenColour = 9;  // every test screen's cells: colour number 9
constexpr uint8_t kImageAttribute = 0x5E;

const char* const kSounds[] = {"allsystemsgo", "Tminus", "T5",      "T4",    "T3",
                               "T2",           "T1",     "liftoff", "wrapup"};

// Every screen's name, in the order the countdown shows them.
std::vector<std::string> ScreenNames() {
  std::vector<std::string> names{"launchpad"};
  for (int n = 5; n >= 0; --n) names.push_back("launchpad" + std::to_string(n));
  for (int n = 1; n <= 28; ++n) names.push_back("Blast" + std::to_string(n));
  return names;
}

// A one-row screen at row 2 that shows its own name, in colour 9 of a table whose entry 9 is
// kImageAttribute.
Bytes ScreenRecord(const std::string& name) {
  ScreenImage image;
  image.row = 2;
  image.column = 1;
  image.width = 20;
  image.height = 1;
  ColourTable table{};
  table.fill(0x07);
  table[kScreenColour - 1] = kImageAttribute;
  image.colourTable = table;
  std::string text = name;
  text.resize(image.width, ' ');
  image.characters.assign(text.begin(), text.end());
  image.attributes.assign(image.width, kScreenColour);
  std::vector<uint8_t> payload;
  EXPECT_EQ(EncodeScreenImage(image, payload), 0);
  return testing::RawRecord(0, payload);
}

// Each sound its own length and bytes; the short counts last under the second they are given.
Bytes SoundBytes(size_t index) {
  return testing::Sound(index >= 2 && index <= 6 ? 700 + index * 40 : 3000 + index * 500,
                        static_cast<uint8_t>(index * 17 + 3));
}

// The levels of the sounds said, in turn, each expanded into the one sound area and played
// as the engine plays an area: one byte past its length, which still holds what an earlier,
// longer sound left there.
std::vector<uint8_t> LevelsOf(const std::vector<std::string>& steps) {
  Bytes area(Pademo2Program::kAreaBytes);
  std::vector<uint8_t> levels;
  for (const std::string& step : steps) {
    for (size_t s = 0; s < std::size(kSounds); ++s) {
      if (step != "say " + std::string(kSounds[s])) continue;
      const Bytes sound = SoundBytes(s);
      std::copy(sound.begin(), sound.end(), area.begin());
      for (size_t i = 0; i <= sound.size(); ++i) {
        for (int bit = 7; bit >= 0; --bit) levels.push_back((area[i] >> bit) & 1);
      }
    }
  }
  return levels;
}

struct Step {
  std::string step;
  int64_t atNs;
};

class Pademo2ProgramTest : public ::testing::Test {
 protected:
  // The library with every entry, some left out, and some replaced by other records.
  Bytes Library(const std::set<std::string>& leftOut = {},
                const std::map<std::string, Bytes>& replaced = {}) {
    LibraryBuilder builder;
    auto add = [&](const std::string& name, const Bytes& record) {
      if (leftOut.count(name)) return;
      auto it = replaced.find(name);
      builder.AddRecord(name, it != replaced.end() ? it->second : record);
    };
    for (const std::string& name : ScreenNames()) add(name, ScreenRecord(name));
    for (size_t s = 0; s < std::size(kSounds); ++s)
      add(kSounds[s], testing::SoundRecord(SoundBytes(s)));
    return builder.Build();
  }

  // Runs the countdown with the library under its bare name (the current directory), or none.
  int Run(std::optional<Bytes> library, EmulatedAdapter adapter = EmulatedAdapter::kVga,
          const std::function<void(HeadlessMachine&)>& script = {}) {
    program.reset();  // it holds the machine's files
    auto files = std::make_unique<MemoryFileSystem>();
    if (library) files->Put("PADEMO2.SLB", *library);
    HeadlessMachine::Options options;
    options.files = std::move(files);
    options.adapter = adapter;
    machine = std::make_unique<HeadlessMachine>(std::move(options));
    if (script) script(*machine);
    steps.clear();
    program = std::make_unique<Pademo2Program>(*machine);
    program->SetStepObserver([this](const std::string& step) {
      steps.push_back({step, machine->clock().NowNs()});
      if (steps.size() == 1) cursorHiddenAtFirstStep = machine->display().cursorHidden();
    });
    return program->Run("C:\\BIN\\");
  }

  std::vector<std::string> StepNames() const {
    std::vector<std::string> names;
    for (const Step& step : steps) names.push_back(step.step);
    return names;
  }
  int64_t TimeOf(const std::string& step) const {
    for (const Step& s : steps) {
      if (s.step == step) return s.atNs;
    }
    ADD_FAILURE() << "no step " << step;
    return 0;
  }

  std::unique_ptr<HeadlessMachine> machine;
  std::unique_ptr<Pademo2Program> program;
  std::vector<Step> steps;
  bool cursorHiddenAtFirstStep = false;
};

std::vector<std::string> WholeCountdown() {
  std::vector<std::string> steps{"show launchpad", "say allsystemsgo", "say Tminus"};
  for (int n = 5; n >= 1; --n) {
    steps.push_back("show launchpad" + std::to_string(n));
    steps.push_back("say T" + std::to_string(n));
  }
  steps.push_back("show launchpad0");
  steps.push_back("say liftoff");
  for (int n = 1; n <= 28; ++n) steps.push_back("show Blast" + std::to_string(n));
  steps.push_back("say wrapup");
  return steps;
}

TEST_F(Pademo2ProgramTest, ScreensAndSoundsComeInOrderWithTheirWaits) {
  EXPECT_EQ(Run(Library()), 0);
  EXPECT_EQ(program->failure(), "");
  ASSERT_EQ(StepNames(), WholeCountdown());
  EXPECT_EQ(machine->levels(), LevelsOf(WholeCountdown()));  // every sound whole, in order

  // A second from one count's screen to the next, whatever its number took to say.
  for (int n = 5; n >= 1; --n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(TimeOf("show launchpad" + std::to_string(n - 1)) -
                  TimeOf("show launchpad" + std::to_string(n)),
              Pademo2Program::kCountdownStepNs);
    EXPECT_EQ(TimeOf("say T" + std::to_string(n)), TimeOf("show launchpad" + std::to_string(n)));
  }
  // T-0 has neither a number nor a wait: lift-off is said at once.
  EXPECT_EQ(TimeOf("say liftoff"), TimeOf("show launchpad0"));
  EXPECT_GT(TimeOf("show Blast1"), TimeOf("say liftoff"));
  // 0.4 s a frame up to frame 16, then 0.2 s; the wrap-up follows the last frame's wait.
  for (int n = 2; n <= 28; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(
        TimeOf("show Blast" + std::to_string(n)) - TimeOf("show Blast" + std::to_string(n - 1)),
        n <= 17 ? 400 * kMs : 200 * kMs);
  }
  EXPECT_EQ(TimeOf("say wrapup") - TimeOf("show Blast28"), 200 * kMs);

  // The cursor is hidden while it runs and shown again at the end; the last screen stays.
  EXPECT_TRUE(cursorHiddenAtFirstStep);
  EXPECT_FALSE(machine->display().cursorHidden());
  EXPECT_EQ(machine->RowText(2).substr(0, 20), "Blast28             ");
}

// Keys pressed (or an interruption) at a moment of a step, against the whole countdown.
TEST_F(Pademo2ProgramTest, EachKeyRule) {
  ASSERT_EQ(Run(Library()), 0);
  const std::vector<Step> whole = steps;
  auto at = [&](const std::string& step, int64_t afterNs) {
    for (const Step& s : whole) {
      if (s.step == step) return s.atNs + afterNs;
    }
    ADD_FAILURE() << step;
    return int64_t{0};
  };
  const std::vector<std::string> all = WholeCountdown();
  auto upTo = [&](const std::string& last) {
    std::vector<std::string> some;
    for (const std::string& step : all) {
      some.push_back(step);
      if (step == last) break;
    }
    return some;
  };
  struct Case {
    const char* what;
    int64_t atNs;
    bool interrupt;
    std::vector<std::string> steps;  // what is shown and said
    const char* screenLeft;          // the screen standing at the end
    bool allLevels;                  // every sound played whole
  };
  const Case cases[] = {
      {"a key during allsystemsgo is held, then discarded", at("say allsystemsgo", 500 * kMs),
       false, all, "Blast28", true},
      {"a key during Tminus cuts it short and the count goes on", at("say Tminus", 100 * kMs),
       false, all, "Blast28", false},
      {"a key during T5 ends it on T-5", at("say T5", 100 * kMs), false, upTo("say T5"),
       "launchpad5", false},
      {"a key during T3 ends it on T-3", at("say T3", 100 * kMs), false, upTo("say T3"),
       "launchpad3", false},
      {"a key during T1 ends it on T-1", at("say T1", 100 * kMs), false, upTo("say T1"),
       "launchpad1", false},
      {"a key in the wait after T4 is discarded when T3 starts", at("say T4", 900 * kMs), false,
       all, "Blast28", true},
      {"a key during liftoff cuts it short and the frames go on", at("say liftoff", 100 * kMs),
       false, all, "Blast28", false},
      {"a key during frame 5 ends it after that frame's wait", at("show Blast5", 100 * kMs), false,
       upTo("show Blast5"), "Blast5", true},
      {"a key during frame 20 ends it after that frame's wait", at("show Blast20", 10 * kMs), false,
       upTo("show Blast20"), "Blast20", true},
      {"a key during wrapup cuts it short", at("say wrapup", 100 * kMs), false, all, "Blast28",
       false},
      {"an interruption during T4 ends it there", at("say T4", 100 * kMs), true, upTo("say T4"),
       "launchpad4", false},
      {"an interruption during a frame's wait ends it at once", at("show Blast3", 100 * kMs), true,
       upTo("show Blast3"), "Blast3", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run(Library(), EmulatedAdapter::kVga,
                  [&](HeadlessMachine& m) {
                    if (c.interrupt) {
                      m.keys().Add(c.atNs, InputEvent::Interrupt(2));
                    } else {
                      m.PressKeyAt(c.atNs, 0x39, ' ');
                    }
                  }),
              0);
    EXPECT_EQ(StepNames(), c.steps);
    EXPECT_EQ(machine->RowText(2).substr(0, 20),
              (c.screenLeft + std::string(20, ' ')).substr(0, 20));
    if (c.allLevels) {
      EXPECT_EQ(machine->levels(), LevelsOf(c.steps));
    } else {
      EXPECT_LT(machine->levels().size(), LevelsOf(c.steps).size());
    }
    EXPECT_FALSE(machine->display().cursorHidden());
    EXPECT_FALSE(machine->keyboard().HasKey());
  }
}

TEST_F(Pademo2ProgramTest, AFrameKeyEndsItOnlyOnceTheFrameHasHadItsWait) {
  ASSERT_EQ(Run(Library()), 0);
  const int64_t frame5 = TimeOf("show Blast5");
  Run(Library(), EmulatedAdapter::kVga,
      [&](HeadlessMachine& m) { m.PressKeyAt(frame5 + 10 * kMs, 0x1C, 13); });
  EXPECT_EQ(StepNames().back(), "show Blast5");
  EXPECT_EQ(machine->clock().NowNs() - TimeOf("show Blast5"), Pademo2Program::kSlowFrameNs);
}

TEST_F(Pademo2ProgramTest, AMonochromeDisplayDrawsThroughTheMonochromeTable) {
  struct Case {
    EmulatedAdapter adapter;
    uint8_t attribute;
  };
  const Case cases[] = {
      {EmulatedAdapter::kVga, kImageAttribute},
      {EmulatedAdapter::kCga, kImageAttribute},
      {EmulatedAdapter::kMda,
       static_cast<uint8_t>(Pademo2Program::kMonochromeColours[kScreenColour - 1])},
      {EmulatedAdapter::kHercules, 71},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.adapter));
    EXPECT_EQ(Run(Library(), c.adapter), 0);
    EXPECT_EQ(machine->Attributes()[1][0], c.attribute);
    EXPECT_EQ(machine->Attributes()[1][19], c.attribute);
  }
}

TEST_F(Pademo2ProgramTest, EachFailureHasItsMessage) {
  Bytes badMark = ScreenRecord("Blast7");
  badMark[4] = 0x00;  // the record mark
  const Bytes notALibrary(40, 'x');
  struct Case {
    const char* what;
    std::optional<Bytes> library;
    const char* row1;                      // what the screen's first row says
    std::vector<std::string> saidOrShown;  // the last step reached
    const char* failure;
  };
  const Case cases[] = {
      {"no library",
       std::nullopt,
       "Screen library: PADEMO2.SLB not found - program aborted.",
       {},
       "PADEMO2.SLB not found; looked for PADEMO2.SLB, or "
       "C:\\BIN\\..\\SHARE\\VOCAMIRE\\PADEMO2.SLB"},
      {"not a library",
       notALibrary,
       "You have not opened a screen library",
       {},
       "PADEMO2.SLB: not a library (status -1)"},
      {"a screen missing",
       Library({"launchpad2"}),
       " is not found",
       {"show launchpad2"},
       "PADEMO2.SLB: screen \"launchpad2\": no entry of that name (status -3)"},
      {"a screen damaged",
       Library({}, {{"Blast7", badMark}}),
       "Data error in screen library",
       {"show Blast7"},
       "PADEMO2.SLB: screen \"Blast7\": data error in library (status -6)"},
      {"a sound missing",
       Library({"T2"}),
       "Error -3when attempting to load sound image: T2.",
       {"say T2"},
       "PADEMO2.SLB: sound \"T2\": no entry of that name (status -3)"},
      {"a sound that is a screen",
       Library({}, {{"liftoff", ScreenRecord("liftoff")}}),
       "Error -7when attempting to load sound image: liftoff.",
       {"say liftoff"},
       "PADEMO2.SLB: sound \"liftoff\": entry of the wrong kind (status -7)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run(c.library), 1);
    EXPECT_EQ(machine->RowText(1), (c.row1 + std::string(80, ' ')).substr(0, 80));
    if (c.saidOrShown.empty()) {
      EXPECT_TRUE(steps.empty());
    } else {
      ASSERT_FALSE(steps.empty());
      EXPECT_EQ(steps.back().step, c.saidOrShown.back());
    }
    EXPECT_EQ(program->failure(), c.failure);
    EXPECT_FALSE(machine->display().cursorHidden());
  }
}

TEST_F(Pademo2ProgramTest, ALibraryErrorTextStandsAtTheCursorAndLeavesTheScreen) {
  // launchpad3 missing: its text goes where the cursor is, over what the countdown showed.
  ASSERT_EQ(Run(Library({"launchpad3"})), 1);
  EXPECT_EQ(machine->RowText(1).substr(0, 14), " is not found ");
  EXPECT_EQ(machine->RowText(2).substr(0, 20), "launchpad4          ");
  EXPECT_EQ(machine->display().cursor(0).row, 1);  // after the line end
  EXPECT_EQ(machine->display().cursor(0).column, 0);
}

TEST_F(Pademo2ProgramTest, TheLibraryTextsOfEachStatus) {
  const std::pair<Status, const char*> cases[] = {
      {-1, "You have not opened a screen library"},
      {-2, "Screen library index corrupted"},
      {-3, " is not found"},
      {-4, "Unexpected end of screen library"},
      {-5, ""},
      {-6, "Data error in screen library"},
      {-7, ""},
      {258, ""},
  };
  for (const auto& [status, text] : cases) EXPECT_EQ(LibraryErrorText(status), text) << status;
}

TEST_F(Pademo2ProgramTest, AnInstalledCopyFindsItsLibraryInTheShareFolder) {
  auto files = std::make_unique<MemoryFileSystem>();
  files->Put("C:\\BIN\\..\\SHARE\\VOCAMIRE\\PADEMO2.SLB", Library());
  HeadlessMachine::Options options;
  options.files = std::move(files);
  HeadlessMachine local(std::move(options));
  Pademo2Program countdown(local);
  EXPECT_EQ(countdown.Run("C:\\BIN\\"), 0);
  EXPECT_EQ(local.levels(), LevelsOf(WholeCountdown()));
}

}  // namespace
}  // namespace vocamire::pademo2
