#include "shell/unsaved_sound.h"

#include <cstdio>

#include "library/sound_library.h"
#include "library/status_words.h"
#include "platform/machine.h"
#include "shell/shell.h"
#include "sound/sound_image.h"

namespace vocamire {

std::string KeepUnsavedSound(Shell& shell) {
  const ShellState& state = shell.state;
  if (!state.soundChanged || state.soundLength == 0) return {};
  Status failure = kStatusOk;
  for (int number = 0; number < 100; ++number) {
    char name[16];
    std::snprintf(name, sizeof name, "RESCUE%02d.VMR", number);
    const std::string path = shell.config.soundDir + name;
    Status exists = kStatusOk;
    FileExists(shell.machine.files(), path, exists);
    if (exists == kStatusOk) continue;
    uint16_t written = state.soundLength;
    Status status = kStatusOk;
    SaveSoundFile(shell.machine.files(), path, written, shell.image.area, status);
    if (status != kStatusOk) {
      failure = status;
      break;
    }
    if (written != state.soundLength) {
      return "The changed sound image was not saved, and the disk is too full to keep it.\n";
    }
    return "The changed sound image was not saved: it is kept in " + path + ".\n";
  }
  if (failure == kStatusOk) {
    return "The changed sound image was not saved, and RESCUE00.VMR to RESCUE99.VMR are all "
           "taken.\n";
  }
  return "The changed sound image was not saved, and could not be kept: error" +
         MessageNumber(failure) + ".\n";
}

}  // namespace vocamire
