#pragma once

#include <cstdint>
#include <span>

#include "sound/status.h"

namespace vocamire {

class Machine;

// The recording engine: fills area from the digitizer behind a serial port, one sample per
// sample-clock tick, shifted into bytes from the right so that the first sample of each byte
// ends in its highest bit, until any keyboard event (a press or a release) or a full area
// stops it. Samples of a byte still incomplete when it stops are not stored.
//
// port: 1 to 4, only its low 8 bits counted; any other gives status -1 at once, nothing
// recorded and length unchanged. length: the whole bytes stored; 65535 when all 65536 bytes of
// the area were filled (an area shorter than that: its size). Keys typed meanwhile reach the
// keyboard buffer as the BIOS would put them there; a key that was waiting before the call
// does not stop it, and afterwards the oldest key waiting is taken out of the buffer (so the
// key that stopped it may remain). The shift state is put back. An interruption of the
// program stops it like a key.
//
// A port with nothing behind it, or a source that fails, gives 256 + the DOS error (after the
// bytes it delivered are kept in length). The source's sample tick is stopped at the end, however
// it ends (DigitizerPort::StopSampleTick); its missed ticks are its own to report
// (DigitizerPort::missedTicks). Single-threaded: blocks for the whole recording.
void RecordSound(Machine& machine, uint16_t& length, int port, std::span<uint8_t> area,
                 Status& status);

}  // namespace vocamire
