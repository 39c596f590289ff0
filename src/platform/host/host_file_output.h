#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vocamire {

// Writes bytes as the whole new content of the host file at path the safe way every output is
// written (host_replacement.h): a temporary beside it, written through to the disk and renamed
// over it, so that a reader never sees half a file. Returns 0 or an errno value.
int ReplaceHostFile(const std::string& path, std::span<const uint8_t> bytes);

// Whether ReplaceHostFile could write path now, for an output named before the work that
// makes it starts: 0, or the errno that says why not: EISDIR when path is a folder, or the
// folder it goes into (folder, "." for a bare name) missing (ENOENT), not a folder (ENOTDIR)
// or not writable for this user (EACCES, EROFS). A write can still fail later (a full disk).
int CheckHostOutputPath(const std::string& path, std::string& folder);

}  // namespace vocamire
