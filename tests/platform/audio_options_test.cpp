#include "platform/audio_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/scoped_environment.h"
#include "fakes/temp_dir.h"
#include "platform/clock.h"

namespace vocamire {
namespace {

using Backend = AudioOptions::Backend;

using testing::ScopedEnvironment;

TEST(AudioOptionsTest, ParsesBackends) {
  struct Case {
    const char* value;
    bool ok;
    Backend backend;
    const char* wavPath;
  };
  const Case cases[] = {
      {"device", true, Backend::kDevice, ""},
      {"sdl", true, Backend::kDevice, ""},
      {"default", true, Backend::kDevice, ""},
      {"none", true, Backend::kNone, ""},
      {"wav:out.wav", true, Backend::kWav, "out.wav"},
      {"wav:/tmp/with space.wav", true, Backend::kWav, "/tmp/with space.wav"},
      {"wav:wav:odd", true, Backend::kWav, "wav:odd"},
      {"wav:", false, Backend::kNone, ""},
      {"wav", false, Backend::kNone, ""},
      {"", false, Backend::kNone, ""},
      {"Device", false, Backend::kNone, ""},
      {"pulse", false, Backend::kNone, ""},
      {"none ", false, Backend::kNone, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("--audio=") + c.value);
    AudioOptions options;
    options.backend = Backend::kNone;
    options.wavPath = "";
    std::string error;
    EXPECT_EQ(ParseAudioBackend(c.value, options, error), c.ok);
    EXPECT_EQ(options.backend, c.backend);  // a failure leaves the options as they were
    EXPECT_EQ(options.wavPath, c.wavPath);
    EXPECT_EQ(error.empty(), c.ok) << error;
  }
}

TEST(AudioOptionsTest, ParsesVolumes) {
  struct Case {
    const char* value;
    bool ok;
    int percent;
  };
  const Case cases[] = {
      {"0", true, 0},     {"100", true, 100}, {"30", true, 30},    {"7%", true, 7},
      {"007", true, 7},   {"101", false, 55}, {"1000", false, 55}, {"-1", false, 55},
      {"", false, 55},    {"%", false, 55},   {"abc", false, 55},  {" 5", false, 55},
      {"5.5", false, 55}, {"+5", false, 55},  {"50%%", false, 55}, {"99999999999", false, 55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("--volume=") + c.value);
    AudioOptions options;
    options.volumePercent = 55;
    std::string error;
    EXPECT_EQ(ParseVolume(c.value, options, error), c.ok);
    EXPECT_EQ(options.volumePercent, c.percent);
    EXPECT_EQ(error.empty(), c.ok) << error;
  }
}

TEST(AudioOptionsTest, ReadsTheEnvironment) {
  struct Case {
    const char* value;  // null: unset
    bool ok;
    Backend backend;
  };
  const Case cases[] = {
      {nullptr, true, Backend::kDevice},     {"", true, Backend::kDevice},
      {"none", true, Backend::kNone},        {"wav:speech.wav", true, Backend::kWav},
      {"speakers", false, Backend::kDevice}, {"wav:", false, Backend::kDevice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
    ScopedEnvironment environment("VOCAMIRE_AUDIO", c.value);
    AudioOptions options;
    std::string error;
    EXPECT_EQ(AudioOptionsFromEnvironment(options, error), c.ok);
    EXPECT_EQ(options.backend, c.backend);
    if (!c.ok) {
      EXPECT_NE(error.find("VOCAMIRE_AUDIO"), std::string::npos) << error;
    }
  }
}

TEST(AudioOptionsTest, SilentSinkKeepsRealTimeOnlyWhenAsked) {
  for (bool realTime : {false, true}) {
    SCOPED_TRACE(realTime ? "real time" : "instant");
    AudioOptions options;
    options.backend = Backend::kNone;
    VirtualClock clock;
    std::string notice, error;
    auto sink = OpenAudioSink(options, clock, realTime, nullptr, notice, error);
    ASSERT_NE(sink, nullptr);
    EXPECT_TRUE(notice.empty());
    EXPECT_EQ(sink->rateHz(), 48000);
    sink->Write(std::vector<float>(48000, 0.0f));
    sink->Drain();
    EXPECT_EQ(clock.NowNs(), realTime ? 1'000'000'000 : 0);
  }
}

TEST(AudioOptionsTest, WavBackendCreatesTheFileOrSaysWhyNot) {
  testing::TempDir dir;
  VirtualClock clock;
  AudioOptions options;
  options.backend = Backend::kWav;
  options.wavPath = (dir.path() / "out.wav").string();
  std::string notice, error;
  auto sink = OpenAudioSink(options, clock, false, nullptr, notice, error);
  ASSERT_NE(sink, nullptr) << error;
  sink.reset();  // the file takes its place when the sink is closed
  EXPECT_TRUE(std::filesystem::exists(options.wavPath));

  options.wavPath = (dir.path() / "missing" / "out.wav").string();
  EXPECT_EQ(OpenAudioSink(options, clock, false, nullptr, notice, error), nullptr);
  EXPECT_NE(error.find(options.wavPath), std::string::npos) << error;
}

TEST(AudioOptionsTest, MissingDeviceGivesANoticeAndASilentSinkThatKeepsTime) {
  // A device that cannot be opened: the same path as a machine without any sound server.
  AudioDeviceOpener noDevice = [](int, std::string& reason) -> std::unique_ptr<AudioSink> {
    reason = "no sound server";
    return nullptr;
  };
  AudioOptions options;
  VirtualClock clock;
  std::string notice, error;
  auto sink = OpenAudioSink(options, clock, false, noDevice, notice, error);
  ASSERT_NE(sink, nullptr);
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(notice, "No audio device (no sound server): playing silently.");
  sink->Write(std::vector<float>(24000, 0.0f));
  sink->Drain();
  EXPECT_EQ(clock.NowNs(), 500'000'000);  // real time, whatever was asked
}

// The notice goes to standard error when there is no screen: one line of an 80-column
// terminal, however long the audio library's reason.
TEST(AudioOptionsTest, TheNoDeviceNoticeFitsOneTerminalLine) {
  struct Case {
    const char* name;
    std::string reason;
    std::string notice;
  };
  const std::string longWord(60, 'x');
  // 42 characters, the room for a whole reason; every other one takes two bytes.
  std::string wideReason;
  for (int i = 0; i < 42; ++i) wideReason += i % 2 == 0 ? "a" : "\xC3\xA9";
  const Case cases[] = {
      {"short: whole", "no sound server", "No audio device (no sound server): playing silently."},
      {"just fits", std::string(42, 'r'),
       "No audio device (" + std::string(42, 'r') + "): playing silently."},
      {"the usual ALSA failure: its first part",
       "ALSA: Couldn't open audio device: No such file or directory",
       "No audio device (ALSA: Couldn't open audio device...): playing silently."},
      {"a missing back end library: its first part",
       "Failed loading libpipewire-0.3.so.0: libpipewire-0.3.so.0: cannot open shared object "
       "file: No such file or directory",
       "No audio device (Failed loading libpipewire-0.3.so.0...): playing silently."},
      {"a short first part gives way to words",
       "ALSA: the device that was asked for is busy with another program right now",
       "No audio device (ALSA: the device that was asked for is...): playing silently."},
      {"no word break", longWord,
       "No audio device (" + std::string(39, 'x') + "...): playing silently."},
      {"characters counted, not bytes", wideReason,
       "No audio device (" + wideReason + "): playing silently."},
      {"a cut never splits a character", wideReason + "a",
       "No audio device (" + wideReason.substr(0, 58) + "...): playing silently."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The opener is a plain function: it reads the case's reason from here.
    static std::string given;
    given = c.reason;
    AudioDeviceOpener failing = [](int, std::string& reason) -> std::unique_ptr<AudioSink> {
      reason = given;
      return nullptr;
    };
    AudioOptions options;
    VirtualClock clock;
    std::string notice, error;
    ASSERT_NE(OpenAudioSink(options, clock, false, failing, notice, error), nullptr);
    EXPECT_EQ(notice, c.notice);
  }
}

}  // namespace
}  // namespace vocamire
