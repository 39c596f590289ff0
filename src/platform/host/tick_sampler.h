#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <thread>

#include "platform/host/tick_queue.h"

namespace vocamire {

class Clock;

// The sample tick on a host: a thread of its own reads a line at every tick's deadline
// (SampleTickPacer, busy-waiting) and queues the level, while the program thread takes the
// levels a byte at a time, between which it looks at the keyboard. Where the host sets a core
// aside (isolcpus) and grants real-time scheduling, the thread takes both; elsewhere it runs as
// an ordinary thread, which the scheduler shares fairly with the program thread. Ticks it could
// not sample in time are counted, never hidden: late ones (the level is read late, so that the
// count keeps time) and ones the program thread left no room for.
//
// Threads: Start, Stop, Take and the accessors from the program thread; readLine and the clock
// run on the sampling thread (the clock must move while read, as SampleTickPacer says).
class TickSampler {
 public:
  // Reads the line: 0 and the level, or an errno value, which ends the sampling.
  using LineReader = std::function<int(bool& level)>;

  struct Options {
    bool realTime = true;       // a core set aside, with real-time scheduling, where there is one
    size_t queueTicks = 16384;  // about a second: what the program thread may fall behind
  };

  TickSampler(Clock& clock, LineReader readLine, Options options);
  TickSampler(Clock& clock, LineReader readLine) : TickSampler(clock, std::move(readLine), {}) {}
  ~TickSampler();
  TickSampler(const TickSampler&) = delete;
  TickSampler& operator=(const TickSampler&) = delete;

  // Starts the thread: its tick 0 falls due as soon as it runs. Nothing when it runs already.
  void Start();
  // Ends the thread and forgets what it had queued. Nothing when it is not running.
  void Stop();
  bool running() const { return thread_.joinable(); }

  // The next levels.size() levels, in time order: 0, or the errno value of the read that failed
  // (ETIMEDOUT when the thread delivered nothing for timeout).
  int Take(std::span<uint8_t> levels, std::chrono::nanoseconds timeout);

  // Late and lost ticks since the first Start.
  uint64_t missedTicks() const { return missed_.load(std::memory_order_relaxed); }
  // Whether the running thread was granted real-time scheduling.
  bool realTimeGranted() const { return realTimeGranted_.load(std::memory_order_relaxed); }

 private:
  void Run(int programCpu);

  Clock& clock_;
  LineReader readLine_;
  Options options_;
  TickQueue queue_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> error_{0};
  std::atomic<uint64_t> missed_{0};
  std::atomic<bool> realTimeGranted_{false};
};

}  // namespace vocamire
