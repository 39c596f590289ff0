#include "shell/unsaved_sound.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "library/sound_library.h"
#include "library/status_words.h"
#include "platform/dos_case.h"
#include "platform/dos_file_system.h"
#include "platform/machine.h"
#include "platform/path_split.h"
#include "shell/shell.h"
#include "sound/rescue_file.h"
#include "sound/sound_image.h"

namespace vocamire {

namespace {

RescueAttempt KeepIn(Shell& shell, const std::string& folder) {
  return KeepAsRescueFile(
      shell.machine.files(), folder,
      std::span<const uint8_t>(shell.image.area).first(shell.state.soundLength));
}

// The sound folder first, where the user looks for sounds; when it cannot take the file (gone
// since the configuration named it, read-only, full), the other folders the workbench knows
// of: the current one, the library folder, the configuration's.
std::vector<std::string> RescueFolders(const Shell& shell) {
  std::string configFolder, configName;
  SplitPath(shell.configPath, configFolder, configName);
  std::vector<std::string> folders;
  for (const std::string& folder :
       {shell.config.soundDir, shell.state.currentDirPath, shell.config.libraryDir, configFolder}) {
    const bool seen = std::any_of(folders.begin(), folders.end(), [&](const std::string& known) {
      return DosUpper(known) == DosUpper(folder);
    });
    if (!seen && (folders.empty() || !folder.empty())) folders.push_back(folder);
  }
  return folders;
}

}  // namespace

std::string KeepUnsavedSound(Shell& shell) {
  const ShellState& state = shell.state;
  if (!state.soundChanged || state.soundLength == 0) return {};
  std::vector<RescueAttempt> attempts;
  for (const std::string& folder : RescueFolders(shell)) {
    attempts.push_back(KeepIn(shell, folder));
    if (!attempts.back().path.empty()) {
      const std::string& path = attempts.back().path;
      return "The changed sound image was not saved: it is kept in " +
             shell.machine.files().HostName(path) + ".\n";
    }
  }
  // Why not, as the sound folder told it.
  const RescueAttempt& first = attempts.front();
  if (first.diskFull) {
    return "The changed sound image was not saved, and the disk is too full to keep it.\n";
  }
  if (first.allTaken) {
    return "The changed sound image was not saved, and RESCUE00.VMR to RESCUE99.VMR are all "
           "taken.\n";
  }
  return "The changed sound image was not saved, and could not be kept: error" +
         MessageNumber(first.failure) + ".\n";
}

std::string KeptSoundsNotice(Shell& shell) {
  DosFileSystem& files = shell.machine.files();
  std::string first;
  int count = 0;
  for (const std::string& folder : RescueFolders(shell)) {
    DosFindState search;
    DosFindData found;
    std::string firstHere;
    for (int error = files.FindFirst(folder + "RESCUE??.VMR", 0, search, found);
         error == dos_error::kNone; error = files.FindNext(search, found)) {
      if (firstHere.empty() || found.name < firstHere) firstHere = found.name;
      ++count;
    }
    if (first.empty() && !firstHere.empty()) first = folder + firstHere;
  }
  if (count == 0) return {};
  if (count == 1)
    return "A sound that was not saved is kept in " + first + "; File, Load opens it.";
  return "Sounds that were not saved are kept in " + first + " and " + std::to_string(count - 1) +
         " more; File, Load opens them.";
}

}  // namespace vocamire
