#pragma once

#include <string>
#include <string_view>

namespace vocamire {

// The last text row a notice stands on (the terminal's and the window's), 80 characters: one
// blank, then the text's printable ASCII (anything else as '?'), padded with blanks. A text too
// long for the row keeps its start and its end around "...": the end most often says what
// follows ("playing silently").
std::string NoticeRow(std::string_view text);

}  // namespace vocamire
