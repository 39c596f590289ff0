#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/clock.h"
#include "platform/digitizer.h"
#include "platform/host/modem_lines.h"
#include "platform/host/tick_sampler.h"

namespace vocamire {

// The digitizer on a real serial port (a device such as /dev/ttyS0): its output is the port's
// CTS line, and it draws its supply from DTR and RTS. PowerOn saves the modem-control lines
// (TIOCMGET) and asserts DTR and RTS (TIOCMBIS); PowerOff puts the saved lines back (TIOCMSET).
// A recording samples CTS on a sampling thread of its own (TickSampler), one reading of the
// modem status per tick; the adjustment screen reads it directly.
//
// The device is opened without waiting for a carrier, so no open can hang; what is not a
// character device with modem lines (a pseudo-terminal, a file) is refused. Failures are DOS
// error numbers, with their reason in problem(). Program thread only.
class SerialDigitizerPort final : public DigitizerPort {
 public:
  // The device at devicePath, through its ioctls, sampled on the host's monotonic clock.
  explicit SerialDigitizerPort(std::string devicePath,
                               TickSampler::Options samplerOptions = TickSampler::Options{});
  // The port on the lines and the clock given (a test's scripted device and stepping clock);
  // the clock must outlive the port, and must move while read (SampleTickPacer).
  SerialDigitizerPort(std::string devicePath, std::unique_ptr<ModemLines> lines, Clock& clock,
                      TickSampler::Options samplerOptions = TickSampler::Options{});
  ~SerialDigitizerPort() override;
  SerialDigitizerPort(const SerialDigitizerPort&) = delete;
  SerialDigitizerPort& operator=(const SerialDigitizerPort&) = delete;

  int PowerOn() override;
  void PowerOff() override;
  // The CTS line now; low when the port cannot be read.
  bool ReadLevel() override;
  // The first call after PowerOn (or after StopSampleTick) starts the sampling thread; the port
  // is opened then if PowerOn did not open it.
  int SampleTicks(std::span<uint8_t> levels) override;
  void StopSampleTick() override;
  uint64_t missedTicks() const override { return sampler_.missedTicks() - missedAtPowerOn_; }
  std::string problem() const override { return problem_; }

  const std::string& devicePath() const { return devicePath_; }

 private:
  // Opens the device and checks that it has modem lines; a DOS error number.
  int Open();
  int Fail(int hostErrno, const std::string& what);

  std::string devicePath_;
  SystemClock systemClock_;  // the hardware keeps real time, whatever the machine's clock does
  std::unique_ptr<ModemLines> lines_;
  TickSampler sampler_;
  bool open_ = false;
  bool powered_ = false;
  int savedLines_ = 0;
  uint64_t missedAtPowerOn_ = 0;
  std::string problem_;
};

// The driver of the USB serial adapter behind devicePath (ftdi_sio, ch341-uart, pl2303, ...), as
// the kernel's sysfs under sysfsRoot tells it (class/tty/NAME/device/driver, NAME the device
// node's name after links); empty when the port is not behind USB (a native port, a
// pseudo-terminal, a path that is no device). Such an adapter reports its modem lines to the
// computer only every 1 to 16 ms, far too seldom to sample speech at 16572 Hz.
std::string UsbSerialDriver(const std::string& devicePath, const std::string& sysfsRoot = "/sys");

}  // namespace vocamire
