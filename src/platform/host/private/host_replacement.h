#pragma once

#include <string>

namespace vocamire {

// A new file being written to take the place of a host file: the safe way every output is
// written. Created exclusively beside the file it replaces, made durable and renamed over it
// only when complete, so that a crash, a kill or a full disk at any moment leaves either the
// old file or the whole new one, and two writers of one path never write into one file.
struct HostReplacement {
  int fd = -1;                // open for reading and writing; the caller closes it
  std::string temporaryPath;  // where the new file is written
  std::string targetPath;     // the file it replaces (a link's final target), maybe missing
};

// Creates the replacement of path. The target is the file path names, links followed; the
// temporary is named after it with ".$$$" for its extension (".$01" to ".$99" when a file of
// that name exists: an existing file is never opened), its stem cut so that it fits the
// folder's longest name, in the target's folder, so that the rename stays on one file system. It
// takes the target's owner, group and mode at once (a mode 600 library's new contents are never
// readable by others), or the usual mode of a new file when there is no target. Returns 0 or an
// errno value: EISDIR for a folder, EINVAL for a target that is not a regular file (a device, a
// pipe), EACCES for a read-only one, EMLINK for one with other hard links (a rename would split
// them), EPERM when the owner or group cannot be kept (another user's file), ENOENT for a link that
// leads nowhere.
int StartHostReplacement(const std::string& path, HostReplacement& replacement);

// Writes the temporary through to the disk and renames it over the target, then syncs the
// folder so that the rename survives a power cut. On failure the temporary is removed and the
// target left as it was; only a failing sync of the folder is reported with the new file
// already in place. The descriptor stays open either way. Returns 0 or an errno value.
int FinishHostReplacement(HostReplacement& replacement);

// The folder a host path's file lies in: what comes before its last slash, "/" for a file
// at the root, "." for a bare name.
std::string HostFolderOf(const std::string& path);

// Removes the temporary; the target stays as it was. The descriptor stays open.
void AbandonHostReplacement(HostReplacement& replacement);

}  // namespace vocamire
