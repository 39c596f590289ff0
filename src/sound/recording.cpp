#include "sound/recording.h"

#include <algorithm>
#include <array>

#include "platform/devices/keyboard.h"
#include "platform/digitizer.h"
#include "platform/dos_file_system.h"
#include "platform/machine.h"
#include "sound/sample_clock.h"

namespace vocamire {

void RecordSound(Machine& machine, uint16_t& length, int port, std::span<uint8_t> area,
                 Status& status) {
  const auto portNumber = static_cast<uint8_t>(port);
  if (static_cast<uint8_t>(portNumber - 1) >= 4) {
    status = -1;
    return;
  }
  DigitizerPort* source = machine.digitizer().Port(portNumber);
  if (source == nullptr) {
    status = StatusFromDosError(dos_error::kFileNotFound);
    return;
  }
  Keyboard& keyboard = machine.keyboard();
  const uint16_t savedShift = keyboard.shiftState;
  keyboard.Pump();  // what was typed before the call is in the buffer already, not a stop

  // One byte's ticks at a time: a key event seen after them arrived while that byte was being
  // filled, so the byte is incomplete and not stored, as on the PC.
  std::array<uint8_t, sample_clock::kSamplesPerByte> ticks{};
  const size_t capacity = std::min<size_t>(area.size(), sample_clock::kAreaBytes);
  size_t position = 0;
  int error = 0;
  while (position < capacity) {
    error = source->SampleTicks(ticks);
    if (error != 0) break;
    if (keyboard.Pump() || keyboard.interruptSignal() != 0) break;
    uint8_t current = 0;
    for (uint8_t level : ticks) current = static_cast<uint8_t>((current << 1) | (level & 1));
    area[position++] = current;
  }
  source->StopSampleTick();

  keyboard.shiftState = savedShift;
  if (keyboard.HasKey()) keyboard.ReadKey();
  length = static_cast<uint16_t>(position >= sample_clock::kAreaBytes ? sample_clock::kMaxLength
                                                                      : position);
  status = StatusFromDosError(error);
}

}  // namespace vocamire
