// A menu move from key to presented frame, in process: a Right arrow taken by the menu engine
// (the box closed, the next title's opened and drawn) and the change rendered as a terminal
// would be sent it. It must stay far below one 60 Hz frame (16.7 ms).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/headless_machine.h"
#include "platform/host/terminal_frame.h"
#include "shell/menu_definition.h"
#include "ui/input.h"
#include "ui/key_codes.h"
#include "ui/pull_down_menu.h"
#include "ui/text_screen.h"

namespace vocamire {
namespace {

void BM_MenuMoveToPresentedFrame(benchmark::State& state) {
  HeadlessMachine machine;
  TextScreen screen(machine);
  Input input(machine);
  MenuTable table;
  ReadMenuTable(kWorkbenchMenuDefinition, table);
  const MenuColours colours =
      ChooseColourScheme(adapter_flags::kColourDisplay | adapter_flags::kVgaColour, false)
          .menuColours;
  std::vector<uint8_t> save(Display::kScreenBytes);
  TerminalCapabilities capabilities;
  capabilities.trueColour = true;
  TerminalFrameWriter writer(capabilities, {});
  std::string out;
  writer.Render(TerminalFrame::Of(machine.display()), out);
  int menu = 1;
  int item = 1;
  std::string keyOut;
  size_t bytes = 0;
  int64_t moves = 0;
  for (auto _ : state) {
    // The move, and Enter to hand the choice back: one call of the engine per iteration.
    const int64_t now = machine.clock().NowNs();
    machine.PressKeyAt(now, key_codes::kRight, 0);
    machine.PressKeyAt(now, key_codes::kEnter, 13);
    RunMenu(machine, screen, input, save, 4, 0, menu, item, keyOut, MenuAction::kKeepOnScreen,
            table, nullptr, colours);
    out.clear();
    writer.Render(TerminalFrame::Of(machine.display()), out);
    bytes += out.size();
    ++moves;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(moves);
}
BENCHMARK(BM_MenuMoveToPresentedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vocamire

BENCHMARK_MAIN();
