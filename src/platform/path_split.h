#pragma once

#include <string>
#include <string_view>

namespace vocamire {

// A DOS path split into its directory and its name, as every part of the system splits one:
// the directory is everything up to and including the last backslash; with no backslash,
// everything up to and including the first colon; with neither, nothing. The name is the rest.
// "C:\TOOLS\*.VMR" gives "C:\TOOLS\" and "*.VMR"; "A:X.SLB" gives "A:" and "X.SLB".
inline void SplitPath(std::string_view path, std::string& directory, std::string& name) {
  size_t cut = path.rfind('\\');
  if (cut == std::string_view::npos) cut = path.find(':');
  const size_t nameAt = cut == std::string_view::npos ? 0 : cut + 1;
  directory = std::string(path.substr(0, nameAt));
  name = std::string(path.substr(nameAt));
}

// Whether a DOS path holds a wildcard (* or ?) anywhere: it then names a search, never one
// file, and DOS refuses it to every operation on a file.
inline bool HasDosWildcards(std::string_view path) {
  return path.find_first_of("*?") != std::string_view::npos;
}

}  // namespace vocamire
