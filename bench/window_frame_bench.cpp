// A full-screen text change in the window, from the write of all 2000 cells to the presented
// frame: the picture drawn with the PC's glyphs, streamed into the texture, scaled to the
// window and presented. On SDL's offscreen driver (software rendering) unless a display is
// there; either way it must stay far below one 60 Hz frame (16.7 ms).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "platform/devices/bitmap_font.h"
#include "platform/devices/screen_raster.h"
#include "platform/sdl/pc_fonts.h"
#include "platform/sdl/window_machine.h"

namespace vocamire {
namespace {

const FontSet* Fonts() {
  static FontSet fonts;
  static std::string error;
  static const bool loaded = LoadPcFonts({"/usr/share/fonts/pc"}, fonts, error);
  return loaded ? &fonts : nullptr;
}

// Every cell changes: alternately two different full screens.
void FillScreen(Display& display, int turn) {
  auto page = display.page(0);
  for (size_t cell = 0; cell < Display::kScreenBytes / 2; ++cell) {
    page[2 * cell] = static_cast<uint8_t>('A' + (cell + turn) % 26);
    page[2 * cell + 1] = static_cast<uint8_t>(turn % 2 ? 0x1E : 0x70);
  }
}

void BM_WindowFullScreenChange(benchmark::State& state) {
  if (Fonts() == nullptr) {
    state.SkipWithError("no PC fonts (install fonts-pc)");
    return;
  }
  const bool display = getenv("DISPLAY") != nullptr || getenv("WAYLAND_DISPLAY") != nullptr;
  if (!display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  AudioOptions audio;
  audio.backend = AudioOptions::Backend::kNone;
  WindowMachine::Options options;
  options.fonts = Fonts();
  options.hidden = !display;
  std::string error;
  std::unique_ptr<WindowMachine> machine = WindowMachine::Create(audio, options, nullptr, error);
  if (!machine) {
    state.SkipWithError(error.c_str());
    return;
  }
  machine->display().SetCursorShape(0x2000);
  int turn = 0;
  for (auto _ : state) {
    FillScreen(machine->display(), ++turn);
    benchmark::DoNotOptimize(machine->Present());
  }
  state.SetLabel(display ? "on the display" : "offscreen, software");
}
BENCHMARK(BM_WindowFullScreenChange)->Unit(benchmark::kMillisecond);

// The picture alone: the 720 x 400 VGA page drawn with the glyphs.
void BM_RasterizeFullTextScreen(benchmark::State& state) {
  if (Fonts() == nullptr) {
    state.SkipWithError("no PC fonts (install fonts-pc)");
    return;
  }
  Display display(EmulatedAdapter::kVga);
  RasterFrame frame;
  int turn = 0;
  for (auto _ : state) {
    FillScreen(display, ++turn);
    RasterizeDisplay(display, nullptr, Fonts(), {}, frame);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
}
BENCHMARK(BM_RasterizeFullTextScreen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vocamire

BENCHMARK_MAIN();
