#pragma once

// A serial device with modem lines, for the digitizer port's tests. Its CTS follows a script:
// one level for the program thread's readings (the adjustment screen), and a pattern over the
// sampling thread's readings, one reading being one sample tick. Every change of the output
// lines is recorded, and any operation can be made to fail as a device would. The test owns
// the device and hands the port its lines (Connect), so that what the port left on the lines
// can be seen after the port is gone. The device must outlive the lines it hands out.
//
// Threads: the thread that makes the device is the program thread; readings from any other
// are the sampling thread's ticks. Every call may come from either.

#include <sys/ioctl.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/modem_lines.h"

namespace vocamire::testing {

class FakeSerialDevice {
 public:
  // The kernel's TIOCM_OUT1, TIOCM_OUT2 and TIOCM_LOOP, whose header (asm/termios.h) cannot be
  // included beside the C library's.
  static constexpr int kOut1 = 0x2000;
  static constexpr int kOut2 = 0x4000;
  static constexpr int kLoop = 0x8000;
  // The lines a program may set; the others (CTS, DSR, CD, RI) are the device's.
  static constexpr int kOutputs = TIOCM_DTR | TIOCM_RTS | kOut1 | kOut2 | kLoop;

  struct Change {
    enum class Kind { kRaise, kSet };
    Kind kind;
    int lines;  // as the port gave them
    bool operator==(const Change&) const = default;
  };

  // The lines as the device has them before anyone opens it; its CTS bit is ignored (the
  // script gives CTS).
  explicit FakeSerialDevice(int lines = 0);

  // The lines a port works through.
  std::unique_ptr<ModemLines> Connect();

  // CTS as the program thread reads it.
  void SetCts(bool high);
  // CTS at each tick, counted over every sampling reading since the device was made.
  void ScriptTicks(std::function<bool(uint64_t tick)> cts);
  // From that tick on, sampling readings fail with error; UINT64_MAX: they do not.
  void FailTicksFrom(uint64_t tick, int error);
  // From that tick on, sampling readings wait until Release: a device that stopped answering.
  void HoldTicksFrom(uint64_t tick);
  void Release();
  // What fails with error from now on (0: nothing): opening (ModemLines::kNotADevice too),
  // every reading, every change of the lines.
  void FailOpen(int error);
  void FailReads(int error);
  void FailChanges(int error);

  // All the lines now, CTS as the program thread would read it.
  int lines() const;
  std::vector<Change> changes() const;
  bool isOpen() const;
  uint64_t ticksRead() const;

 private:
  class Lines;

  int Open();
  void Close();
  int Get(int& lines);
  int ChangeLines(Change::Kind kind, int lines);

  const std::thread::id programThread_ = std::this_thread::get_id();
  mutable std::mutex mutex_;
  std::condition_variable released_;
  int lines_;
  bool cts_ = false;
  std::function<bool(uint64_t)> tickCts_;
  uint64_t ticks_ = 0;
  uint64_t failTicksFrom_ = UINT64_MAX;
  int tickError_ = 0;
  uint64_t holdTicksFrom_ = UINT64_MAX;
  int openError_ = 0;
  int readError_ = 0;
  int changeError_ = 0;
  bool open_ = false;
  std::vector<Change> changes_;
};

}  // namespace vocamire::testing
