// The workbench run end to end on the headless machine: scripted keys and clicks in, the
// screens and sounds it shows out.
#include "shell/workbench.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless_machine.h"

namespace vocamire {
namespace {

constexpr int64_t kMs = 1'000'000;

struct WorkbenchRun {
  int exitCode = -1;
  std::string printed;
};

WorkbenchRun RunWorkbench(HeadlessMachine& machine, std::string_view tail) {
  machine.keys().Add(600'000 * kMs, InputEvent::Interrupt(15));  // a test gone wrong ends here
  WorkbenchRun run;
  Workbench workbench(machine, [&](std::string_view text) { run.printed += text; });
  run.exitCode = workbench.Run(tail);
  return run;
}

TEST(WorkbenchTest, StartsOnTheTitleAndEndsThroughFileExit) {
  HeadlessMachine machine;
  machine.CaptureScreenAt(100 * kMs);
  machine.PressKeyAt(5'000 * kMs, 0x39, ' ');  // the title waits for a key
  machine.CaptureScreenAt(5'100 * kMs);
  machine.PressKeyAt(5'200 * kMs, 0x2D, 'x');  // File is open on Load: X is eXit
  const WorkbenchRun run = RunWorkbench(machine, "");
  EXPECT_EQ(run.exitCode, 0) << run.printed;
  ASSERT_EQ(machine.captures().size(), 2u);
  EXPECT_NE(machine.captures()[0].find("Version 1.10"), std::string::npos) << machine.captures()[0];
  EXPECT_NE(machine.captures()[1].find("File   Library    Playback    Record    Edit    Configure"),
            std::string::npos)
      << machine.captures()[1];
}

}  // namespace
}  // namespace vocamire
