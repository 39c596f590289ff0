#pragma once

#include <string>

namespace vocamire {

// The modem lines of one serial device, the few operations the digitizer's port needs: open the
// device and check it has modem lines, read the lines, raise some, set them all, close it. Lines
// are the kernel's TIOCM_* bits (TIOCM_DTR, TIOCM_CTS, ...). Every call but Close answers 0 or
// an errno value. A seam, so that the port's logic runs in tests on a scripted device.
//
// Threads: Get may run on a sampling thread while the program thread makes any call but Open
// and Close (which come only while no sampling thread runs); everything else is program thread.
class ModemLines {
 public:
  // What Open answers for a path that is no character device (a file someone named, a folder):
  // such a path is never opened, so it cannot be written to.
  static constexpr int kNotADevice = -1;

  virtual ~ModemLines() = default;

  // Opens the device at path without waiting for a carrier (a port with nothing on it must not
  // hang the program), refusing what has no modem lines. Only when not open.
  virtual int Open(const std::string& path) = 0;
  // Nothing when not open.
  virtual void Close() = 0;

  // The lines now (TIOCMGET).
  virtual int Get(int& lines) = 0;
  // Raises the given lines, leaving the others as they are (TIOCMBIS).
  virtual int Raise(int lines) = 0;
  // Sets the output lines to lines (TIOCMSET); the status lines in it are the device's own and
  // change nothing.
  virtual int Set(int lines) = 0;
};

// The modem lines of a real serial device, through its ioctls.
class DeviceModemLines final : public ModemLines {
 public:
  DeviceModemLines() = default;
  ~DeviceModemLines() override { Close(); }
  DeviceModemLines(const DeviceModemLines&) = delete;
  DeviceModemLines& operator=(const DeviceModemLines&) = delete;

  int Open(const std::string& path) override;
  void Close() override;
  int Get(int& lines) override;
  int Raise(int lines) override;
  int Set(int lines) override;

 private:
  int fd_ = -1;
};

}  // namespace vocamire
