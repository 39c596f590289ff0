#include "platform/host/terminal_key_source.h"

#include <poll.h>
#include <unistd.h>

#include <string>

#include "platform/clock.h"
#include "platform/host/terminal.h"

namespace vocamire {

namespace {
// Read at most this much per call: a huge paste cannot hold the caller up.
constexpr size_t kMaxReadBytes = 4096;
}  // namespace

TerminalKeySource::TerminalKeySource(Clock& clock, const Terminal* terminal)
    : clock_(clock), terminal_(terminal) {}

bool TerminalKeySource::Next(InputEvent& event) {
  if (!interruptDelivered_) {
    if (int signalNumber = InterruptFlag::signal()) {
      interruptDelivered_ = true;
      event = InputEvent::Interrupt(signalNumber);
      return true;
    }
  }
  if (ready_.empty() && terminal_ != nullptr && terminal_->raw()) {
    const int fd = terminal_->inputFd();
    std::string bytes;
    pollfd ready{fd, POLLIN, 0};
    while (bytes.size() < kMaxReadBytes && poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN)) {
      char buffer[256];
      ssize_t got = read(fd, buffer, sizeof buffer);
      if (got <= 0) break;
      bytes.append(buffer, static_cast<size_t>(got));
    }
    int64_t now = clock_.NowNs();
    for (const InputEvent& input : decoder_.Feed(bytes, now)) ready_.push_back(input);
    for (const InputEvent& input : decoder_.Expire(now)) ready_.push_back(input);
  }
  if (ready_.empty()) return false;
  event = ready_.front();
  ready_.pop_front();
  return true;
}

}  // namespace vocamire
