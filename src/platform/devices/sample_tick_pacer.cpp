#include "platform/devices/sample_tick_pacer.h"

#include "platform/clock.h"
#include "platform/devices/pc_timer.h"

namespace vocamire {

namespace {
constexpr uint64_t kNsPerSecond = 1'000'000'000;
}  // namespace

void SampleTickPacer::Start() {
  startNs_ = clock_.NowNs();
  next_ = 0;
  missed_ = 0;
}

int64_t SampleTickPacer::DeadlineNs(uint64_t tick) const {
  // Timer counts to nanoseconds in two parts, so that the product never overflows.
  const uint64_t counts = tick * pc_timer::kSampleDivisor;
  const uint64_t whole = counts / pc_timer::kInputHz;
  const uint64_t part = counts % pc_timer::kInputHz;
  return startNs_ +
         static_cast<int64_t>(whole * kNsPerSecond + part * kNsPerSecond / pc_timer::kInputHz);
}

uint64_t SampleTickPacer::TicksDueBy(int64_t nowNs) const {
  if (nowNs < startNs_) return 0;
  // The inverse of DeadlineNs, in the same two parts, then put right where it rounded.
  const auto elapsed = static_cast<uint64_t>(nowNs - startNs_);
  const uint64_t counts = elapsed / kNsPerSecond * pc_timer::kInputHz +
                          elapsed % kNsPerSecond * pc_timer::kInputHz / kNsPerSecond;
  uint64_t due = counts / pc_timer::kSampleDivisor + 1;
  while (DeadlineNs(due) <= nowNs) ++due;
  while (due > 0 && DeadlineNs(due - 1) > nowNs) --due;
  return due;
}

bool SampleTickPacer::WaitForTick() {
  const int64_t deadline = DeadlineNs(next_);
  int64_t now = clock_.NowNs();
  // Only the clock is read while waiting, with no pause instruction: under a hypervisor a
  // pause loop is taken for a spinning lock, and the virtual processor is given away for
  // milliseconds.
  while (now < deadline) now = clock_.NowNs();
  ++next_;
  if (now < DeadlineNs(next_)) return true;
  ++missed_;
  return false;
}

void SampleTickPacer::SleepUntilTick(uint64_t tick) {
  const int64_t wait = DeadlineNs(tick) - clock_.NowNs();
  if (wait > 0) clock_.SleepNs(wait);
}

}  // namespace vocamire
