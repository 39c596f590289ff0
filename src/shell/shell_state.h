#pragma once

#include <cstdint>
#include <string>

namespace vocamire {

// The workbench's program-wide variables, which the shell owns and its flows, the pickers and
// the editor read and write.
struct ShellState {
  uint16_t soundLength = 0;   // bytes of the sound image; 0: no sound image in memory
  bool soundChanged = false;  // set by a recording (and the editor), cleared by a load or save
  // Where a changed image is saved when the user agrees to save it before it is replaced:
  // 0 not chosen yet, 1 a sound file, 2 a library.
  int soundOrigin = 0;
  std::string soundFileName;  // without its directory (AppConfig::soundDir)
  std::string libraryName;
  std::string entryName;
  // Where Library Load's picker starts: 0 the file screen, 1 the browser on libraryName (after
  // a Library Load that ended there without an error, so its entries are listed again at once).
  int pickerMode = 0;
  bool configChanged = false;
  std::string pendingArgument;  // the file named on the command line, until the first turn
  std::string currentDirPath;   // the current drive and directory at start-up, "C:\TOOLS\"
  std::string programPath;      // the running program's own path
  int menu = 1;                 // the pull-down menu's last selection
  int item = 1;
};

}  // namespace vocamire
