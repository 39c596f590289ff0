#pragma once

#include <string>
#include <string_view>

namespace vocamire {

// The 1-based position of the last occurrence of pattern in text that starts within the first
// text.size() - (skip - 1) characters (skip 1 or less: the whole text), or 0 when there is
// none, the pattern is empty, or the pattern is longer than that part. Bytes are compared as
// they are (code page 437; no case folding).
int FindLast(std::string_view text, std::string_view pattern, int skip);

// Replaces every byte from in text by the byte to.
void ReplaceChar(std::string& text, char from, char to);

// text without the blanks before and after it.
std::string Trimmed(std::string_view text);

// A number of 0 to 99 as two digits with a leading zero: "05", "60". Of a larger one, its last
// two digits.
std::string TwoDigits(int value);

}  // namespace vocamire
