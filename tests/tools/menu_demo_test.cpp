// vocamire menu-demo run in process on the headless machine, keys and clicks scripted.
#include <gtest/gtest.h>

#include <string>

#include "platform/headless_machine.h"
#include "tools/tool_runner.h"

namespace vocamire {
namespace {

constexpr int64_t kMs = 1'000'000;

TEST(MenuDemoTest, ChoosesWithKeysAndTheMouseAndLeavesThroughTheQuestion) {
  HeadlessMachine machine;
  machine.keys().Add(60'000 * kMs, InputEvent::Interrupt(15));  // a test gone wrong ends here
  machine.CaptureScreenAt(100 * kMs);                           // the bar over the main screen
  machine.PressKeyAt(200 * kMs, 0x1C, 13);                      // Enter: File, Load
  machine.CaptureScreenAt(300 * kMs);                           // its message box
  machine.PressKeyAt(400 * kMs, 0x39, ' ');                     // closes the box
  machine.ClickMouseAt(600 * kMs, 4, 44);                       // " Edit " opens...
  machine.ClickMouseAt(900 * kMs, 7, 46);                       // ...and Automatic is chosen
  machine.CaptureScreenAt(1200 * kMs);
  machine.PressKeyAt(1300 * kMs, 0x39, ' ');
  machine.PressKeyAt(1500 * kMs, 0x4B, 0);    // Left, to Record, its box open
  machine.PressKeyAt(1550 * kMs, 0x01, 27);   // Esc closes it: the titles' letters again
  machine.PressKeyAt(1600 * kMs, 0x21, 'f');  // F opens File
  machine.PressKeyAt(1700 * kMs, 0x2D, 'x');  // X: eXit
  machine.CaptureScreenAt(1800 * kMs);        // the question
  machine.PressKeyAt(1900 * kMs, 0x15, 'y');
  testing::ToolResult result = testing::RunTool({"menu-demo", "--audio=none"}, &machine);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto& seen = machine.captures();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_NE(seen[0].find("File   Library    Playback    Record    Edit    Configure"),
            std::string::npos)
      << seen[0];
  EXPECT_NE(seen[1].find("You chose File, Load."), std::string::npos) << seen[1];
  EXPECT_NE(seen[2].find("You chose Edit, Automatic."), std::string::npos) << seen[2];
  EXPECT_NE(seen[3].find("Leave the menu demo?"), std::string::npos) << seen[3];
  EXPECT_NE(seen[3].find("Please answer <Y>es or <N>o"), std::string::npos);
}

}  // namespace
}  // namespace vocamire
