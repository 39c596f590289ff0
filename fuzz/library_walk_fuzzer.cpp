// Arbitrary bytes as a library file: the whole-file walk and check, and the open-library
// layer's lookup of every name the walk finds and of names that are not there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "../tests/fakes/memory_file_system.h"
#include "library/library_check.h"
#include "library/library_walk.h"
#include "library/sound_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vocamire;
  std::span<const uint8_t> file(data, size);
  LibraryWalk walk = WalkLibrary(file);
  CheckLibrary(file);

  testing::MemoryFileSystem files;
  files.Put("C:\\FUZZ.SLB", file);
  SoundLibrary library(files);
  Status status = 0;
  library.OpenLibrary("C:\\FUZZ.SLB", status);
  if (status != kStatusOk) {
    if (walk.isLibrary) std::abort();  // the layer and the walk disagree on the header
    return 0;
  }
  std::vector<std::string> names = {"A", "HELLO", std::string(40, 'Z')};
  for (size_t i = 0; i < walk.entries.size() && i < 64; ++i) names.push_back(walk.entries[i].name);
  for (const std::string& name : names) {
    library.FindEntry(name, status);
    if (status == kStatusOk && library.LastEntry().recordOffset >= size) std::abort();
    uint16_t expandedSize = 0;
    uint16_t storedSize = 0;
    library.SoundEntryInfo(name, expandedSize, storedSize, status);
  }
  library.CloseLibrary(status);
  if (files.openHandles() != 0) std::abort();
  return 0;
}
