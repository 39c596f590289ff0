#include "platform/host/serial_digitizer_port.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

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

SerialDigitizerPort::SerialDigitizerPort(std::string devicePath,
                                         TickSampler::Options samplerOptions)
    : devicePath_(std::move(devicePath)),
      sampler_(
          clock_,
          [this](bool& level) {
            int lines = 0;
            if (ioctl(fd_, TIOCMGET, &lines) != 0) return errno;
            level = (lines & TIOCM_CTS) != 0;
            return 0;
          },
          samplerOptions) {}

SerialDigitizerPort::~SerialDigitizerPort() { PowerOff(); }

int SerialDigitizerPort::Fail(int hostErrno, const std::string& what) {
  problem_ = devicePath_ + ": " + what;
  return hostErrno == 0 ? dos_error::kAccessDenied : DosErrorFromErrno(hostErrno);
}

int SerialDigitizerPort::Open() {
  if (fd_ >= 0) return dos_error::kNone;
  struct stat info {};
  if (stat(devicePath_.c_str(), &info) != 0) return Fail(errno, ErrnoWords(errno));
  // Only a device may be opened read-write here: never a file someone named by mistake.
  if (!S_ISCHR(info.st_mode)) return Fail(0, "not a serial device");
  // No waiting for a carrier: a port with nothing on it must not hang the program.
  const int fd = open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Fail(errno, ErrnoWords(errno));
  int lines = 0;
  if (ioctl(fd, TIOCMGET, &lines) != 0) {
    const int error = errno;
    close(fd);
    return Fail(error, ErrnoWords(error));
  }
  fd_ = fd;
  problem_.clear();
  return dos_error::kNone;
}

void SerialDigitizerPort::Close() {
  if (fd_ < 0) return;
  close(fd_);
  fd_ = -1;
}

int SerialDigitizerPort::PowerOn() {
  if (powered_) return dos_error::kNone;
  if (int error = Open(); error != dos_error::kNone) return error;
  if (ioctl(fd_, TIOCMGET, &savedLines_) != 0) return Fail(errno, ErrnoWords(errno));
  const int supply = TIOCM_DTR | TIOCM_RTS;
  if (ioctl(fd_, TIOCMBIS, &supply) != 0) return Fail(errno, ErrnoWords(errno));
  powered_ = true;
  missedAtPowerOn_ = sampler_.missedTicks();
  return dos_error::kNone;
}

void SerialDigitizerPort::PowerOff() {
  sampler_.Stop();
  if (powered_) ioctl(fd_, TIOCMSET, &savedLines_);
  powered_ = false;
  Close();
}

bool SerialDigitizerPort::ReadLevel() {
  if (Open() != dos_error::kNone) return false;
  int lines = 0;
  return ioctl(fd_, TIOCMGET, &lines) == 0 && (lines & TIOCM_CTS) != 0;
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
  const std::string inside = "/" + place.lexically_relative(root).string();
  if (inside.find("/usb") != std::string::npos) return driver.empty() ? "usb" : driver;
  return {};
}

}  // namespace vocamire
