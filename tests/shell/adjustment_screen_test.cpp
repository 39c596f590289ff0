// Configure, Adjust Hardware end to end on the headless machine: the indicator and the tone
// follow the configured port's line as it changes, other keys and Esc with the left button held
// keep the screen, and leaving puts the speaker back and stops the source's sample tick.
#include "shell/adjustment_screen.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/devices/pc_timer.h"
#include "platform/digitizer.h"
#include "platform/headless_machine.h"
#include "shell/workbench_fixture.h"
#include "sound/tones.h"
#include "ui/key_codes.h"

namespace vocamire {
namespace {

using namespace key_codes;

// A digitizer whose line is high only from fromNs to toNs of the machine's clock.
class WindowLinePort final : public DigitizerPort {
 public:
  WindowLinePort(Clock& clock, int64_t fromNs, int64_t toNs, int& stops)
      : clock_(clock), fromNs_(fromNs), toNs_(toNs), stops_(stops) {}
  int PowerOn() override { return 0; }
  void PowerOff() override {}
  bool ReadLevel() override {
    const int64_t now = clock_.NowNs();
    return now >= fromNs_ && now < toNs_;
  }
  int SampleTicks(std::span<uint8_t>) override { return 0; }
  void StopSampleTick() override { ++stops_; }

 private:
  Clock& clock_;
  int64_t fromNs_, toNs_;
  int& stops_;
};

class AdjustmentScreenTest : public testing::WorkbenchFixture {
 protected:
  static constexpr int kRow = 19, kColumn = 35;  // the indicator's first square, 1-based

  // Opens Configure, Adjust Hardware (the sixth item) after the title.
  void OpenAdjustment() {
    PastTheTitle();
    OpenMenu(0x2E, 'c');
    for (int i = 0; i < 5; ++i) Key(kDown);
    Key(kEnter, 13);
  }
  // The indicator's four attributes and the adjustment ticks played so far, looked at during
  // the run at an instant. (The speaker's own count of time stands still while it is silent,
  // so its tones are counted as they come rather than placed by their counts.)
  void LookAt(int64_t atNs) {
    Machine().keys().AddAction(atNs, [this] {
      const HeadlessMachine::AttributeGrid grid = machine->Attributes();
      std::string cells;
      for (int c = 0; c < 4; ++c) cells += static_cast<char>(grid[kRow - 1][kColumn - 1 + c]);
      looks.push_back(cells);
      ticks.push_back(static_cast<int>(
          std::count_if(machine->tones().begin(), machine->tones().end(),
                        [](const auto& tone) { return tone.divisor == tones::kConfirmDivisor; })));
    });
  }

  std::vector<std::string> looks;
  std::vector<int> ticks;
  int stops = 0;
};

TEST_F(AdjustmentScreenTest, TheIndicatorAndTheToneFollowTheLine) {
  OpenAdjustment();  // open from 2.8 s
  const int64_t high = 3'400 * kMs, low = 3'700 * kMs;
  Machine().digitizer().Bind(1,
                             std::make_unique<WindowLinePort>(machine->clock(), high, low, stops));
  for (const int64_t ms : {3'000, 3'300, 3'600, 3'800, 4'000}) LookAt(ms * kMs);
  at = 4'100 * kMs;
  Key(kEsc, 27);
  const size_t menuShot = shots;
  FileExit();
  EXPECT_EQ(Run(), 0) << printed;

  const std::string dark(4, '\x07'), lit(4, '\x0F');
  EXPECT_EQ(looks, (std::vector<std::string>{dark, dark, lit, dark, dark}));
  ASSERT_EQ(ticks.size(), 5u);
  EXPECT_EQ(ticks[1], ticks[0]);       // silent while the line is low
  EXPECT_GT(ticks[2] - ticks[1], 20);  // a 5 ms tick after the other while it is high
  EXPECT_EQ(ticks[4], ticks[3]);       // and silent again
  EXPECT_TRUE(Row(machine->captures().at(menuShot - 1), 4).starts_with("  File   Library"));
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(machine->speaker().ReadPort() & 0x03, 0);  // the speaker off again
}

TEST_F(AdjustmentScreenTest, OnlyEscWithoutTheLeftButtonOrTheRightButtonLeaves) {
  struct Case {
    const char* name;
    bool right;  // leave with the right button, else with Esc
  };
  for (const Case c : {Case{"Esc", false}, Case{"the right button", true}}) {
    SCOPED_TRACE(c.name);
    Restart();
    OpenAdjustment();
    Key(0x1E, 'a');  // taken, and nothing more
    at += 200 * kMs;
    Machine().PressMouseAt(at, 10, 10);
    Key(kEsc, 27);  // with the left button held: stays
    at += 200 * kMs;
    Machine().ReleaseMouseAt(at, 10, 10);
    CaptureAt(at + 100 * kMs);
    const size_t stayedShot = shots - 1;
    if (c.right) {
      at += 200 * kMs;
      Machine().ClickMouseAt(at, 10, 10, kMouseRight);
      CaptureAt(at + 300 * kMs);
      at += 300 * kMs;
    } else {
      Key(kEsc, 27);
    }
    const size_t leftShot = shots - 1;
    FileExit();
    EXPECT_EQ(Run(), 0) << printed;
    EXPECT_NE(machine->captures().at(stayedShot).find("Hardware Adjustment"), std::string::npos)
        << machine->captures().at(stayedShot);
    EXPECT_EQ(machine->captures().at(leftShot).find("Hardware Adjustment"), std::string::npos)
        << machine->captures().at(leftShot);
  }
}

// On a port whose source cannot be opened the screen says why, over its dark indicator, which
// would otherwise pass for a silent digitizer.
TEST_F(AdjustmentScreenTest, OnAPortThatCannotBeOpenedTheScreenSaysWhy) {
  SerialDevice(1).FailOpen(ENOENT);
  at = 1'000 * kMs;
  Key(kEnter, 13);  // past the title; the start-up told it on the last row
  OpenAdjustment();
  const size_t told = shots - 1;
  Key(kEnter, 13);
  const size_t after = shots - 1;
  Key(kEsc, 27);
  FileExit();
  EXPECT_EQ(Run(), 0) << printed;
  const std::string& shot = machine->captures().at(told);
  EXPECT_NE(shot.find("Port 1 cannot be opened: /dev/ttyS0: no such device"), std::string::npos)
      << shot;
  EXPECT_NE(shot.find("Hardware Adjustment"), std::string::npos) << shot;
  EXPECT_NE(machine->captures().at(after).find("The digitizer's line"), std::string::npos)
      << machine->captures().at(after);
}

// A device that could not be opened at the start but is there by the time the screen opens
// (plugged in since) is opened then: its supply lines raised, its line shown, nothing said.
TEST_F(AdjustmentScreenTest, ASourceThatHasComeSinceIsOpenedThen) {
  testing::FakeSerialDevice& device = SerialDevice(1);
  device.FailOpen(ENOENT);
  at = 1'000 * kMs;
  Key(kEnter, 13);  // past the title; the start-up told of the port on the last row
  const size_t opened = shots;
  Then([&device] {
    device.FailOpen(0);
    device.SetCts(true);
  });
  OpenAdjustment();
  LookAt(at + 300 * kMs);
  at += 400 * kMs;
  Key(kEsc, 27);
  FileExit();
  EXPECT_EQ(Run(), 0) << printed;
  EXPECT_EQ(Machine().notices(),
            std::vector<std::string>{"Port 1 cannot be opened: /dev/ttyS0: no such device"});
  EXPECT_FALSE(Shown("Port 1 cannot be opened", opened));
  EXPECT_EQ(looks, std::vector<std::string>{std::string(4, '\x0F')});
  using Change = testing::FakeSerialDevice::Change;
  const std::vector<Change> changes = device.changes();
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.front(), (Change{Change::Kind::kRaise, TIOCM_DTR | TIOCM_RTS}));
  EXPECT_EQ(changes.back().kind, Change::Kind::kSet);  // put back at the end
  EXPECT_EQ(device.lines() & (TIOCM_DTR | TIOCM_RTS), 0);
}

}  // namespace
}  // namespace vocamire
