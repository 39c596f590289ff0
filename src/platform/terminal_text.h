#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vocamire {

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

// A one-line message ("program: reason" on standard error) fits this many columns: the 80th
// would wrap on some terminals.
inline constexpr size_t kMessageColumns = 79;
// The widest starts of the messages: a program's name or vocamire's own ("vocamire: "), and a
// vocamire command's ("vocamire menu-demo: "). A reason fitted after one of them fits every
// line that starts no wider.
inline constexpr size_t kProgramStartColumns = 10;
inline constexpr size_t kCommandStartColumns = 20;

// before + input + after, as the reason of a message whose start takes startColumns: input,
// what the user typed, shown as TerminalText shows it and, where the line would be wider than
// kMessageColumns, cut to its first characters and "..." (never inside a character or an
// escape). The words around it stay whole: they must leave the input some room.
std::string FitInput(size_t startColumns, std::string_view before, std::string_view input,
                     std::string_view after);

}  // namespace vocamire
