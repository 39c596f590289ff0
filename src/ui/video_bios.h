#pragma once

#include <cstdint>

#include "sound/status.h"

namespace vocamire {

class Display;

// The registers of one video BIOS call, in and out. es -1 stands for the program's own data
// area (no call answered here reads it).
struct VideoRegisters {
  uint8_t ah = 0;
  uint8_t al = 0;
  uint8_t bh = 0;
  uint8_t bl = 0;
  uint8_t ch = 0;
  uint8_t cl = 0;
  uint8_t dh = 0;
  uint8_t dl = 0;
  uint16_t si = 0;
  uint16_t di = 0;
  int32_t es = -1;
};

// One video BIOS call on the display, as the PC's BIOS answers it in text mode:
//   AH=00h set the video mode AL (bit 7 keeps the memory), clearing the pages and the cursors
//          (6 and 10h are the CGA's and EGA's graphics modes where the display has them);
//   AH=01h set the cursor shape (CH start line, CL end line; bit 5 of CH hides it);
//   AH=02h set the cursor of page BH to row DH, column DL (0-based);
//   AH=03h read the cursor of page BH into DH, DL and the shape into CH, CL;
//   AH=08h read the character (AL) and attribute (AH) under the cursor of page BH;
//   AH=09h write character AL with attribute BL, CX times, from the cursor of page BH on,
//          leaving the cursor where it is (the cells run on into the next row);
//   AH=0Fh the mode (AL), the number of columns (AH: 80, the display's only layout) and the
//          active page (BH, always 0: the page a presenter shows);
//   AH=EFh the resident Hercules graphics driver's residency call: where it is loaded, DL
//          comes back as the card's type (0, a Hercules graphics card) and DH as 0.
// The registers come back as the call left them. Every other call leaves them as they were,
// as a BIOS without that service does. Writes never leave the page's 4096 bytes, and a page
// outside 0 to 3 reads and writes nothing. status is 0: none of these calls reports failure
// through the carry flag (that would be 256 + AL).
void CallVideoBios(Display& display, VideoRegisters& registers, Status& status);

}  // namespace vocamire
