#include "platform/host/tick_queue.h"

#include <algorithm>

namespace vocamire {

TickQueue::TickQueue(size_t capacityTicks) : ring_(std::max<size_t>(capacityTicks, 1)) {}

size_t TickQueue::Push(std::span<const uint8_t> levels) {
  std::lock_guard lock(mutex_);
  if (closed_) return 0;
  const size_t n = std::min(levels.size(), ring_.size() - count_);
  for (size_t i = 0; i < n; ++i) ring_[(head_ + count_ + i) % ring_.size()] = levels[i];
  count_ += n;
  // The consumer is woken only when what it waits for is all there: a sampling thread pushes
  // every tick, and a wake-up for each would cost it more than the tick's period allows.
  if (consumerWants_ != 0 && count_ >= consumerWants_) consumerWake_.notify_one();
  return n;
}

bool TickQueue::PushAll(std::span<const uint8_t> levels) {
  while (!levels.empty()) {
    levels = levels.subspan(Push(levels));
    if (levels.empty()) break;
    std::unique_lock lock(mutex_);
    // Room for the whole rest, or for a quarter of the ring, whichever is less: the producer
    // then refills in large steps rather than a level at a time.
    producerWants_ = std::min(levels.size(), std::max<size_t>(ring_.size() / 4, 1));
    producerWake_.wait(lock, [&] { return closed_ || ring_.size() - count_ >= producerWants_; });
    producerWants_ = 0;
    if (closed_) return false;
  }
  return true;
}

size_t TickQueue::TakeLocked(std::span<uint8_t> out) {
  const size_t n = std::min(out.size(), count_);
  for (size_t i = 0; i < n; ++i) out[i] = ring_[(head_ + i) % ring_.size()];
  head_ = (head_ + n) % ring_.size();
  count_ -= n;
  if (producerWants_ != 0 && ring_.size() - count_ >= producerWants_) producerWake_.notify_one();
  return n;
}

size_t TickQueue::Pop(std::span<uint8_t> out, std::chrono::nanoseconds timeout) {
  std::unique_lock lock(mutex_);
  if (count_ < out.size() && !closed_) {
    consumerWants_ = std::min(out.size(), ring_.size());
    consumerWake_.wait_for(lock, timeout, [&] { return closed_ || count_ >= consumerWants_; });
    consumerWants_ = 0;
  }
  return TakeLocked(out);
}

size_t TickQueue::TryPop(std::span<uint8_t> out) {
  std::lock_guard lock(mutex_);
  return TakeLocked(out);
}

bool TickQueue::WaitFor(size_t count, std::chrono::nanoseconds timeout) {
  std::unique_lock lock(mutex_);
  count = std::min(count, ring_.size());
  if (count_ < count && !closed_) {
    consumerWants_ = count;
    consumerWake_.wait_for(lock, timeout, [&] { return closed_ || count_ >= count; });
    consumerWants_ = 0;
  }
  return count_ >= count;
}

void TickQueue::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  consumerWake_.notify_all();
  producerWake_.notify_all();
}

void TickQueue::Reset() {
  std::lock_guard lock(mutex_);
  head_ = 0;
  count_ = 0;
  closed_ = false;
}

size_t TickQueue::size() const {
  std::lock_guard lock(mutex_);
  return count_;
}

}  // namespace vocamire
