#include "platform/digitizer.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/devices/pc_timer.h"

namespace vocamire {

int IdleDigitizerPort::SampleTicks(std::span<uint8_t> levels) {
  std::fill(levels.begin(), levels.end(), uint8_t{0});
  clock_.SleepNs(static_cast<int64_t>(levels.size() * pc_timer::kSampleDivisor * 1'000'000'000ull /
                                      pc_timer::kInputHz));
  return 0;
}

DigitizerPort* Digitizer::Port(int port) const {
  if (port < 1 || port > kPorts) return nullptr;
  return ports_[static_cast<size_t>(port - 1)].get();
}

void Digitizer::Bind(int port, std::unique_ptr<DigitizerPort> source) {
  if (port < 1 || port > kPorts) return;
  ports_[static_cast<size_t>(port - 1)] = std::move(source);
}

}  // namespace vocamire
