// The sound editor's drawing work against one 60 Hz frame (16.7 ms), so that scrolling and
// real-time playback never wait for it: the graph of a whole 65534-byte image (every page, as
// the automatic editor's analysis computes it) at each zoom, and the manual editor's full
// redraw of one window, from its screen images to the frame a terminal is sent, at each zoom.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "editor/graph.h"
#include "editor/graph_view.h"
#include "library/screen_image.h"
#include "library/screen_layer.h"
#include "platform/headless_machine.h"
#include "platform/host/terminal_frame.h"
#include "sound/playback.h"
#include "ui/input.h"
#include "ui/text_screen.h"

namespace vocamire {
namespace {

// A full image of speech-like samples: bursts of fast changes between stretches of silence,
// so that bars of every height and silent columns both occur.
std::vector<uint8_t> SpeechLikeImage() {
  std::vector<uint8_t> image(65534, 0);
  uint32_t seed = 12345;
  for (size_t i = 0; i < image.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    const bool burst = (i / 1500) % 3 != 2;
    image[i] = burst ? static_cast<uint8_t>(seed >> 16) : 0;
  }
  return image;
}

std::vector<uint8_t> ScreenOf(int height) {
  ScreenImage image;
  image.width = 80;
  image.height = static_cast<uint8_t>(height);
  image.characters.assign(image.cells(), ' ');
  image.attributes.assign(image.cells(), 0x31);
  std::vector<uint8_t> payload;
  EncodeScreenImage(image, payload);
  return payload;
}

void BM_GraphOfAWholeImage(benchmark::State& state) {
  const int zoom = static_cast<int>(state.range(0));
  std::vector<uint8_t> image = SpeechLikeImage();
  std::vector<GraphColumn> columns(78);
  const int wpc = kTextGeometry.WordsPerColumn(zoom);
  const auto words = static_cast<uint16_t>(image.size() / 2);
  for (auto _ : state) {
    int32_t first = 0;
    uint16_t glitches = 0;
    for (;;) {
      const int32_t last =
          ComputeGraph(image, words, first, kTextGeometry, wpc, false, columns, glitches);
      benchmark::DoNotOptimize(columns.data());
      if (last + 1 >= words) break;
      first = last + 1;
    }
  }
  state.counters["words"] = words;
}
BENCHMARK(BM_GraphOfAWholeImage)->DenseRange(1, 8)->Unit(benchmark::kMicrosecond);

// What a full redraw of the manual editor does, silently (the sound is the playback engine's
// time, not the drawing's), then the frame rendered as a terminal would be sent it.
void BM_FullRedrawToTerminalFrame(benchmark::State& state) {
  const int zoom = static_cast<int>(state.range(0));
  HeadlessMachine machine;
  TextScreen screen(machine);
  Input input(machine);
  ScreenLayer layer(machine.display());
  Playback playback(machine);
  TextGraphSurface surface(screen, 0x31, 0x13);
  const std::vector<uint8_t> whole = ScreenOf(25);
  const std::vector<uint8_t> buttons = ScreenOf(6);
  std::vector<uint8_t> image = SpeechLikeImage();
  std::vector<GraphColumn> columns(78);
  const int wpc = kTextGeometry.WordsPerColumn(zoom);
  const auto words = static_cast<uint16_t>(image.size() / 2);
  TerminalCapabilities capabilities;
  capabilities.trueColour = true;
  TerminalFrameWriter writer(capabilities, {});
  std::string out;
  writer.Render(TerminalFrame::Of(machine.display()), out);
  int32_t first = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    layer.DrawScreenImage(whole, 1, 1);
    screen.PrintAt(kGeneratingLine, 0, 18, 1, 0x4F);
    layer.DrawScreenImage(buttons, 20, 1);
    layer.DrawScreenImage(buttons, 20, 1);
    uint16_t glitches = 0;
    const int32_t last =
        ComputeGraph(image, words, first, kTextGeometry, wpc, false, columns, glitches);
    ShowNumbers(screen, input, 0x31, 2 * static_cast<uint32_t>(first),
                2 * static_cast<uint32_t>(last) + 1, words * 2u, zoom, false);
    DrawScrollBar(screen, 0x71, true);
    DrawThumb(screen, 0x71, first, words);
    GraphPlayback mode{true, true, false};
    DrawGraph(surface, columns, image, mode, playback, input);
    out.clear();
    writer.Render(TerminalFrame::Of(machine.display()), out);
    bytes += out.size();
    first = last + 1 < words ? last + 1 : 0;  // page on, as Right does
  }
  state.counters["bytes"] =
      static_cast<double>(bytes) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_FullRedrawToTerminalFrame)->DenseRange(1, 8)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vocamire

BENCHMARK_MAIN();
