#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/host_dos_file_system.h"
#include "sound/status.h"

namespace vocamire::cli {

// The DOS path of a file named on the command line (relative to the working folder), so the
// tool goes through the same file layer as the programs. Empty when no drive holds it.
std::string DosPathOf(const HostDosFileSystem& files, std::string_view hostPath);

// Words for a status, as in "file not found (status 258)".
std::string DescribeStatus(Status status);

// Reads a sound file named on the command line into a 65536-byte area. On failure it has said
// why on stderr and returns false; an empty file is a failure too (there is nothing to use).
bool ReadSoundArgument(std::string_view command, HostDosFileSystem& files,
                       std::string_view hostPath, std::vector<uint8_t>& area, uint16_t& length);

}  // namespace vocamire::cli
