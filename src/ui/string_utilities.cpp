#include "ui/string_utilities.h"

#include <algorithm>

namespace vocamire {

int FindLast(std::string_view text, std::string_view pattern, int skip) {
  const long whole = static_cast<long>(text.size());
  const long part = skip > 1 ? whole - (skip - 1) : whole;
  const long length = static_cast<long>(pattern.size());
  if (length == 0 || part < length) return 0;
  // The last start within the part from which the whole pattern still lies in the text.
  for (long start = std::min(part, whole - length + 1); start >= 1; --start) {
    if (text.substr(static_cast<size_t>(start - 1), pattern.size()) == pattern) {
      return static_cast<int>(start);
    }
  }
  return 0;
}

void ReplaceChar(std::string& text, char from, char to) {
  std::replace(text.begin(), text.end(), from, to);
}

std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string TwoDigits(int value) {
  const std::string digits = "00" + std::to_string(value);
  return digits.substr(digits.size() - 2);
}

}  // namespace vocamire
