#pragma once

#include <string>

namespace vocamire {

class HostDosFileSystem;

// Where a program keeps its configuration file: beside the program (its DOS path's folder) when
// the file is there already or the folder may be written, as on the PC and for a program run
// from its build or unpacked folder; otherwise, and always for an installed program (installed:
// its libraries come from the share folder, not from beside it: even root, who may write bin/,
// gets no file there), in the user's own config folder, $XDG_CONFIG_HOME/vocamire/
// (~/.config/vocamire/ when the variable is unset), which is made when missing. Returns the
// file's DOS path; when the user's folder cannot be had, the file beside the program stands.
std::string ConfigFileLocation(HostDosFileSystem& files, const std::string& besideProgram,
                               bool installed);

}  // namespace vocamire
