#pragma once

#include <string_view>
#include <vector>

#include "pickers/pick_list.h"
#include "sound/status.h"

namespace vocamire {

class DosFileSystem;

// The file selection screen's entries for directory (drive letter, colon, path, backslash; empty
// for the current directory) and spec (a file name or pattern): every drive the file layer
// has, the parent directory, the subdirectories (hidden ones not), then the ordinary files
// that match spec (hidden and system files not), at most kMaxPickEntries of them in that
// order, then sorted. The host has no diskette drives, so every drive letter the file layer
// maps is listed, A: and B: too. A search that finds nothing is no error. Returns 0, or the
// status of a failed search (259 for a directory that does not exist), with entries then
// holding what was found before it.
Status BuildFileEntries(DosFileSystem& files, std::string_view directory, std::string_view spec,
                        std::vector<PickEntry>& entries);

}  // namespace vocamire
