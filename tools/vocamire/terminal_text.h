#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vocamire::cli {

// Text that comes from outside (file names, arguments, entry names read from a library) made
// safe to print: no byte of it can reach a terminal as a control code.

// UTF-8 text with every control character (0x00 to 0x1F, 0x7F, and U+0080 to U+009F) and
// every byte that is not part of valid UTF-8 written as \xHH.
std::string TerminalText(std::string_view utf8);

// An entry name, whose bytes are code page 437: a to z and the other printable ASCII as they
// are, the backslash as \\, control bytes as \xHH, and bytes 0x80 to 0xFF as their glyphs in
// UTF-8, so a name shows as the PC shows it and reads back unambiguously.
std::string EntryNameText(std::string_view name);

// Columns a terminal gives UTF-8 text: one a character.
size_t TextColumns(std::string_view utf8);

}  // namespace vocamire::cli
