#include "platform/offline_machine.h"

#include <cstdio>

namespace vocamire {

OfflineMachine::OfflineMachine(std::unique_ptr<AudioSink> sink, float volume, DosFileSystem& files)
    : files_(files), sink_(std::move(sink)), speaker_(*sink_, volume, &clock_) {}

void OfflineMachine::Notice(std::string_view text) {
  if (!noticed_.emplace(text).second) return;
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

}  // namespace vocamire
