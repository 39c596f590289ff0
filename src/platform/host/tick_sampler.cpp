#include "platform/host/tick_sampler.h"

#include <pthread.h>
#include <sched.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "platform/devices/sample_tick_pacer.h"
#include "platform/host/private/sampling_core.h"

namespace vocamire {

namespace {

// Above SCHED_OTHER, which is what matters, and below the kernel's interrupt threads (50) and
// the sound servers' real-time threads, which must still run on the other cores.
constexpr int kRealTimePriority = 10;

// Real-time scheduling on a core of its own (ChooseSamplingCore). Not on a shared core: there
// it holds off whatever the scheduler puts beside it, the program thread included. (Measured
// on a busy 15-core machine without cores set aside: the program thread's bytes then came up
// to hundreds of milliseconds late, and no fewer ticks were missed.) Returns whether it was
// granted.
bool TakeRealTimeCore(int programCpu) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
  std::ifstream file("/sys/devices/system/cpu/isolated");
  std::string isolated;
  std::getline(file, isolated);
  const int cpu = ChooseSamplingCore(allowed, programCpu, isolated);
  if (cpu < 0) return false;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  if (pthread_setaffinity_np(pthread_self(), sizeof one, &one) != 0) return false;
  sched_param param{};
  param.sched_priority = kRealTimePriority;
  return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

}  // namespace

TickSampler::TickSampler(Clock& clock, LineReader readLine, Options options)
    : clock_(clock),
      readLine_(std::move(readLine)),
      options_(options),
      queue_(options.queueTicks) {}

TickSampler::~TickSampler() { Stop(); }

void TickSampler::Start() {
  if (thread_.joinable()) return;
  stop_.store(false);
  error_.store(0);
  queue_.Reset();
  thread_ = std::thread([this, programCpu = sched_getcpu()] { Run(programCpu); });
}

void TickSampler::Stop() {
  if (!thread_.joinable()) return;
  stop_.store(true);
  queue_.Close();
  thread_.join();
  queue_.Reset();
}

int TickSampler::Take(std::span<uint8_t> levels, std::chrono::nanoseconds timeout) {
  if (!thread_.joinable()) return EINVAL;
  const size_t taken = queue_.Pop(levels, timeout);
  if (taken == levels.size()) return 0;
  const int error = error_.load();
  return error != 0 ? error : ETIMEDOUT;
}

void TickSampler::Run(int programCpu) {
  realTimeGranted_.store(options_.realTime && TakeRealTimeCore(programCpu),
                         std::memory_order_relaxed);
  SampleTickPacer pacer(clock_);
  pacer.Start();
  while (!stop_.load(std::memory_order_relaxed)) {
    const bool onTime = pacer.WaitForTick();
    bool level = false;
    if (int error = readLine_(level); error != 0) {
      error_.store(error);
      break;
    }
    const uint8_t value = level ? 1 : 0;
    const bool queued = queue_.Push(std::span<const uint8_t>(&value, 1)) == 1;
    if (!queued && stop_.load(std::memory_order_relaxed)) break;  // closed by Stop
    // A tick both late and without room is one tick missed.
    if (!onTime || !queued) missed_.fetch_add(1, std::memory_order_relaxed);
  }
  queue_.Close();
}

}  // namespace vocamire
