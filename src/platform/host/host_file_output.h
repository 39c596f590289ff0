#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vocamire {

// Writes bytes as the whole new content of the host file at path the safe way every output is
// written (host_replacement.h): a temporary beside it, written through to the disk and renamed
// over it, so that a reader never sees half a file. Returns 0 or an errno value.
int ReplaceHostFile(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace vocamire
