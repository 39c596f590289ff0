#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vocamire {

// The glyph the PC's character generator draws for each byte of code page 437, as a Unicode
// code point: 0x00 a blank, 0x01 U+263A, 0x7F U+2302, 0xB0 U+2591 ... 0xFF U+00A0. The whole
// 256-byte range has glyphs, control bytes included, so that any byte from a file can be shown
// without reaching a terminal as a control code.
char32_t Cp437ToUnicode(uint8_t byte);
// The byte 0x80 to 0xFF whose glyph is code; 0 when the upper half of the code page has none.
uint8_t Cp437UpperByteOf(char32_t code);

// Appends a code point (up to U+10FFFF) to out as UTF-8.
void AppendUtf8(std::string& out, char32_t code);
// Appends the glyph of byte to out as UTF-8.
void AppendCp437AsUtf8(std::string& out, uint8_t byte);
// The length of the valid UTF-8 sequence at text[at] (at < text.size()), with its code point
// in code; 0 when the bytes there are not one: no overlong forms, no surrogates, nothing above
// U+10FFFF.
size_t DecodeUtf8At(std::string_view text, size_t at, char32_t& code);

}  // namespace vocamire
