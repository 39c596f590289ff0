#include "platform/host/terminal_key_source.h"

#include <poll.h>
#include <signal.h>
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

void TerminalKeySource::Take(const InputEvent& event) {
  if (event.IsKeyPress() && terminal_ != nullptr) {
    if (const int signalNumber = terminal_->SignalFor(event.key.charCode)) {
      raise(signalNumber);
      return;
    }
  }
  ready_.push_back(event);
}

void TerminalKeySource::Poll() {
  if (terminal_ == nullptr || !terminal_->raw()) return;
  const int fd = terminal_->inputFd();
  bytes_.clear();
  pollfd ready{fd, POLLIN, 0};
  while (bytes_.size() < kMaxReadBytes && poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN)) {
    char buffer[256];
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    bytes_.append(buffer, static_cast<size_t>(got));
  }
  const int64_t now = clock_.NowNs();
  if (!bytes_.empty()) {
    for (const InputEvent& input : decoder_.Feed(bytes_, now)) Take(input);
  }
  if (decoder_.pending()) {
    for (const InputEvent& input : decoder_.Expire(now)) Take(input);
  }
}

bool TerminalKeySource::Next(InputEvent& event) {
  if (ready_.empty()) Poll();
  // After a key's own signal too, the interruption comes first.
  if (!interruptDelivered_) {
    if (int signalNumber = InterruptFlag::signal()) {
      interruptDelivered_ = true;
      event = InputEvent::Interrupt(signalNumber);
      return true;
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
  // A signal (an interruption, a resize, the terminal taken back) ends the wait early: ppoll
  // returns with EINTR on this thread, and the terminal's self-pipe wakes it from any other.
  if (terminal_ != nullptr && terminal_->raw()) {
    pollfd ready[2] = {{terminal_->inputFd(), POLLIN, 0}, {terminal_->wakeFd(), POLLIN, 0}};
    ppoll(ready, ready[1].fd >= 0 ? 2 : 1, &timeout, nullptr);
    if (ready[1].revents & POLLIN) terminal_->DrainWakeups();
  } else {
    ppoll(nullptr, 0, &timeout, nullptr);
  }
}

}  // namespace vocamire
