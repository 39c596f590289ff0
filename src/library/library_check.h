#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "library/library_walk.h"

namespace vocamire {

// Every problem of a library file: its structure (as WalkLibrary finds it), the writers'
// layout (records back to back from offset 22, the index right after the last record, at most
// 500 entries, upper-case names of 1 to 40 bytes), and every entry's content: a sound's stream
// must lie inside its record and the file, fit the 65534-byte load area and expand completely
// to its stated size; a screen's payload must fit the 8000-byte buffer and its two blocks must
// expand completely to width x height cells that fit the 2452-cell buffer. Empty for a whole
// library.
std::vector<LibraryFault> CheckLibrary(std::span<const uint8_t> file);

}  // namespace vocamire
