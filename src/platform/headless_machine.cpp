#include "platform/headless_machine.h"

#include <algorithm>

#include "platform/host/host_dos_file_system.h"

namespace vocamire {

void ScriptedKeySource::Add(int64_t atNs, InputEvent event) {
  auto it = events_.begin();
  while (it != events_.end() && it->first <= atNs) ++it;
  events_.insert(it, {atNs, event});
}

bool ScriptedKeySource::Next(InputEvent& event) {
  if (events_.empty() || events_.front().first > clock_.NowNs()) return false;
  event = events_.front().second;
  events_.pop_front();
  return true;
}

void ScriptedKeySource::WaitNs(Clock& clock, int64_t timeoutNs) {
  if (!events_.empty()) timeoutNs = std::min(timeoutNs, events_.front().first - clock.NowNs());
  clock.SleepNs(timeoutNs);
}

HeadlessMachine::HeadlessMachine() : HeadlessMachine(Options{}) {}

HeadlessMachine::HeadlessMachine(Options options)
    : clock_(options.startTime),
      keys_(clock_),
      keyboard_(keys_),
      files_(std::move(options.files)),
      sink_(std::move(options.sink)) {
  if (!files_) files_ = std::make_unique<HostDosFileSystem>(RootDriveOnly());
  for (int port = 1; port <= Digitizer::kPorts; ++port) {
    digitizer_.Bind(port, std::make_unique<IdleDigitizerPort>(clock_));
  }
  if (!sink_) {
    auto memory = std::make_unique<MemoryAudioSink>(options.rateHz);
    memorySink_ = memory.get();
    sink_ = std::move(memory);
  }
  speaker_ = std::make_unique<Speaker>(*sink_, options.volume, &clock_);
  speaker_->RecordLevels(&levels_);
  speaker_->RecordTones(&tones_);
}

void HeadlessMachine::PressKeyAt(int64_t atNs, uint8_t scanCode, uint8_t charCode) {
  keys_.Add(atNs, KeyEvent{scanCode, charCode, false});
}

void HeadlessMachine::Notice(std::string_view text) {
  if (std::find(notices_.begin(), notices_.end(), text) == notices_.end()) {
    notices_.emplace_back(text);
  }
}

const std::vector<float>& HeadlessMachine::pcm() const {
  static const std::vector<float> kNone;
  return memorySink_ != nullptr ? memorySink_->frames() : kNone;
}

}  // namespace vocamire
