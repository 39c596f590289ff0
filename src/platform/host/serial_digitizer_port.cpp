/*
 * Reads a one-bit signal from a serial port's CTS line and tells which ports sit behind USB.
 * Powering, direct readings and sampling open the device on demand, and it stays open until
 * PowerOff. While sampling runs, the sampler calls back into the modem lines, so it is stopped
 * before they are restored and closed. Fail turns host errno values into DOS error numbers and
 * keeps the text for problem(). The USB lookup uses only the file system.
 */
#include "platform/host/serial_digitizer_port.h"

#include <sys/ioctl.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/dos_file_system.h"
#include "platform/host/host_dos_file_system.h"

namespace vocamire {

namespace {

// A sampling thread that delivers nothing for this long has stopped (it cannot fall behind by
// more than its queue, about a second): the recording fails rather than hang.
constexpr std::chrono::seconds kTakeTimeout{2};

// Drivers of USB serial adapters, by the names the kernel gives them; an adapter whose driver
// is not among them is still found by its place on a USB bus.
constexpr std::array<std::string_view, 6> kUsbSerialDrivers = {"ftdi_sio", "ch341",  "ch341-uart",
                                                               "pl2303",   "cp210x", "cdc_acm"};

std::string ErrnoWords(int hostErrno) {
  switch (hostErrno) {
    case ENOENT:
      return "no such device";
    case EACCES:
    case EPERM:
      return "permission denied (serial ports usually belong to the group dialout)";
    case EBUSY:
      return "in use by another program";
    case ENOTTY:
    case EINVAL:
      return "has no modem lines (not a serial port)";
    case ETIMEDOUT:
      return "the sampling thread stopped delivering";
    default:
      return std::strerror(hostErrno);
  }
}

}  // namespace

// systemClock_ is bound here by reference before it is constructed; its declaration ahead of
// sampler_ makes it live by the time the sampler receives it.
SerialDigitizerPort::SerialDigitizerPort(std::string devicePath,
                                         TickSampler::Options samplerOptions)
    : SerialDigitizerPort(std::move(devicePath), std::make_unique<DeviceModemLines>(), systemClock_,
                          samplerOptions) {}

SerialDigitizerPort::SerialDigitizerPort(std::string devicePath, std::unique_ptr<ModemLines> lines,
                                         Clock& clock, TickSampler::Options samplerOptions)
    : devicePath_(std::move(devicePath)),
      lines_(std::move(lines)),
      sampler_(
          clock,
          [this](bool& level) {
            int lines = 0;
            if (int error = lines_->Get(lines); error != 0) return error;
            level = (lines & TIOCM_CTS) != 0;
            return 0;
          },
          samplerOptions) {}

SerialDigitizerPort::~SerialDigitizerPort() { PowerOff(); }

// A hostErrno of 0 marks a failure without an errno, as for "not a serial device", and is reported
// as access denied.
int SerialDigitizerPort::Fail(int hostErrno, const std::string& what) {
  problem_ = devicePath_ + ": " + what;
  return hostErrno == 0 ? dos_error::kAccessDenied : DosErrorFromErrno(hostErrno);
}

int SerialDigitizerPort::Open() {
  if (open_) return dos_error::kNone;
  if (int error = lines_->Open(devicePath_); error != 0) {
    return error == ModemLines::kNotADevice ? Fail(0, "not a serial device")
                                            : Fail(error, ErrnoWords(error));
  }
  open_ = true;
  // A successful open drops the reason left by an earlier failure.
  problem_.clear();
  return dos_error::kNone;
}

int SerialDigitizerPort::PowerOn() {
  if (powered_) return dos_error::kNone;
  if (int error = Open(); error != dos_error::kNone) return error;
  // The lines must be read before DTR and RTS are raised, or PowerOff would put back the raised
  // state.
  if (int error = lines_->Get(savedLines_); error != 0) return Fail(error, ErrnoWords(error));
  if (int error = lines_->Raise(TIOCM_DTR | TIOCM_RTS); error != 0) {
    return Fail(error, ErrnoWords(error));
  }
  powered_ = true;
  // The sampler's count is not reset here; missedTicks() subtracts this baseline, so 7 missed
  // before and 10 now reads as 3.
  missedAtPowerOn_ = sampler_.missedTicks();
  return dos_error::kNone;
}

void SerialDigitizerPort::PowerOff() {
  sampler_.Stop();
  // Restoring needs the device still open, and savedLines_ holds a reading only after a successful
  // PowerOn.
  if (powered_) lines_->Set(savedLines_);
  powered_ = false;
  lines_->Close();
  open_ = false;
}

bool SerialDigitizerPort::ReadLevel() {
  if (Open() != dos_error::kNone) return false;
  int lines = 0;
  return lines_->Get(lines) == 0 && (lines & TIOCM_CTS) != 0;
}

int SerialDigitizerPort::SampleTicks(std::span<uint8_t> levels) {
  if (int error = Open(); error != dos_error::kNone) return error;
  sampler_.Start();
  if (int error = sampler_.Take(levels, kTakeTimeout); error != 0) {
    return Fail(error, ErrnoWords(error));
  }
  return dos_error::kNone;
}

void SerialDigitizerPort::StopSampleTick() { sampler_.Stop(); }

std::string UsbSerialDriver(const std::string& devicePath, const std::string& sysfsRoot) {
  namespace fs = std::filesystem;
  std::error_code error;
  // Following links first turns an alias into the kernel's node name, so a link to /dev/ttyUSB0
  // looks up ttyUSB0 in sysfs.
  const fs::path node = fs::canonical(devicePath, error);
  if (error) return {};
  const fs::path device = fs::path(sysfsRoot) / "class" / "tty" / node.filename() / "device";
  const fs::path driverLink = fs::read_symlink(device / "driver", error);
  const std::string driver = error ? std::string() : driverLink.filename().string();
  for (std::string_view known : kUsbSerialDrivers) {
    if (driver == known) return driver;
  }
  // Any other adapter on a USB bus: its device lies below a USB host controller's port.
  const fs::path place = fs::canonical(device, error);
  if (error) return {};
  const fs::path root = fs::canonical(sysfsRoot, error);
  if (error) return {};
  // Taken relative to the root, so a "/usb" in sysfsRoot's own path cannot match; the leading
  // slash lets the first component match too. For example, devices/pci0/usb1/1-2 becomes
  // /devices/pci0/usb1/1-2 and matches.
  const std::string inside = "/" + place.lexically_relative(root).string();
  if (inside.find("/usb") != std::string::npos) return driver.empty() ? "usb" : driver;
  return {};
}

}  // namespace vocamire
