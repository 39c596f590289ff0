#pragma once

#include <string>
#include <string_view>

namespace vocamire {

// DOS name matching over long host names, without regard to ASCII case.
//
// A name and a pattern are each split into a name part and an extension part at their last
// dot; a leading dot does not start an extension (".profile" is all name part), and "." and
// ".." have no extension. The two parts are matched separately:
// - "*" matches any run of characters within its part, empty included ("*.*" therefore
//   matches every name, with or without a dot; "*" matches only names without extension);
// - "?" matches any one character, or nothing at the end of the part (DOS pads names with
//   blanks that "?" matches, so "HELLO?.VMR" matches HELLO.VMR);
// - a pattern without a dot, or ending in one, matches only names without extension.
// Unlike 8.3 DOS, characters after a "*" still count ("H*LO" does not match HELP).
bool MatchDosWildcard(std::string_view pattern, std::string_view name);

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace vocamire
