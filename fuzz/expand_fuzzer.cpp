// Both expanders on arbitrary streams and destination sizes: never a byte past the
// destination, and the count they report is what they wrote.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "library/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vocamire;
  if (size < 4) return 0;
  const size_t destinationBytes = static_cast<size_t>(data[0] | data[1] << 8);
  const uint8_t method = data[2];
  std::span<const uint8_t> rest(data + 3, size - 3);

  std::vector<uint8_t> destination(destinationBytes);
  SoundHead head{method, static_cast<uint16_t>(rest.size() > 65535 ? 65535 : rest.size()), 0};
  ExpandResult result = ExpandSound(head, rest, destination);
  if (result.produced > destination.size()) std::abort();
  if (result.end == ExpandEnd::kDestinationFull && result.produced != destination.size()) {
    std::abort();
  }

  // The same bytes as a screen's blocks, one after the other, into a cell buffer.
  std::vector<uint8_t> cells(destinationBytes % 4905);
  std::span<const uint8_t> blocks = rest;
  size_t produced = 0;
  for (size_t start = 0; start < 2; ++start) {
    size_t before = blocks.size();
    ExpandScreenBlock(blocks, cells, start, produced);
    if (blocks.size() > before) std::abort();
  }
  if (produced > cells.size()) std::abort();
  return 0;
}
