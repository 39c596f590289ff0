#include "shell/digitizer_sources.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fakes/pseudo_terminal.h"
#include "fakes/temp_dir.h"
#include "fakes/test_files.h"
#include "platform/digitizer.h"
#include "platform/headless_machine.h"
#include "sound/recording.h"

namespace vocamire {
namespace {

using Kind = DigitizerSourceSpec::Kind;

TEST(DigitizerSourcesTest, TheVariablesValueNamesTheSource) {
  struct Case {
    int port;
    std::optional<std::string> value;
    DigitizerSourceSpec expected;
    const char* description;
  };
  const Case cases[] = {
      {1, std::nullopt, {Kind::kSerial, "/dev/ttyS0"}, "/dev/ttyS0"},
      {4, "", {Kind::kSerial, "/dev/ttyS3"}, "/dev/ttyS3"},
      {2, "/dev/ttyUSB0", {Kind::kSerial, "/dev/ttyUSB0"}, "/dev/ttyUSB0"},
      {1, "audio", {Kind::kAudio, ""}, "audio"},
      {1, "audio:", {Kind::kAudio, ""}, "audio"},
      {1, "audio:USB Mic: analog", {Kind::kAudio, "USB Mic: analog"}, "audio:USB Mic: analog"},
      {3, "wav:take 1.wav", {Kind::kWav, "take 1.wav"}, "wav:take 1.wav"},
      {1, "wav:", {Kind::kWav, ""}, "wav:"},
      {1, "audiofile", {Kind::kSerial, "audiofile"}, "audiofile"},  // only "audio" is audio
      {1, "WAV:x.wav", {Kind::kSerial, "WAV:x.wav"}, "WAV:x.wav"},  // the words are lower case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("port " + std::to_string(c.port) + " = " + c.value.value_or("(unset)"));
    std::optional<std::string_view> value;
    if (c.value) value = *c.value;
    const DigitizerSourceSpec spec = ParseDigitizerSource(c.port, value);
    EXPECT_EQ(spec, c.expected);
    EXPECT_EQ(DescribeDigitizerSource(spec), c.description);
  }
}

// 0.2 s of a 16-bit mono tone at 16 kHz.
std::string ToneWav() {
  testing::WavPcm wav{16000, std::vector<int16_t>(3200)};
  for (size_t i = 0; i < wav.samples.size(); ++i) wav.samples[i] = (i / 20) % 2 ? 6000 : -6000;
  return testing::WriteWav(wav);
}

// Every port is bound as its variable says, and each source answers as it can: a missing or
// broken file and a missing device fail when powered, with the reason; a good file records.
TEST(DigitizerSourcesTest, EachPortIsBoundToTheSourceItsVariableNames) {
  testing::TempDir dir;
  const std::string good = dir.Write("take.wav", ToneWav()).string();
  const std::string broken =
      dir.Write("broken.wav", std::string("RIFF\x04\0\0\0WAVE", 12)).string();
  const std::string missing = (dir.path() / "none.wav").string();
  const std::string folder = (dir.path() / "takes.wav").string();
  std::filesystem::create_directory(folder);
  const std::string pipe = (dir.path() / "pipe.wav").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    std::optional<std::string> value;
    int powerOn;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {"wav:" + good, 0, ""},
      {"wav:" + missing, 2, missing + ": file not found (status 258)"},
      {"wav:" + folder, 5, folder + ": it is a folder"},
      {"wav:" + pipe, 5, pipe + ": not an ordinary file, or not readable"},
      {"wav:" + broken, 13, broken + ": "},  // and the reader's reason
      {"wav:", 2, "wav: names no file (wav:FILE)"},
      {"wav:" + dir.path().string() + "/a*.wav", 2, dir.path().string() + "/a*.wav: a name with"},
      {"audio", 2, "cannot open the capture device: this program has no audio input"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.value_or("(unset)"));
    HeadlessMachine machine;
    const std::vector<BoundDigitizerSource> bound = BindDigitizerSources(
        machine,
        [&](const std::string& name) -> std::optional<std::string> {
          if (name == "VOCAMIRE_COM2") return c.value;
          return std::nullopt;
        },
        DigitizerSourceOptions{});
    ASSERT_EQ(bound.size(), 4u);
    for (int port = 1; port <= 4; ++port) {
      EXPECT_EQ(bound[port - 1].port, port);
      ASSERT_NE(machine.digitizer().Port(port), nullptr) << port;
    }
    EXPECT_EQ(bound[0].spec, (DigitizerSourceSpec{Kind::kSerial, "/dev/ttyS0"}));
    EXPECT_EQ(bound[3].spec, (DigitizerSourceSpec{Kind::kSerial, "/dev/ttyS3"}));
    EXPECT_EQ(bound[1].spec, ParseDigitizerSource(2, c.value));
    EXPECT_EQ(bound[1].warning, "");

    DigitizerPort& port = *machine.digitizer().Port(2);
    EXPECT_EQ(port.PowerOn(), c.powerOn);
    EXPECT_TRUE(port.problem().starts_with(c.problem)) << port.problem();
    if (c.powerOn != 0) continue;
    machine.PressKeyAt(100'000'000, 0x1E, 'a');
    std::vector<uint8_t> area(65536);
    uint16_t length = 0;
    Status status = 99;
    RecordSound(machine, length, 2, area, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(length, 207);  // 100 ms: 207 whole bytes
    port.PowerOff();
  }
}

// A wav: source reads the file's first minutes, not the whole file: a WAV of gigabytes (here a
// sparse one whose data runs "to the end") must not have to fit into memory, where it would end
// the program and a take not yet kept with it.
TEST(DigitizerSourcesTest, AWavSourceOfGigabytesReadsOnlyItsFirstMinutes) {
  testing::TempDir dir;
  std::string wav = ToneWav();
  const size_t data = wav.find("data");
  ASSERT_NE(data, std::string::npos);
  wav.replace(data + 4, 4, "\xFF\xFF\xFF\xFF");
  const std::filesystem::path path = dir.Write("long.wav", wav);
  std::filesystem::resize_file(path, uint64_t{6} << 30);
  HeadlessMachine machine;
  BindDigitizerSources(
      machine,
      [&](const std::string& name) -> std::optional<std::string> {
        if (name == "VOCAMIRE_COM1") return "wav:" + path.string();
        return std::nullopt;
      },
      DigitizerSourceOptions{});
  DigitizerPort& port = *machine.digitizer().Port(1);
  ASSERT_EQ(port.PowerOn(), 0) << port.problem();
  machine.PressKeyAt(1'000'000'000, 0x1E, 'a');
  std::vector<uint8_t> area(65536);
  uint16_t length = 0;
  Status status = 99;
  RecordSound(machine, length, 1, area, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(length, 2071);  // 1 s
  port.PowerOff();
}

TEST(DigitizerSourcesTest, AUsbSerialAdapterIsWarnedAboutWithWhatToUseInstead) {
  testing::PseudoTerminal pty;
  ASSERT_FALSE(pty.path().empty());
  testing::TempDir sysfs;
  testing::WriteFakeSysfsTty(sysfs.path(), pty.path(), "pci0000:00/usb1/1-1/1-1:1.0/ttyUSB0",
                             "usb-serial/drivers/ftdi_sio");
  DigitizerSourceOptions options;
  options.sysfsRoot = sysfs.path().string();
  const std::string warning =
      DigitizerSourceWarning(3, ParseDigitizerSource(3, pty.path()), options);
  EXPECT_EQ(warning, pty.path() +
                         " is a USB serial adapter (ftdi_sio): it reports its modem lines only "
                         "every 1 to 16 ms, far too seldom to sample speech at 16572 Hz; "
                         "VOCAMIRE_COM3=audio records from a microphone instead");

  HeadlessMachine machine;
  const std::vector<BoundDigitizerSource> bound = BindDigitizerSources(
      machine,
      [&](const std::string& name) -> std::optional<std::string> {
        if (name == "VOCAMIRE_COM3") return pty.path();
        if (name == "VOCAMIRE_COM4") return "audio";
        return std::nullopt;
      },
      options);
  EXPECT_EQ(bound[2].warning, warning);
  EXPECT_EQ(bound[3].warning, "") << "not a serial port";
  EXPECT_EQ(bound[0].warning, "") << "/dev/ttyS0 is not in the fake sysfs";
}

}  // namespace
}  // namespace vocamire
