#include "sound/rescue_file.h"

#include <cstdint>
#include <cstdio>

#include "platform/dos_file_system.h"
#include "sound/sound_image.h"

namespace vocamire {

RescueAttempt KeepAsRescueFile(DosFileSystem& files, const std::string& folder,
                               std::span<const uint8_t> sound) {
  RescueAttempt attempt;
  for (int number = 0; number < 100; ++number) {
    char name[16];
    std::snprintf(name, sizeof name, "RESCUE%02d.VMR", number);
    const std::string path = folder + name;
    DosHandle claim = 0;
    const int error = files.CreateNew(path, claim);
    if (error == dos_error::kFileExists) continue;
    if (error != dos_error::kNone) {
      attempt.failure = StatusFromDosError(error);
      return attempt;
    }
    files.Close(claim);
    // Then written the safe way over the empty claim.
    const auto length = static_cast<uint16_t>(sound.size());
    uint16_t written = length;
    Status status = kStatusOk;
    SaveSoundFile(files, path, written, sound, status);
    if (status == kStatusOk && written == length) {
      attempt.path = path;
      return attempt;
    }
    files.Delete(path);
    if (status != kStatusOk) {
      attempt.failure = status;
    } else {
      attempt.diskFull = true;
    }
    return attempt;
  }
  attempt.allTaken = true;
  return attempt;
}

}  // namespace vocamire
