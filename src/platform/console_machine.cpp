#include "platform/console_machine.h"

#include <cstdio>

namespace vocamire {

std::unique_ptr<ConsoleMachine> ConsoleMachine::Create(const AudioOptions& options,
                                                       bool terminalKeys,
                                                       AudioDeviceOpener openDevice,
                                                       std::string& error) {
  std::unique_ptr<ConsoleMachine> machine(new ConsoleMachine());
  if (terminalKeys) machine->terminal_ = std::make_unique<Terminal>();
  machine->keys_ = std::make_unique<TerminalKeySource>(machine->clock_, machine->terminal_.get());
  machine->keyboard_ = std::make_unique<Keyboard>(*machine->keys_);
  machine->mouse_ = std::make_unique<Mouse>(*machine->keyboard_, false);
  std::string notice;
  machine->sink_ = OpenAudioSink(options, machine->clock_, true, openDevice, notice, error);
  if (!machine->sink_) return nullptr;
  machine->speaker_ = std::make_unique<Speaker>(*machine->sink_, options.volume());
  if (!notice.empty()) machine->Notice(notice);
  return machine;
}

void ConsoleMachine::Notice(std::string_view text) {
  if (!noticed_.emplace(text).second) return;  // each notice once
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

}  // namespace vocamire
