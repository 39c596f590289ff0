#include "shell/unsaved_sound.h"

#include <cstdio>

#include "library/sound_library.h"
#include "library/status_words.h"
#include "platform/dos_file_system.h"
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

std::string KeptSoundsNotice(Shell& shell) {
  DosFileSystem& files = shell.machine.files();
  DosFindState search;
  DosFindData found;
  std::string first;
  int count = 0;
  for (int error = files.FindFirst(shell.config.soundDir + "RESCUE??.VMR", 0, search, found);
       error == dos_error::kNone; error = files.FindNext(search, found)) {
    if (count++ == 0 || found.name < first) first = found.name;
  }
  if (count == 0) return {};
  const std::string path = shell.config.soundDir + first;
  if (count == 1) return "A sound that was not saved is kept in " + path + "; File, Load opens it.";
  return "Sounds that were not saved are kept in " + path + " and " + std::to_string(count - 1) +
         " more; File, Load opens them.";
}

}  // namespace vocamire
