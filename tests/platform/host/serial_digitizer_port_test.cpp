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

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fakes/fake_serial_device.h"
#include "fakes/pseudo_terminal.h"
#include "fakes/stepping_clock.h"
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

// The port's logic on a scripted device. The clock steps a microsecond a reading, as in the
// sampler's own tests: the thread samples as fast as the host allows, each tick at its deadline
// in the clock's time, so that no tick is late unless the clock is made to stall. The queue is
// large, so that a test thread held up by a busy host loses nothing.
class SerialPortOnDeviceTest : public ::testing::Test {
 protected:
  static constexpr const char* kPath = "/dev/ttyS1";
  static constexpr int kSupply = TIOCM_DTR | TIOCM_RTS;
  // Status lines other than CTS, all high: a port that read the wrong one would follow them.
  static constexpr int kOtherStatus = TIOCM_DSR | TIOCM_CD | TIOCM_RI;

  std::unique_ptr<SerialDigitizerPort> Make(testing::FakeSerialDevice& device) {
    return std::make_unique<SerialDigitizerPort>(kPath, device.Connect(), clock_,
                                                 TickSampler::Options{false, 1 << 20});
  }
  // Takes count ticks a byte at a time, as a recording does.
  static std::vector<uint8_t> TakeBytes(SerialDigitizerPort& port, size_t count) {
    std::vector<uint8_t> all;
    std::vector<uint8_t> byte(8);
    for (size_t at = 0; at < count; at += byte.size()) {
      EXPECT_EQ(port.SampleTicks(byte), 0) << at << ": " << port.problem();
      all.insert(all.end(), byte.begin(), byte.end());
    }
    return all;
  }
  // An irregular pattern: runs of every length, so that a tick lost, doubled or out of order
  // shows.
  static bool Cts(uint64_t tick) { return ((tick * 2654435761u) >> 7 & 1) != 0; }
  static std::vector<uint8_t> Pattern(uint64_t from, size_t count) {
    std::vector<uint8_t> levels(count);
    for (size_t i = 0; i < count; ++i) levels[i] = Cts(from + i) ? 1 : 0;
    return levels;
  }

  testing::SteppingClock clock_{1000};
};

using Change = testing::FakeSerialDevice::Change;

// The digitizer's supply is DTR and RTS; whatever else the lines were, they are left alone and
// are exactly as they were once the port is done with them, however it is done.
TEST_F(SerialPortOnDeviceTest, PowerOnRaisesTheSupplyAndEveryEndPutsTheLinesBack) {
  enum class End { kPowerOff, kAfterRecording, kPowerOnTwice, kDestroyed, kDestroyedRecording };
  const struct {
    End end;
    const char* what;
  } ends[] = {
      {End::kPowerOff, "PowerOff"},
      {End::kAfterRecording, "PowerOff after a recording"},
      {End::kPowerOnTwice, "PowerOn twice, then PowerOff"},
      {End::kDestroyed, "the port destroyed"},
      {End::kDestroyedRecording, "the port destroyed while recording"},
  };
  using Device = testing::FakeSerialDevice;
  const int startLines[] = {
      0,
      TIOCM_DTR,
      TIOCM_RTS | Device::kOut2,
      TIOCM_DTR | TIOCM_RTS | Device::kLoop,
      Device::kOut1 | Device::kOut2 | kOtherStatus,
  };
  for (const auto& end : ends) {
    for (int lines : startLines) {
      SCOPED_TRACE(std::string(end.what) + ", lines " + std::to_string(lines));
      testing::FakeSerialDevice device(lines);
      device.ScriptTicks(Cts);
      auto port = Make(device);
      ASSERT_EQ(port->PowerOn(), 0);
      EXPECT_EQ(device.lines(), lines | kSupply);
      EXPECT_EQ(device.changes(), (std::vector<Change>{{Change::Kind::kRaise, kSupply}}));
      switch (end.end) {
        case End::kPowerOff:
          port->PowerOff();
          break;
        case End::kAfterRecording:
          TakeBytes(*port, 800);
          port->StopSampleTick();
          port->PowerOff();
          break;
        case End::kPowerOnTwice:
          EXPECT_EQ(port->PowerOn(), 0);
          EXPECT_EQ(device.changes().size(), 1u) << "the lines as first found are kept";
          port->PowerOff();
          break;
        case End::kDestroyed:
          port.reset();
          break;
        case End::kDestroyedRecording:
          TakeBytes(*port, 80);
          port.reset();
          break;
      }
      EXPECT_EQ(device.lines(), lines);
      EXPECT_FALSE(device.isOpen());
      const std::vector<Change> changes = device.changes();
      ASSERT_EQ(changes.size(), 2u);
      EXPECT_EQ(changes[1].kind, Change::Kind::kSet);
      if (port) {
        port->PowerOff();
        EXPECT_EQ(device.changes().size(), 2u) << "a second PowerOff sets nothing";
      }
    }
  }
}

// A port only read (the adjustment screen without power) never touches the lines.
TEST_F(SerialPortOnDeviceTest, APortNeverPoweredLeavesTheLinesAlone) {
  testing::FakeSerialDevice device(TIOCM_DTR | kOtherStatus);
  {
    auto port = Make(device);
    port->ReadLevel();
    port->PowerOff();
    port->ReadLevel();
    EXPECT_TRUE(device.isOpen());
  }
  EXPECT_EQ(device.lines(), TIOCM_DTR | kOtherStatus);
  EXPECT_TRUE(device.changes().empty());
  EXPECT_FALSE(device.isOpen());
}

// A PowerOn that fails says why, changes no line, and leaves nothing for PowerOff to undo; once
// the device answers again, the port powers it.
TEST_F(SerialPortOnDeviceTest, APowerOnThatFailsSaysWhyAndLeavesTheLinesAlone) {
  using Device = testing::FakeSerialDevice;
  const struct {
    const char* what;
    std::function<void(Device&, int)> fail;  // the error, or 0 to heal
    int error;
    int dosError;
    std::string reason;
  } cases[] = {
      {"held by another program", &Device::FailOpen, EBUSY, 5, "in use by another program"},
      {"no character device", &Device::FailOpen, ModemLines::kNotADevice, 5, "not a serial device"},
      {"its lines cannot be read", &Device::FailReads, EIO, 83, "Input/output error"},
      {"its lines may not be set", &Device::FailChanges, EPERM, 5,
       "permission denied (serial ports usually belong to the group dialout)"},
  };
  const int lines = TIOCM_RTS | kOtherStatus;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Device device(lines);
    auto port = Make(device);
    c.fail(device, c.error);
    EXPECT_EQ(port->PowerOn(), c.dosError);
    EXPECT_EQ(port->problem(), std::string(kPath) + ": " + c.reason);
    port->PowerOff();
    EXPECT_EQ(device.lines(), lines);
    EXPECT_TRUE(device.changes().empty());
    c.fail(device, 0);
    EXPECT_EQ(port->PowerOn(), 0);
    EXPECT_EQ(device.lines(), lines | kSupply);
  }
}

// The adjustment screen's reading is CTS now, and nothing else; a port that cannot be read
// reads low.
TEST_F(SerialPortOnDeviceTest, ReadLevelFollowsCtsAndReadsLowWhenThePortCannotBeRead) {
  const struct {
    const char* what;
    int otherLines;
    bool cts;
    int openError;
    int readError;
    bool expected;
  } cases[] = {
      {"CTS high", 0, true, 0, 0, true},
      {"CTS low", 0, false, 0, 0, false},
      {"CTS high, every other line high", kSupply | kOtherStatus, true, 0, 0, true},
      {"CTS low, every other line high", kSupply | kOtherStatus, false, 0, 0, false},
      {"CTS high, the device cannot be opened", 0, true, ENOENT, 0, false},
      {"CTS high, the lines cannot be read", 0, true, 0, EIO, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::FakeSerialDevice device(c.otherLines);
    device.SetCts(c.cts);
    device.FailOpen(c.openError);
    device.FailReads(c.readError);
    auto port = Make(device);
    EXPECT_EQ(port->ReadLevel(), c.expected);
  }
  // It follows the line from reading to reading, powered or not.
  testing::FakeSerialDevice device;
  auto port = Make(device);
  for (bool powered : {false, true}) {
    if (powered) {
      ASSERT_EQ(port->PowerOn(), 0);
    }
    for (bool cts : {true, false, true}) {
      device.SetCts(cts);
      EXPECT_EQ(port->ReadLevel(), cts) << powered;
    }
  }
}

// Every tick's level is CTS at that tick, in order, none lost or doubled; after StopSampleTick
// the thread reads no more, and the next recording starts at the line as it is then, with
// nothing of the last one's queue left.
TEST_F(SerialPortOnDeviceTest, SampledLevelsFollowCtsTickByTickAndARestartStartsAfresh) {
  testing::FakeSerialDevice device(kOtherStatus);
  device.ScriptTicks(Cts);
  auto port = Make(device);
  ASSERT_EQ(port->PowerOn(), 0);
  EXPECT_EQ(TakeBytes(*port, 40000), Pattern(0, 40000));
  EXPECT_EQ(port->missedTicks(), 0u);

  port->StopSampleTick();
  // Usually the thread has sampled ahead of what was taken; on a busy host it may not have.
  const uint64_t readsAtStop = device.ticksRead();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(device.ticksRead(), readsAtStop) << "the sampling thread has stopped";

  EXPECT_EQ(TakeBytes(*port, 800), Pattern(readsAtStop, 800));
  // A recording without PowerOn opens the port itself, and changes no line.
  testing::FakeSerialDevice unpowered(kOtherStatus);
  unpowered.ScriptTicks(Cts);
  auto second = Make(unpowered);
  EXPECT_EQ(TakeBytes(*second, 800), Pattern(0, 800));
  EXPECT_TRUE(unpowered.changes().empty());
}

// A device that fails part way (unplugged) ends the recording at the tick it failed, with its
// DOS error and reason; it fails again until the recording is stopped, and a recording after
// the device is back starts again. One that stops answering fails the recording rather than
// hang it.
TEST_F(SerialPortOnDeviceTest, ADeviceThatFailsPartWayEndsTheRecordingWithItsError) {
  testing::FakeSerialDevice device;
  device.ScriptTicks(Cts);
  device.FailTicksFrom(100, EIO);
  auto port = Make(device);
  ASSERT_EQ(port->PowerOn(), 0);
  EXPECT_EQ(TakeBytes(*port, 96), Pattern(0, 96));
  std::vector<uint8_t> byte(8);
  EXPECT_EQ(port->SampleTicks(byte), 83) << "ticks 96 to 99 only, then the error";
  EXPECT_EQ(port->problem(), std::string(kPath) + ": Input/output error");
  EXPECT_EQ(port->SampleTicks(byte), 83) << "the sampling has ended";
  port->StopSampleTick();

  device.FailTicksFrom(UINT64_MAX, 0);
  EXPECT_EQ(TakeBytes(*port, 80), Pattern(100, 80));
  port->StopSampleTick();

  device.HoldTicksFrom(device.ticksRead() + 40);
  std::vector<uint8_t> levels(80);
  EXPECT_EQ(port->SampleTicks(levels), 83);
  EXPECT_EQ(port->problem(), std::string(kPath) + ": the sampling thread stopped delivering");
  device.Release();
  port->PowerOff();
}

// Late ticks are the port's since PowerOn: a new PowerOn starts the count again, and a second
// PowerOn of a powered port does not.
TEST_F(SerialPortOnDeviceTest, MissedTicksCountFromPowerOn) {
  testing::FakeSerialDevice device;
  device.ScriptTicks(Cts);
  auto port = Make(device);
  ASSERT_EQ(port->PowerOn(), 0);
  // A millisecond's hold-up is 16 or 17 ticks of 60 us.
  clock_.StallAt(clock_.peekNs() + 5'000'000, 1'000'000);
  EXPECT_EQ(TakeBytes(*port, 16000), Pattern(0, 16000)) << "late ticks are still delivered";
  port->StopSampleTick();
  const uint64_t first = port->missedTicks();
  EXPECT_GE(first, 15u);
  EXPECT_LE(first, 18u);
  EXPECT_EQ(port->PowerOn(), 0);
  EXPECT_EQ(port->missedTicks(), first) << "already powered: the count goes on";

  port->PowerOff();
  EXPECT_EQ(port->missedTicks(), first) << "until the next PowerOn";
  ASSERT_EQ(port->PowerOn(), 0);
  EXPECT_EQ(port->missedTicks(), 0u);
  TakeBytes(*port, 800);
  port->StopSampleTick();
  EXPECT_EQ(port->missedTicks(), 0u);
  clock_.StallAt(clock_.peekNs() + 1'000'000, 1'000'000);
  TakeBytes(*port, 16000);
  port->StopSampleTick();
  EXPECT_GE(port->missedTicks(), 15u);
  EXPECT_LE(port->missedTicks(), 18u);
}

}  // namespace
}  // namespace vocamire
