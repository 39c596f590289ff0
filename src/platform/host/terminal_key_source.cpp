#include "platform/host/terminal_key_source.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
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
    bytes_.clear();
    pollfd ready{fd, POLLIN, 0};
    while (bytes_.size() < kMaxReadBytes && poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN)) {
      char buffer[256];
      ssize_t got = read(fd, buffer, sizeof buffer);
      if (got <= 0) break;
      bytes_.append(buffer, static_cast<size_t>(got));
    }
    int64_t now = clock_.NowNs();
    if (!bytes_.empty()) {
      for (const InputEvent& input : decoder_.Feed(bytes_, now)) ready_.push_back(input);
    }
    if (decoder_.pending()) {
      for (const InputEvent& input : decoder_.Expire(now)) ready_.push_back(input);
    }
  }
  if (ready_.empty()) return false;
  event = ready_.front();
  ready_.pop_front();
  return true;
}

void TerminalKeySource::WaitNs(Clock& clock, int64_t timeoutNs) {
  (void)clock;  // the terminal's own wait keeps real time
  if (!ready_.empty() || timeoutNs <= 0) return;
  if (InterruptFlag::signal() != 0 && !interruptDelivered_) return;
  // An Esc waiting to be told from a sequence is due when its timeout ends.
  if (decoder_.pending()) timeoutNs = std::min(timeoutNs, TerminalInputDecoder::kEscTimeoutNs);
  const timespec timeout{static_cast<time_t>(timeoutNs / 1'000'000'000),
                         static_cast<long>(timeoutNs % 1'000'000'000)};
  // A signal (an interruption, a resize) ends the wait early: ppoll returns with EINTR.
  if (terminal_ != nullptr && terminal_->raw()) {
    pollfd ready{terminal_->inputFd(), POLLIN, 0};
    ppoll(&ready, 1, &timeout, nullptr);
  } else {
    ppoll(nullptr, 0, &timeout, nullptr);
  }
}

}  // namespace vocamire
