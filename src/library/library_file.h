#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_file_system.h"
#include "sound/status.h"

namespace vocamire {

// Whole-file reads and writes of libraries for the library tool. Paths are DOS paths.

// Reads the whole file, opened for reading only. Status 0 or 256 + the DOS error; bytes
// unchanged on failure.
void ReadWholeFile(DosFileSystem& files, std::string_view path, std::vector<uint8_t>& bytes,
                   Status& status);

// The name a rewrite writes first: the path with its extension replaced by ".$$$".
std::string RewritePath(std::string_view path);

// Writes bytes to the rewrite file, commits it and renames it over path, so that the old file
// stays whole until the new one is. A disk that fills up gives 256 + 39 (disk full); the
// rewrite file is removed on any failure.
void ReplaceWholeFile(DosFileSystem& files, std::string_view path, std::span<const uint8_t> bytes,
                      Status& status);

}  // namespace vocamire
