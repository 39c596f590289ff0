// Screen payloads as a library may hold them, drawn by the screen layer with settings from the
// first byte into the display or a small off-screen area: nothing is written outside either.
// A payload that is a whole image goes into a source and back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "library/screen_image.h"
#include "library/screen_layer.h"
#include "library/screen_source.h"
#include "platform/devices/display.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vocamire;
  if (size < 3) return 0;
  const uint8_t settings = data[0];
  const int row = data[1] % 30;
  const int column = data[2] % 90;
  const std::span<const uint8_t> payload(data + 3, size - 3);

  Display display;
  ScreenLayer layer(display);
  if (settings & 0x01) layer.MonoMappingOn();
  if (settings & 0x02) layer.ShadowOn(settings & 0x04 ? 0 : 0xB1, 0x08);
  if (settings & 0x08) layer.BiosOutputOn();
  if (settings & 0x10) layer.UseGlobalColours();
  // An off-screen area with guard bytes on both sides that must stay as they are.
  constexpr size_t kGuard = 64;
  std::vector<uint8_t> area(kGuard * 2 + (settings >> 5) * 300, 0xA5);
  if (settings & 0x20) {
    layer.SetDrawTarget(std::span(area).subspan(kGuard, area.size() - 2 * kGuard));
  }
  const std::vector<uint8_t> pagesAfterFirst(display.memory().begin() + Display::kPageBytes,
                                             display.memory().end());
  layer.DrawScreenImage(payload, row, column);
  for (size_t i = 0; i < kGuard; ++i) {
    if (area[i] != 0xA5 || area[area.size() - 1 - i] != 0xA5) std::abort();
  }
  if (!std::equal(pagesAfterFirst.begin(), pagesAfterFirst.end(),
                  display.memory().begin() + Display::kPageBytes)) {
    std::abort();
  }

  ScreenSource source;
  if (ScreenSourceFromPayload("FUZZ", payload, source) != 0) return 0;
  if (ScreenSourcePayload(source) != std::vector<uint8_t>(payload.begin(), payload.end())) {
    std::abort();
  }
  ScreenSource read;
  SourceError error;
  if (!ReadScreenSource(WriteScreenSource(source), read, error) || !(read == source)) std::abort();
  return 0;
}
