#include "platform/host/wav_audio_sink.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "fakes/temp_dir.h"
#include "platform/clock.h"
#include "platform/host/disk_full.h"

namespace vocamire {
namespace {

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
std::string Tag(const std::vector<uint8_t>& b, size_t at) {
  return std::string(b.begin() + static_cast<std::ptrdiff_t>(at),
                     b.begin() + static_cast<std::ptrdiff_t>(at + 4));
}

void ExpectHeader(const std::vector<uint8_t>& file, uint32_t rateHz, uint32_t frames) {
  ASSERT_GE(file.size(), 44u);
  EXPECT_EQ(Tag(file, 0), "RIFF");
  EXPECT_EQ(Le32(file, 4), 36 + 2 * frames);
  EXPECT_EQ(Tag(file, 8), "WAVE");
  EXPECT_EQ(Tag(file, 12), "fmt ");
  EXPECT_EQ(Le32(file, 16), 16u);
  EXPECT_EQ(Le16(file, 20), 1);  // PCM
  EXPECT_EQ(Le16(file, 22), 1);  // mono
  EXPECT_EQ(Le32(file, 24), rateHz);
  EXPECT_EQ(Le32(file, 28), rateHz * 2);
  EXPECT_EQ(Le16(file, 32), 2);
  EXPECT_EQ(Le16(file, 34), 16);
  EXPECT_EQ(Tag(file, 36), "data");
  EXPECT_EQ(Le32(file, 40), 2 * frames);
  EXPECT_EQ(file.size(), 44u + 2 * frames);
}

TEST(WavAudioSinkTest, WritesSixteenBitMonoThatReadsBack) {
  testing::TempDir dir;
  const auto path = dir.path() / "out.wav";
  struct Case {
    float value;
    int16_t expected;
  };
  const Case cases[] = {
      {0.0f, 0},
      {1.0f, 32767},
      {-1.0f, -32767},
      {0.5f, 16384},
      {-0.25f, -8192},
      {2.0f, 32767},    // clipped
      {-3.0f, -32767},  // clipped
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  std::vector<float> frames;
  for (const Case& c : cases) frames.push_back(c.value);
  {
    std::string error;
    auto sink = WavAudioSink::Create(path.string(), 22050, nullptr, error);
    ASSERT_NE(sink, nullptr) << error;
    EXPECT_EQ(sink->rateHz(), 22050);
    sink->Write(frames);
    sink->Write(frames);
    EXPECT_EQ(sink->framesWritten(), 2 * frames.size());
  }
  std::vector<uint8_t> file = ReadAll(path);
  ExpectHeader(file, 22050, static_cast<uint32_t>(2 * frames.size()));
  for (size_t i = 0; i < 2 * frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_EQ(static_cast<int16_t>(Le16(file, 44 + 2 * i)), cases[i % frames.size()].expected);
  }
}

// Every file in a folder, by name, with its contents.
std::map<std::string, std::vector<uint8_t>> FolderContents(const std::filesystem::path& folder) {
  std::map<std::string, std::vector<uint8_t>> contents;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    contents[entry.path().filename().string()] = ReadAll(entry.path());
  }
  return contents;
}

TEST(WavAudioSinkTest, TheFileTakesThePathsPlaceWholeWhenClosed) {
  testing::TempDir dir;
  const auto path = dir.path() / "live.wav";
  dir.Write("live.wav", "an older recording");
  std::string error;
  auto sink = WavAudioSink::Create(path.string(), 48000, nullptr, error);
  ASSERT_NE(sink, nullptr) << error;
  sink->Write(std::vector<float>(4800, 0.25f));
  sink->Drain();
  // Until it is closed the path keeps what it held; the new file beside it is readable.
  auto files = FolderContents(dir.path());
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(Text(ReadAll(path)), "an older recording");
  files.erase("live.wav");
  ExpectHeader(files.begin()->second, 48000, 4800);

  sink->Write(std::vector<float>(100, 0.25f));
  EXPECT_TRUE(sink->Close(error)) << error;
  EXPECT_EQ(FolderContents(dir.path()).size(), 1u);
  ExpectHeader(ReadAll(path), 48000, 4900);
  // Closing again, and then the destructor, change nothing.
  std::filesystem::remove(path);
  EXPECT_TRUE(sink->Close(error)) << error;
  sink.reset();
  EXPECT_TRUE(FolderContents(dir.path()).empty());
}

TEST(WavAudioSinkTest, TwoSinksOnOnePathNeverMix) {
  testing::TempDir dir;
  const auto path = dir.path() / "both.wav";
  std::string error;
  auto first = WavAudioSink::Create(path.string(), 8000, nullptr, error);
  auto second = WavAudioSink::Create(path.string(), 8000, nullptr, error);
  ASSERT_NE(first, nullptr) << error;
  ASSERT_NE(second, nullptr) << error;
  for (int i = 0; i < 20; ++i) {
    first->Write(std::vector<float>(500, 0.5f));
    second->Write(std::vector<float>(300, -0.5f));
  }
  EXPECT_TRUE(second->Close(error)) << error;
  EXPECT_TRUE(first->Close(error)) << error;
  // The one closed last is the file, whole and alone.
  const std::vector<uint8_t> file = ReadAll(path);
  ExpectHeader(file, 8000, 10000);
  for (size_t i = 44; i < file.size(); i += 2) {
    ASSERT_EQ(static_cast<int16_t>(Le16(file, i)), 16384) << "byte " << i;
  }
  EXPECT_EQ(FolderContents(dir.path()).size(), 1u);
}

TEST(WavAudioSinkTest, AKilledProgramLeavesTheOldFile) {
  testing::TempDir dir;
  const auto path = dir.path() / "good.wav";
  dir.Write("good.wav", "a good recording");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    auto sink = WavAudioSink::Create(path.string(), 8000, nullptr, error);
    if (sink == nullptr) _exit(1);
    sink->Write(std::vector<float>(8000, 0.5f));
    sink->Drain();
    raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  auto files = FolderContents(dir.path());
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(Text(files["good.wav"]), "a good recording");
  files.erase("good.wav");
  ExpectHeader(files.begin()->second, 8000, 8000);  // what was drained can be salvaged
}

// A discarded sink (a render cut short) leaves the old file and nothing beside it, and a
// later Close puts nothing in place.
TEST(WavAudioSinkTest, ADiscardedFileNeverTakesThePathsPlace) {
  for (const bool hadFile : {true, false}) {
    SCOPED_TRACE(hadFile ? "an old file" : "no file");
    testing::TempDir dir;
    const auto path = dir.path() / "render.wav";
    if (hadFile) dir.Write("render.wav", "a whole render");
    std::string error;
    auto sink = WavAudioSink::Create(path.string(), 8000, nullptr, error);
    ASSERT_NE(sink, nullptr) << error;
    sink->Write(std::vector<float>(8000, 0.5f));
    sink->Drain();
    sink->Discard();
    EXPECT_TRUE(sink->Close(error)) << error;
    sink.reset();
    auto files = FolderContents(dir.path());
    ASSERT_EQ(files.size(), hadFile ? 1u : 0u);
    if (hadFile) {
      EXPECT_EQ(Text(files["render.wav"]), "a whole render");
    }
  }
}

TEST(WavAudioSinkTest, AFailedWriteNeverReplacesTheOldFile) {
  testing::TempDir dir;
  const auto path = dir.path() / "good.wav";
  dir.Write("good.wav", "a good recording");
  std::string error;
  auto sink = WavAudioSink::Create(path.string(), 8000, nullptr, error);
  ASSERT_NE(sink, nullptr) << error;
  {
    testing::DiskFull full(4096);
    sink->Write(std::vector<float>(20000, 0.5f));
    sink->Drain();
  }
  EXPECT_FALSE(sink->Close(error));
  EXPECT_EQ(error.rfind("Cannot write WAV file " + path.string() + ": ", 0), 0u) << error;
  EXPECT_EQ(FolderContents(dir.path()).size(), 1u);
  EXPECT_EQ(Text(ReadAll(path)), "a good recording");
}

TEST(WavAudioSinkTest, ALinkKeepsLeadingToTheNewFileWithTheOldMode) {
  testing::TempDir dir;
  const auto target = dir.Write("takes/real.wav", "old");
  std::filesystem::permissions(
      target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const auto link = dir.path() / "link.wav";
  std::filesystem::create_symlink("takes/real.wav", link);
  std::string error;
  auto sink = WavAudioSink::Create(link.string(), 8000, nullptr, error);
  ASSERT_NE(sink, nullptr) << error;
  sink->Write(std::vector<float>(10, 0.0f));
  EXPECT_TRUE(sink->Close(error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  ExpectHeader(ReadAll(target), 8000, 10);
  EXPECT_EQ(std::filesystem::status(target).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(WavAudioSinkTest, FailuresAreReportedWithTheFileName) {
  testing::TempDir dir;
  struct Case {
    std::string path;
    const char* expected;
    int errorNumber;  // the host's, for a caller's own words
  };
  const auto locked = dir.Write("locked.wav", "keep");
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
  const auto linked = dir.Write("linked.wav", "keep");
  std::filesystem::create_hard_link(linked, dir.path() / "other-name.wav");
  const Case cases[] = {
      {(dir.path() / "no" / "such" / "dir.wav").string(), "Cannot create WAV file ", ENOENT},
      {dir.path().string(), "Cannot create WAV file ", EISDIR},  // a folder
      {locked.string(), "Cannot create WAV file ", EACCES},      // read-only, for root too
      {linked.string(), "Cannot create WAV file ", EMLINK},      // a rename would split the names
      {"/dev/full", "Cannot write WAV file ", ENOSPC},           // a device is written into
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    if (c.path == "/dev/full" && !std::filesystem::exists(c.path)) continue;
    std::string error;
    int errorNumber = -1;
    EXPECT_EQ(WavAudioSink::Create(c.path, 48000, nullptr, error, &errorNumber), nullptr);
    EXPECT_EQ(error.rfind(std::string(c.expected) + c.path + ": ", 0), 0u) << error;
    EXPECT_EQ(errorNumber, c.errorNumber);
  }
  EXPECT_EQ(Text(ReadAll(locked)), "keep");
  EXPECT_EQ(Text(ReadAll(linked)), "keep");
  EXPECT_EQ(std::filesystem::hard_link_count(linked), 2u);
}

TEST(WavAudioSinkTest, KeyStopFadesTheLastFramesInTheFile) {
  testing::TempDir dir;
  const auto path = dir.path() / "cut.wav";
  {
    std::string error;
    auto sink = WavAudioSink::Create(path.string(), 48000, nullptr, error);
    ASSERT_NE(sink, nullptr) << error;
    sink->Write(std::vector<float>(200, 1.0f));
    sink->Drop();
    sink->Write(std::vector<float>(10, 0.0f));
  }
  const std::vector<uint8_t> file = ReadAll(path);
  ExpectHeader(file, 48000, 210);
  auto sample = [&](size_t frame) { return static_cast<int16_t>(Le16(file, 44 + 2 * frame)); };
  EXPECT_EQ(sample(103), 32767);  // before the fade
  EXPECT_EQ(sample(104), 32426);  // 95/96 of full scale: the fade's first step
  EXPECT_EQ(sample(152), 16042);  // half way down
  EXPECT_EQ(sample(199), 0);      // silent at its end
  EXPECT_EQ(sample(205), 0);
}

TEST(WavAudioSinkTest, KeepsRealTimeByTheClockWhenGivenOne) {
  testing::TempDir dir;
  VirtualClock clock;
  std::string error;
  auto sink = WavAudioSink::Create((dir.path() / "paced.wav").string(), 48000, &clock, error);
  ASSERT_NE(sink, nullptr) << error;
  for (int i = 0; i < 50; ++i) sink->Write(std::vector<float>(480, 0.0f));
  EXPECT_LE(clock.NowNs(), 500'000'000 - 5'000'000);
  EXPECT_GE(clock.NowNs(), 500'000'000 - 15'000'000);
  sink->Drain();
  EXPECT_EQ(clock.NowNs(), 500'000'000);
  sink->Drop();  // a file keeps what it was given
  EXPECT_EQ(sink->framesWritten(), 24000u);
}

}  // namespace
}  // namespace vocamire
