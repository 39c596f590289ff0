#pragma once

#include <span>
#include <string>

#include "sound/status.h"

namespace vocamire {

class DosFileSystem;

// How keeping a sound in one folder went.
struct RescueAttempt {
  std::string path;            // the DOS path written, when it was
  Status failure = kStatusOk;  // the write's status, when it failed
  bool diskFull = false;
  bool allTaken = false;
};

// Keeps a sound that would otherwise be lost (a workbench ended with no one to ask, a take
// whose file could not be written) in folder (a DOS path ending in a backslash, or empty for
// the current one) as the first of RESCUE00.VMR to RESCUE99.VMR that does not exist yet: never
// over a file of the user's. The name is claimed in one step first, so that two programs
// ending at the same moment take two names; a sound not kept whole gives its name back.
// sound is 1 to 65535 bytes.
RescueAttempt KeepAsRescueFile(DosFileSystem& files, const std::string& folder,
                               std::span<const uint8_t> sound);

}  // namespace vocamire
