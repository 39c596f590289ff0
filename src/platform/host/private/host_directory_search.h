#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "platform/dos_file_system.h"

namespace vocamire {

// Find first / find next over one host folder: DOS wildcards, the DOS attributes, names as DOS
// reports them.

// The first match of pattern in directory (a host folder; isDriveRoot when it is a drive's
// root, which has no "." and ".."), with the rest kept in state for FindInNext.
int FindInFirst(const std::string& directory, bool isDriveRoot, const std::string& pattern,
                uint8_t attributes, DosFindState& state, DosFindData& found);
int FindInNext(DosFindState& state, DosFindData& found);

// The read-only attribute, which is also the rule that refuses a file for writing: read-only
// is "this user may not write it". Root may write anything the kernel lets it, so for root a
// file that grants nobody write permission counts as read-only too, as DOS would have it: the
// attribute and the refusal to open it for writing then agree for every user.
bool IsReadOnly(const std::string& path, const struct stat& info);

}  // namespace vocamire
