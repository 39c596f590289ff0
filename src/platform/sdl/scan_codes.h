#pragma once

#include <SDL.h>

#include <cstdint>

namespace vocamire {

// Where a key of the host's keyboard sits on the PC's: SDL's scan codes (positions, whatever
// the layout) to set-1 make codes, with the keys behind the 0xE0 prefix marked extended.
struct PcKey {
  uint8_t makeCode = 0;
  bool extended = false;
};
// False for keys the PC keyboard does not have (and Print Screen, which the window keeps).
bool PcKeyOf(SDL_Scancode scancode, PcKey& key);

// The BIOS shift flags of SDL's modifier state: each Shift, Ctrl, Alt and the three locks.
uint8_t ShiftFlagsOf(uint16_t modifiers);

}  // namespace vocamire
