#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "sound/sample_clock.h"
#include "sound/status.h"

namespace vocamire {

class DosFileSystem;

// One-bit samples at the sample clock, eight to a byte, most significant bit first; 1 drives
// the speaker line high. The area is allocated once, all 65536 bytes (a recording can fill
// it), and lives as long as its owner (the workbench keeps one for the whole run); length
// counts the image's bytes as the operation that produced it set it.
struct SoundImage {
  std::vector<uint8_t> area = std::vector<uint8_t>(sample_clock::kAreaBytes, 0);
  uint16_t length = 0;
};

// Reads at most 65535 bytes (and no more than the area holds) from the start of the named
// file. On failure status is 256 + the DOS error, and length and the area are left as they were
// (also when the read fails part way: what was read before the failure is no sound).
void LoadSoundFile(DosFileSystem& files, std::string_view name, uint16_t& length,
                   std::span<uint8_t> area, Status& status);

// The same for a file that may be read-only (the tools read shipped recordings): opened for
// reading only.
void ReadSoundFile(DosFileSystem& files, std::string_view name, uint16_t& length,
                   std::span<uint8_t> area, Status& status);

// Writes bytes 0 to length - 1 as the named file's whole contents. They go to a new file
// beside it that takes its place only once complete (a sound file has no header, so a cut one
// would look whole). On return length is the count written: a full disk gives a shorter
// count and status 0, and the file stays as it was (or missing). A failed create or write
// gives 256 + the DOS error and leaves length as it was: 261 for a read-only file, a folder, a
// device or another user's file, 256 + 50 for one with other hard links.
void SaveSoundFile(DosFileSystem& files, std::string_view name, uint16_t& length,
                   std::span<const uint8_t> area, Status& status);

// Zeroes count / 2 two-byte words from offset on: an odd count leaves the last byte alone.
void ClearSoundArea(std::span<uint8_t> area, uint32_t offset, uint32_t count);

}  // namespace vocamire
