#pragma once

#include <string>

namespace vocamire {

class HostDosFileSystem;

// Where a program keeps its configuration file: beside the program (its DOS path's folder) when
// the file is there already or the folder may be written, as on the PC and for a program run
// from its build or unpacked folder; otherwise, and always for an installed program (installed:
// its libraries come from the share folder, not from beside it: even root, who may write bin/,
// gets no file there), in the user's own config folder, $XDG_CONFIG_HOME/vocamire/
// (~/.config/vocamire/ when the variable is unset; without HOME, the home of the user's
// password entry), which is made when missing. Returns the file's DOS path. When the user's
// folder cannot be made, the file beside the program stands for a program run from its own
// folder; an installed program keeps the path in the user's folder, so that writing it fails
// rather than putting a file into the installed tree.
std::string ConfigFileLocation(HostDosFileSystem& files, const std::string& besideProgram,
                               bool installed);

}  // namespace vocamire
