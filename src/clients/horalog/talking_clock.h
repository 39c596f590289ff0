#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vocamire::horalog {

// The table SplitText fills: places 0 to 10, filled from place 1 (place 0 is never written).
// The clock's own algorithm counts its pieces from 1 and uses the table twice: for a time
// "HH:MM:SS" (three pieces) and for its program's path, where ten places hold a drive, eight
// folders and the file name; a deeper path is handled apart (see ProgramDirectory).
using TextPieces = std::array<std::string, 11>;

// Splits text at every separator into places 1, 2, ...; empty pieces count. Places beyond the
// last piece keep what they held, and pieces beyond place 10 find no place. Returns how many
// pieces the text has (more than 10 when some found no place).
int SplitText(std::string_view text, char separator, TextPieces& pieces);

// Fills the field (a text of fixed length: its current length) with blanks, then writes "-"
// for a negative value or a blank, then the digits of the magnitude. Digits that do not fit
// are cut off.
void FormatNumber(std::string& field, int value);

// Skips leading blanks; a "-" as the first other character makes the result negative; then
// takes every decimal digit in turn (16-bit arithmetic) and skips every other character.
void ParseNumber(std::string_view text, int16_t& value);

// The entry name for 1 to 20, 30, 40 and 50; for any other n the word is left as it was.
void NumberWord(int n, std::string& word);

// The 80-character path buffer: the path, two NULs and blanks to the end. A path longer than
// 78 characters does not fit: the buffer is then a NUL and blanks, as for no path at all.
// Eighty characters is the PC's own limit for a program's path (the longest DOS path and its
// two terminators); the clock keeps the buffer so that its directory algorithm runs as it did
// there, and ProgramDirectory takes a longer host path apart directly.
std::string ProgramPathBuffer(std::string_view programPath, int& length);

// The directory of the program, with its final backslash: piece after piece of the path up
// to the last one. A path beyond the table's ten places or the buffer's 78 characters is cut
// at its last backslash instead.
std::string ProgramDirectory(std::string_view programPath);

// The entries said for a time of day in "HH:MM:SS" form, in order, each handed to say. say
// returns false to stop (a word that could not be loaded).
void SayTime(std::string_view timeText, const std::function<bool(const std::string&)>& say);

}  // namespace vocamire::horalog
