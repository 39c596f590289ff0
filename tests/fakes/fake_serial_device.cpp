/*
 * Simulates a serial device's modem lines, with its state behind one mutex. A port works through a
 * Lines adapter, which forwards to the device's private operations. Output bits sit in lines_ and
 * CTS apart from them, joined when the lines are read. The program thread reads cts_, while any
 * other thread's readings take numbered ticks that can be scripted, failed or held.
 */
#include "fakes/fake_serial_device.h"

#include <cerrno>
#include <utility>

namespace vocamire::testing {

class FakeSerialDevice::Lines final : public ModemLines {
 public:
  explicit Lines(FakeSerialDevice& device) : device_(device) {}
  int Open(const std::string&) override { return device_.Open(); }
  void Close() override { device_.Close(); }
  int Get(int& lines) override { return device_.Get(lines); }
  int Raise(int lines) override { return device_.ChangeLines(Change::Kind::kRaise, lines); }
  int Set(int lines) override { return device_.ChangeLines(Change::Kind::kSet, lines); }

 private:
  FakeSerialDevice& device_;
};

// CTS is stripped so that cts_ or the script alone decides it; left in, the OR in a reading would
// keep it high.
FakeSerialDevice::FakeSerialDevice(int lines) : lines_(lines & ~TIOCM_CTS) {}

std::unique_ptr<ModemLines> FakeSerialDevice::Connect() { return std::make_unique<Lines>(*this); }

void FakeSerialDevice::SetCts(bool high) {
  std::lock_guard lock(mutex_);
  cts_ = high;
}

void FakeSerialDevice::ScriptTicks(std::function<bool(uint64_t tick)> cts) {
  std::lock_guard lock(mutex_);
  tickCts_ = std::move(cts);
}

void FakeSerialDevice::FailTicksFrom(uint64_t tick, int error) {
  std::lock_guard lock(mutex_);
  failTicksFrom_ = tick;
  tickError_ = error;
}

void FakeSerialDevice::HoldTicksFrom(uint64_t tick) {
  std::lock_guard lock(mutex_);
  holdTicksFrom_ = tick;
}

void FakeSerialDevice::Release() {
  {
    std::lock_guard lock(mutex_);
    holdTicksFrom_ = UINT64_MAX;
  }
  released_.notify_all();
}

void FakeSerialDevice::FailOpen(int error) {
  std::lock_guard lock(mutex_);
  openError_ = error;
}

void FakeSerialDevice::FailReads(int error) {
  std::lock_guard lock(mutex_);
  readError_ = error;
}

void FakeSerialDevice::FailChanges(int error) {
  std::lock_guard lock(mutex_);
  changeError_ = error;
}

int FakeSerialDevice::lines() const {
  std::lock_guard lock(mutex_);
  return lines_ | (cts_ ? TIOCM_CTS : 0);
}

bool FakeSerialDevice::isOpen() const {
  std::lock_guard lock(mutex_);
  return open_;
}

std::vector<FakeSerialDevice::Change> FakeSerialDevice::changes() const {
  std::lock_guard lock(mutex_);
  return changes_;
}

uint64_t FakeSerialDevice::ticksRead() const {
  std::lock_guard lock(mutex_);
  return ticks_;
}

int FakeSerialDevice::Open() {
  std::lock_guard lock(mutex_);
  if (openError_ != 0) return openError_;
  open_ = true;
  return 0;
}

void FakeSerialDevice::Close() {
  std::lock_guard lock(mutex_);
  open_ = false;
}

int FakeSerialDevice::Get(int& lines) {
  std::unique_lock lock(mutex_);
  if (!open_) return EBADF;
  if (readError_ != 0) return readError_;
  bool cts = cts_;
  if (std::this_thread::get_id() != programThread_) {
    // The tick number is taken before the wait, which frees the mutex so that Release can get in.
    // A failed reading returns before the increment, so the next one meets the same tick.
    const uint64_t tick = ticks_;
    released_.wait(lock, [&] { return tick < holdTicksFrom_; });
    if (tick >= failTicksFrom_) return tickError_;
    ++ticks_;
    // Runs with the mutex held, so the script must not call back into the device.
    if (tickCts_) cts = tickCts_(tick);
  }
  lines = lines_ | (cts ? TIOCM_CTS : 0);
  return 0;
}

int FakeSerialDevice::ChangeLines(Change::Kind kind, int lines) {
  std::lock_guard lock(mutex_);
  if (!open_) return EBADF;
  if (changeError_ != 0) return changeError_;
  // Recorded as given, even bits outside kOutputs; a refused change has already returned and
  // leaves no record.
  changes_.push_back({kind, lines});
  const int outputs = lines & kOutputs;
  // With DTR up, raising RTS leaves both up, while setting RTS drops DTR. Input bits survive
  // either way.
  lines_ = kind == Change::Kind::kRaise ? lines_ | outputs : (lines_ & ~kOutputs) | outputs;
  return 0;
}

}  // namespace vocamire::testing
