#include "platform/host/serial_digitizer_port.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fakes/pseudo_terminal.h"
#include "fakes/temp_dir.h"

namespace vocamire {
namespace {

namespace fs = std::filesystem;

using testing::PseudoTerminal;

// What cannot be a digitizer's port is refused by every use, at once, with its reason: the
// recording fails with a status rather than hang.
TEST(SerialDigitizerPortTest, WhatIsNoSerialPortIsRefusedAtOnce) {
  testing::TempDir dir;
  const fs::path file = dir.Write("not-a-port", "text");
  PseudoTerminal pty;
  ASSERT_FALSE(pty.path().empty());
  struct Case {
    std::string path;
    int dosError;
    const char* reason;
  };
  const Case cases[] = {
      {(dir.path() / "ttyS9").string(), 2, "no such device"},
      {file.string(), 5, "not a serial device"},
      {dir.path().string(), 5, "not a serial device"},
      {"/dev/null", 83, "has no modem lines (not a serial port)"},
      {pty.path(), 83, "has no modem lines (not a serial port)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    SerialDigitizerPort port(c.path);
    EXPECT_EQ(port.PowerOn(), c.dosError);
    EXPECT_EQ(port.problem(), c.path + ": " + c.reason);
    const auto start = std::chrono::steady_clock::now();
    std::vector<uint8_t> levels(8, 7);
    EXPECT_EQ(port.SampleTicks(levels), c.dosError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(port.ReadLevel());
    port.StopSampleTick();
    port.PowerOff();
  }
  // The file named by mistake is as it was: it was never opened for writing.
  std::error_code error;
  EXPECT_EQ(fs::file_size(file, error), 4u);
}

// Runs body in a child process as an ordinary user (root would open what the cases refuse to
// everyone else) and brings back the text it returns; "child failed" when it could not run.
std::string AsOrdinaryUser(const std::function<std::string()>& body) {
  int result[2];
  if (pipe(result) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    close(result[0]);
    constexpr uid_t kNobody = 65534;
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
      _exit(1);
    }
    const std::string text = body();
    const bool sent =
        write(result[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    _exit(sent ? 0 : 1);
  }
  close(result[1]);
  std::string text;
  char buffer[256];
  for (ssize_t got; (got = read(result[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<size_t>(got));
  }
  close(result[0]);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return "child failed";
  }
  return text;
}

// What the port says when it is opened: "DOS error: problem".
std::string PowerOnOutcome(const std::string& path) {
  SerialDigitizerPort port(path);
  const int error = port.PowerOn();
  std::vector<uint8_t> levels(8);
  const int sampled = port.SampleTicks(levels);
  return std::to_string(error) + (sampled == error ? "" : " then " + std::to_string(sampled)) +
         ": " + port.problem();
}

// A device that is there but may not be opened gets its reason, as the record flow shows it:
// the user can tell a port of the group dialout from one that another program holds.
TEST(SerialDigitizerPortTest, ADeviceThatCannotBeOpenedSaysWhy) {
  PseudoTerminal forbidden;
  ASSERT_FALSE(forbidden.path().empty());
  ASSERT_EQ(chmod(forbidden.path().c_str(), 0), 0);

  // Held exclusively (TIOCEXCL), as programs that own a port do.
  PseudoTerminal held;
  ASSERT_FALSE(held.path().empty());
  ASSERT_EQ(chmod(held.path().c_str(), 0666), 0);
  const int holder = open(held.path().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(ioctl(holder, TIOCEXCL), 0);

  // A pseudo-terminal not yet unlocked: its device fails every open with EIO.
  const int lockedMaster = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(lockedMaster, 0);
  ASSERT_EQ(grantpt(lockedMaster), 0);
  const std::string locked = ptsname(lockedMaster);
  ASSERT_EQ(chmod(locked.c_str(), 0666), 0);

  struct Case {
    std::string path;
    std::string outcome;
  };
  const Case cases[] = {
      {forbidden.path(),
       "5: " + forbidden.path() +
           ": permission denied (serial ports usually belong to the group dialout)"},
      {held.path(), "5: " + held.path() + ": in use by another program"},
      {locked, "83: " + locked + ": Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(AsOrdinaryUser([&] { return PowerOnOutcome(c.path); }), c.outcome);
  }
  close(holder);
  close(lockedMaster);
}

// The kernel tells through sysfs which driver a tty belongs to; a fake sysfs tree stands for
// one with each kind of port behind the pseudo-terminal's name.
TEST(SerialDigitizerPortTest, AUsbAdapterIsKnownByItsDriverOrItsBus) {
  PseudoTerminal pty;
  ASSERT_FALSE(pty.path().empty());
  struct Case {
    const char* what;
    const char* devicePlace;  // under the fake root's devices/
    const char* driver;       // under the fake root's bus/; empty: no driver link
    const char* expected;
  };
  const Case cases[] = {
      {"FTDI", "pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0", "usb-serial/drivers/ftdi_sio",
       "ftdi_sio"},
      {"CH340", "pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0/ttyUSB1", "usb-serial/drivers/ch341-uart",
       "ch341-uart"},
      {"PL2303", "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/ttyUSB2", "usb-serial/drivers/pl2303",
       "pl2303"},
      {"another driver on USB", "pci0000:00/0000:00:14.0/usb1/1-4/1-4:1.0/ttyUSB3",
       "usb-serial/drivers/xr_serial", "xr_serial"},
      {"native 16550", "pnp0/00:05", "pnp/drivers/serial", ""},
      {"no driver at all", "platform/serial8250", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir root;
    testing::WriteFakeSysfsTty(root.path(), pty.path(), c.devicePlace, c.driver);
    EXPECT_EQ(UsbSerialDriver(pty.path(), root.path().string()), c.expected);
  }
  testing::TempDir empty;
  EXPECT_EQ(UsbSerialDriver(pty.path(), empty.path().string()), "") << "sysfs knows nothing";
  EXPECT_EQ(UsbSerialDriver("/no/such/device", empty.path().string()), "");
}

}  // namespace
}  // namespace vocamire
