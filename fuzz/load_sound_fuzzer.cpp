// Arbitrary files through LoadSound: whatever the file holds, the sound area of the given size
// is never overrun (the areas are exactly sized, so the address sanitizer sees any overrun)
// and a failure leaves the length alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "../tests/fakes/memory_file_system.h"
#include "library/codec.h"
#include "library/library_walk.h"
#include "library/sound_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vocamire;
  if (size < 2) return 0;
  // The first two bytes size the areas; the rest is the file.
  const size_t workBytes = data[0] == 0 ? kWorkAreaBytes : data[0] * 64u;
  const size_t soundBytes = data[1] == 0 ? 65536 : data[1] * 64u;
  std::span<const uint8_t> file(data + 2, size - 2);

  testing::MemoryFileSystem files;
  files.Put("C:\\FUZZ.SLB", file);
  SoundLibrary library(files);
  Status status = 0;
  library.OpenLibrary("C:\\FUZZ.SLB", status);
  if (status != kStatusOk) return 0;
  LibraryWalk walk = WalkLibrary(file);
  std::vector<std::string> names = {"S"};
  for (size_t i = 0; i < walk.entries.size() && i < 16; ++i) names.push_back(walk.entries[i].name);
  std::vector<uint8_t> workArea(workBytes);
  std::vector<uint8_t> soundArea(soundBytes);
  for (const std::string& name : names) {
    uint16_t length = 0xBEEF;
    library.LoadSound(name, workArea, soundArea, length, status);
    if (status != kStatusOk && length != 0xBEEF) std::abort();
    if (status == kStatusOk && length > soundArea.size()) std::abort();
  }
  return 0;
}
