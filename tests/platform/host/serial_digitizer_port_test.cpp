#include "platform/host/serial_digitizer_port.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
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
