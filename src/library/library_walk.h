#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "library/library_format.h"

namespace vocamire {

// A problem found in a library file, at the file offset where it lies.
struct LibraryFault {
  uint32_t offset = 0;
  std::string what;
};

// A whole library file read the way every reader reads it: header, then the index entry by
// entry to the end of the file, then each entry's record head (and a sound's 5-byte head).
struct LibraryWalk {
  bool isLibrary = false;
  uint32_t indexOffset = 0;
  // In index order, as far as the index could be read. recordLength, kind and the sound head
  // are filled where the record could be reached.
  std::vector<LibraryEntry> entries;
  std::vector<uint32_t> indexEntryOffsets;  // where each entry's index entry starts
  std::vector<LibraryFault> faults;         // empty for a library whose structure is whole
};

// Never reads outside file.
LibraryWalk WalkLibrary(std::span<const uint8_t> file);

}  // namespace vocamire
