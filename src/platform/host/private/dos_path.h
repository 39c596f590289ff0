#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vocamire {

// A DOS path taken apart, before it meets any disk.
struct DosPath {
  char drive = 0;       // 'A' to 'Z', or 0 when the path names no drive
  bool rooted = false;  // starts at the drive's root rather than its current directory
  // The text after the last backslash (or after "X:") is empty: the path names no file.
  bool nameEmpty = false;
  // As written, "." and ".." included (the host walk resolves them, after the links on the
  // way); empty components ("A\\B") are dropped.
  std::vector<std::string> components;
};

// Splits a DOS path: an optional drive letter (either case) and colon, components separated by
// backslashes (slashes too, as DOS accepts them), and a NUL that ends the path. Returns
// dos_error::kNone, or kInvalidDrive when a colon follows something other than a letter.
int ParseDosPath(std::string_view path, DosPath& parsed);

}  // namespace vocamire
