#pragma once

#include <string>

namespace vocamire {

class HostDosFileSystem;

// Where a program keeps its configuration file: beside the program (its DOS path's folder) when
// the file is there already or the folder may be written, as on the PC and for a program run
// from its build or unpacked folder; otherwise, for a program installed in a system folder, in
// the user's own config folder, $XDG_CONFIG_HOME/vocamire/ (~/.config/vocamire/ when the
// variable is unset), which is made when missing. Returns the file's DOS path; the folder's
// host name when no drive holds it is not given: then the file beside the program stands.
std::string ConfigFileLocation(HostDosFileSystem& files, const std::string& besideProgram);

}  // namespace vocamire
