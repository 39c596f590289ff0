#include "platform/host/private/dos_wildcard.h"

#include <utility>

#include "platform/dos_case.h"

namespace vocamire {
namespace {

std::pair<std::string_view, std::string_view> SplitExtension(std::string_view name) {
  if (name == "." || name == "..") return {name, {}};
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

bool MatchPart(std::string_view pattern, std::string_view text) {
  size_t p = 0;
  size_t t = 0;
  size_t starPattern = std::string_view::npos;
  size_t starText = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starPattern = p++;
      starText = t;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || DosUpper(pattern[p]) == DosUpper(text[t]))) {
      ++p;
      ++t;
    } else if (starPattern != std::string_view::npos) {
      p = starPattern + 1;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '?')) ++p;
  return p == pattern.size();
}

}  // namespace

bool MatchDosWildcard(std::string_view pattern, std::string_view name) {
  const auto [patternName, patternExt] = SplitExtension(pattern);
  const auto [nameName, nameExt] = SplitExtension(name);
  return MatchPart(patternName, nameName) && MatchPart(patternExt, nameExt);
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (DosUpper(a[i]) != DosUpper(b[i])) return false;
  }
  return true;
}

}  // namespace vocamire
