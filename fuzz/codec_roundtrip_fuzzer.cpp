// Compress then expand gives the source back, with the stated sizes, whatever the source.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "library/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vocamire;
  if (size == 0 || size > kMaxSourceBytes) return 0;
  std::span<const uint8_t> source(data, size);
  std::vector<uint8_t> workArea(kWorkAreaBytes);
  uint16_t storedSize = 0;
  Status status = 0;
  Compress(source, workArea, storedSize, status);
  if (status != kStatusOk) {
    // Only a source that does not fit even as it is may be refused.
    if (size + kSoundHeadBytes <= kWorkAreaBytes) std::abort();
    return 0;
  }
  SoundHead head = ParseSoundHead(std::span(workArea).first<kSoundHeadBytes>());
  if (head.storedSize != storedSize || head.expandedSize != size) std::abort();
  std::vector<uint8_t> expanded(size);
  ExpandResult result =
      ExpandSound(head, std::span(workArea).subspan(kSoundHeadBytes, storedSize), expanded);
  if (result.end != ExpandEnd::kComplete || result.produced != size) std::abort();
  if (std::memcmp(expanded.data(), data, size) != 0) std::abort();
  return 0;
}
