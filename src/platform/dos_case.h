#pragma once

#include <string>
#include <string_view>

namespace vocamire {

// Upper case as DOS makes it, in names, paths and typed texts: the letters a to z become A to Z
// and every other byte (code page 437's accented letters too) stays as it is, whatever the
// host's locale.
inline char DosUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string DosUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = DosUpper(c);
  return upper;
}

}  // namespace vocamire
