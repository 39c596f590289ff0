// What showing the text screen in a terminal costs: the bytes written for a one-cell change
// (the target is at most 32) and for a change of the whole screen, and the time to present a
// whole-screen change (rendered, then written to /dev/null), in 24-bit and in 16 colours.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <string>

#include "platform/host/terminal_frame.h"

namespace vocamire {
namespace {

TerminalCapabilities Capabilities(int64_t trueColour) {
  TerminalCapabilities capabilities;
  capabilities.trueColour = trueColour != 0;
  return capabilities;
}

// A screen as programs draw it: a blue background, framed text in a few attributes.
TerminalFrame Typical() {
  TerminalFrame frame;
  for (size_t i = 0; i < frame.cells.size(); i += 2) {
    const size_t cell = i / 2;
    frame.cells[i] = static_cast<uint8_t>(cell % 7 == 0 ? ' ' : 'a' + cell % 26);
    frame.cells[i + 1] = (cell / 80) % 5 == 0 ? 0x1E : 0x1F;
  }
  return frame;
}

// Every cell a different character and attribute from the other frame's.
TerminalFrame Scrambled(uint32_t seed) {
  std::mt19937 random(seed);
  TerminalFrame frame;
  for (size_t i = 0; i < frame.cells.size(); i += 2) {
    frame.cells[i] = static_cast<uint8_t>(random());
    frame.cells[i + 1] = static_cast<uint8_t>(random());
  }
  return frame;
}

void BM_OneCellChange(benchmark::State& state) {
  TerminalFrameWriter writer(Capabilities(state.range(0)), {});
  TerminalFrame frame = Typical();
  std::string out;
  writer.Render(frame, out);
  size_t bytes = 0;
  int64_t changes = 0;
  for (auto _ : state) {
    frame.cells[2 * (12 * 80 + 40)] ^= 1;  // a countdown digit, say
    out.clear();
    writer.Render(frame, out);
    bytes += out.size();
    ++changes;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(changes);
}
BENCHMARK(BM_OneCellChange)->ArgName("truecolour")->Arg(1)->Arg(0);

void BM_FullScreenChange(benchmark::State& state) {
  TerminalFrameWriter writer(Capabilities(state.range(0)), {});
  const TerminalFrame frames[2] = {Scrambled(1), Scrambled(2)};
  std::string out;
  writer.Render(frames[0], out);
  const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  size_t bytes = 0;
  int64_t changes = 0;
  for (auto _ : state) {
    out.clear();
    writer.Render(frames[++changes % 2], out);
    bytes += out.size();
    if (write(devNull, out.data(), out.size()) < 0) state.SkipWithError("write failed");
  }
  close(devNull);
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(changes);
}
BENCHMARK(BM_FullScreenChange)->ArgName("truecolour")->Arg(1)->Arg(0);

}  // namespace
}  // namespace vocamire

BENCHMARK_MAIN();
