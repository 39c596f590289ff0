#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vocamire {

class Clock;
class Machine;

// The scattered reveal of a prepared page.
//
// The table lists every cell of the page's top-right quarter (rows 1 to 13, columns 41 to
// 80) once, as byte offsets into the page, in an order that spreads out from the top of the
// middle of the screen:
//   1. the fixed opening: (1,41) (2,41) (1,42) (2,42) (3,41)
//      (4,41) (1,43) (2,43) (3,42) (4,42) (5,41) (5,42) (6,41) (7,41) (1,44);
//   2. the other cells of rows 1 to 12, nearest to the top of the middle first, a row
//      counting half a column (the opening runs down about twice as fast as across):
//      (row - 1)^2 + 4 (column - 41)^2, ties by row and then column;
//   3. the middle row, row 13, from column 41 to 80: pass 1 mirrors it onto the middle row's
//      left half, so the middle line opens from the centre to both edges as pass 1 ends.
inline constexpr size_t kDissolveCells = 520;
std::span<const uint16_t, kDissolveCells> DissolveTable();

// How long one turn of the delay lasts here. The delay counts the turns of the PC's busy
// loop, whose number the display probe calibrates to the processor (1000 on a fast one, the
// value this host reports); here every turn lasts the same, so 1000 turns are half a
// millisecond a step and the whole reveal, 1040 steps, about half a second.
inline constexpr int64_t kDissolveTurnNs = 500;

// Copies a whole 4000-byte page from source to target in the table's order: pass 1 walks the
// table forwards, copying each cell and the one mirrored through the page's centre; pass 2
// walks it backwards, copying the cell 27 - row rows down (when that is on the page) and the
// one mirrored across the middle column. After each step it waits delay turns (0 or less:
// no wait). The waits are gathered into sleeps of about a frame (16 ms) on the clock, so that
// a presenter shows the reveal at a steady pace and virtual time moves as real time would.
// A cell whose two bytes are both 0 in the source is not copied; cells past the end of
// either area are left alone.
void DissolveTransition(std::span<const uint8_t> source, int delay, std::span<uint8_t> target,
                        Clock& clock);
// The same onto page 0 of the machine's display.
void DissolveTransition(Machine& machine, std::span<const uint8_t> source, int delay);

}  // namespace vocamire
