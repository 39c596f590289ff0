#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sound/status.h"

namespace vocamire {

class DosFileSystem;

// The places a program looks for a library it ships with, in order: first where the program's
// own rules put it (beside the program, or the current directory), then the installed share
// folder found from the program's folder: a program in PREFIX\BIN\ finds PREFIX\SHARE\VOCAMIRE\,
// so an installed (or moved) copy finds its libraries without being told. Folders are DOS
// paths ending in a backslash; names are matched without regard to case, as every path is.
std::vector<std::string> ShippedLibraryPlaces(std::string_view firstFolder,
                                              std::string_view programFolder,
                                              std::string_view libraryName);

// The places as a message printed outside the screen names them, each by its host name:
// "A, or B".
std::string DescribePlaces(DosFileSystem& files, const std::vector<std::string>& places);

// Why a program opened its library at none of places, for a line after its own message:
// statuses[i] is what opening places[i] gave. The first place that holds a file is named with
// what was wrong with it ("/usr/bin/Horalog.slb: access denied (status 261)"), so that a library
// the user may not read or that is damaged is not reported as missing; when none holds one,
// "Horalog.slb not found; looked for A, or B".
std::string DescribeLibraryNotOpened(DosFileSystem& files, std::string_view libraryName,
                                     const std::vector<std::string>& places,
                                     const std::vector<Status>& statuses);

}  // namespace vocamire
