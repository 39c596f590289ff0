#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace vocamire {

// The levels (0 or 1) of sample ticks on their way from the thread that makes them (a sampling
// thread, an encoder) to the program thread that records them, oldest first, in a ring of fixed
// size. Waits have a timeout, so that a producer that has stopped can never hang the program.
//
// Thread safety: one producer thread (Push, PushAll) and one consumer thread (Pop, TryPop,
// WaitFor) at the same time; Close and size from either. Reset only while neither side uses it.
class TickQueue {
 public:
  explicit TickQueue(size_t capacityTicks);

  // Producer: appends what fits of levels, at once; returns how many (a real-time producer that
  // cannot wait counts the rest as lost).
  size_t Push(std::span<const uint8_t> levels);
  // Producer: appends all of levels, waiting for room as the consumer takes them. False when the
  // queue was closed first (the rest is not queued).
  bool PushAll(std::span<const uint8_t> levels);

  // Consumer: fills out with the oldest levels, waiting up to timeout for all of them to be
  // there. Returns how many it took: fewer than out.size() only when the queue was closed or
  // the time ran out (then every level there was is taken).
  size_t Pop(std::span<uint8_t> out, std::chrono::nanoseconds timeout);
  // Consumer: takes up to out.size() levels there are now; returns how many.
  size_t TryPop(std::span<uint8_t> out);
  // Consumer: waits up to timeout until at least count levels are queued; whether they are
  // (a closed queue answers at once with what it holds).
  bool WaitFor(size_t count, std::chrono::nanoseconds timeout);

  // No more levels come: the waiting side wakes, PushAll gives up, Pop takes what is left.
  void Close();
  // Empty and open again, for the next run of producer and consumer.
  void Reset();

  size_t size() const;
  size_t capacity() const { return ring_.size(); }

 private:
  size_t TakeLocked(std::span<uint8_t> out);

  mutable std::mutex mutex_;
  std::condition_variable consumerWake_;
  std::condition_variable producerWake_;
  std::vector<uint8_t> ring_;
  size_t head_ = 0;  // the oldest level
  size_t count_ = 0;
  size_t consumerWants_ = 0;  // levels the waiting consumer needs; 0 when none waits
  size_t producerWants_ = 0;  // room the waiting producer needs; 0 when none waits
  bool closed_ = false;
};

}  // namespace vocamire
