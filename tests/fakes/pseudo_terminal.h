#pragma once

// A pseudo-terminal for the serial port's tests: a character device and a terminal, but with
// no modem lines. And a fake sysfs tree that tells what kind of port stands behind a tty name.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace vocamire::testing {

class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
      const char* name = ptsname(master_);
      if (name != nullptr) path_ = name;
    }
  }
  ~PseudoTerminal() {
    if (master_ >= 0) close(master_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // The terminal's device (/dev/pts/N); empty when none could be made.
  const std::string& path() const { return path_; }

 private:
  int master_ = -1;
  std::string path_;
};

// Under root, the tty of devicePath's name as sysfs shows it: its device at devices/devicePlace,
// bound to the driver at bus/driver (none when driver is empty).
inline void WriteFakeSysfsTty(const std::filesystem::path& root, const std::string& devicePath,
                              const std::string& devicePlace, const std::string& driver) {
  namespace fs = std::filesystem;
  const fs::path device = root / "devices" / devicePlace;
  fs::create_directories(device);
  if (!driver.empty()) {
    fs::create_directories(root / "bus" / driver);
    fs::create_directory_symlink(root / "bus" / driver, device / "driver");
  }
  const fs::path tty = root / "class" / "tty" / fs::path(devicePath).filename();
  fs::create_directories(tty);
  fs::create_directory_symlink(device, tty / "device");
}

}  // namespace vocamire::testing
