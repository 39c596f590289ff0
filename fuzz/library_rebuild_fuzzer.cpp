// Arbitrary bytes as the old library of a rewrite: a save under a name it holds or a new one,
// or a removal. A rebuilt library is whole in its structure, a saved image loads back as it
// was, and rebuilding it again with the same save changes nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "../tests/fakes/memory_file_system.h"
#include "library/codec.h"
#include "library/library_format.h"
#include "library/library_rewrite.h"
#include "library/library_walk.h"
#include "library/sound_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vocamire;
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  std::span<const uint8_t> old(data + 1, size - 1);

  std::string target = "NEW ENTRY";
  LibraryWalk walk = WalkLibrary(old);
  if (!walk.entries.empty() && (choice & 1) != 0) {
    target = walk.entries[(choice >> 2) % walk.entries.size()].name;
  }
  std::vector<uint8_t> sound(200 + choice);
  for (size_t i = 0; i < sound.size(); ++i) sound[i] = static_cast<uint8_t>(i / 7 * 13);
  std::vector<uint8_t> workArea(kWorkAreaBytes);
  uint16_t storedSize = 0;
  Status status = kStatusOk;
  Compress(sound, workArea, storedSize, status);
  if (status != kStatusOk) std::abort();
  const bool removing = (choice & 2) != 0;
  const std::span<const uint8_t> image =
      removing ? std::span<const uint8_t>()
               : std::span(workArea).first(kSoundHeadBytes + storedSize);

  const LibraryChange change{target, image};
  RebuiltLibrary rebuilt = RebuildLibrary(old, change, {});
  if (rebuilt.result.outcome != LibrarySaveOutcome::kRewritten) {
    if (!rebuilt.bytes.empty()) std::abort();
    return 0;
  }
  LibraryWalk after = WalkLibrary(rebuilt.bytes);
  if (!after.isLibrary || !after.faults.empty()) std::abort();
  if (removing || !ValidNameLength(target)) return 0;

  testing::MemoryFileSystem files;
  files.Put("C:\\FUZZ.SLB", rebuilt.bytes);
  SoundLibrary library(files);
  library.OpenLibraryReadOnly("C:\\FUZZ.SLB", status);
  std::vector<uint8_t> loadArea(kWorkAreaBytes);
  std::vector<uint8_t> loaded(65536);
  uint16_t length = 0;
  if (status == kStatusOk) library.LoadSound(target, loadArea, loaded, length, status);
  if (status != kStatusOk || length != sound.size() ||
      !std::equal(sound.begin(), sound.end(), loaded.begin())) {
    std::abort();
  }
  if (RebuildLibrary(rebuilt.bytes, change, {}).bytes != rebuilt.bytes) std::abort();
  return 0;
}
