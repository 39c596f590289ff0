#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sound/status.h"

namespace vocamire {

class DosFileSystem;

// The names of the sound entries of the library at path (a DOS path), upper-cased, in the
// index's order, read from the file itself rather than through the program's open library
// (which stays as it is): at most capacity of them. Screen entries are left out, and so is a
// sound without a name, which no lookup finds. status: 0 (a library without an index, as a
// new one is, has no entries); -1 when the file does not begin with a library's 22-byte header;
// -2 when an index entry lacks its mark or is cut short; 256 + the DOS error of a failed open,
// read or seek. names holds the names found when status is 0, and is left as it was otherwise.
void ListSoundEntries(DosFileSystem& files, std::string_view path, std::vector<std::string>& names,
                      size_t capacity, Status& status);

}  // namespace vocamire
