#include "sound/encoding/encoded_digitizer_port.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <optional>

#include "platform/clock.h"
#include "platform/dos_file_system.h"
#include "sound/encoding/encoded_bit_source.h"

namespace vocamire {

namespace {

constexpr size_t kQueueTicks = 16384;  // about a second
// Queued before a session's first tick falls due: more than a capture device's buffer and the
// drift of its clock against ours over a whole recording.
constexpr size_t kPrimeTicks = 829;  // 50 ms
// A producer that has queued nothing for this long has stopped (a capture device that opened
// but never sends, a machine far too slow): the recording fails rather than hang. A session's
// start may take longer: a sound server can take a second or two to start a capture stream.
constexpr std::chrono::seconds kProducerTimeout{3};
constexpr std::chrono::seconds kStartTimeout{6};
constexpr int64_t kFirstAudioTimeoutNs = 5'000'000'000;
constexpr int64_t kAudioTimeoutNs = 1'000'000'000;
constexpr int64_t kLateNs = 2'000'000;
constexpr size_t kTicksPerChunk = 166;  // 10 ms

class WavStream final : public EncodedDigitizerPort::Stream {
 public:
  WavStream(const WavAudio& audio, const EncoderOptions& options) : source_(audio, options) {}
  bool Next(std::vector<uint8_t>& levels, std::string&) override {
    for (size_t i = 0; i < kTicksPerChunk; ++i) levels.push_back(source_.NextBit() ? 1 : 0);
    return true;
  }

 private:
  EncodedBitSource source_;
};

class WavSource final : public EncodedDigitizerPort::Source {
 public:
  WavSource(WavLoader load, const EncoderOptions& options)
      : load_(std::move(load)), options_(options) {}
  int Check(std::string& problem) override {
    if (audio_) return dos_error::kNone;
    WavAudio audio;
    if (int error = load_(audio, problem); error != dos_error::kNone) return error;
    audio_ = std::move(audio);
    return dos_error::kNone;
  }
  std::unique_ptr<EncodedDigitizerPort::Stream> Open(int& error, std::string& problem) override {
    error = Check(problem);
    if (error != dos_error::kNone) return nullptr;
    return std::make_unique<WavStream>(*audio_, options_);
  }

 private:
  WavLoader load_;
  EncoderOptions options_;
  std::optional<WavAudio> audio_;
};

// Input frames of 10 ms whose level is below the floor become exact silence before the encoder
// sees them: the live encoder sets its gate by the loudest frame so far, and before anything
// louder has come, a quiet room's hiss would be the loudest and be coded as full-scale noise.
constexpr float kSilenceFloorDbfs = -50.0f;

class CaptureStream final : public EncodedDigitizerPort::Stream {
 public:
  CaptureStream(std::unique_ptr<AudioCapture> capture, const EncoderOptions& options)
      : capture_(std::move(capture)),
        encoder_(capture_->rateHz(), options),
        frameSamples_(static_cast<size_t>(std::max(capture_->rateHz() / 100, 1))),
        floorEnergy_(static_cast<double>(frameSamples_) *
                     std::pow(10.0, kSilenceFloorDbfs / 10.0)) {}

  bool Next(std::vector<uint8_t>& levels, std::string& problem) override {
    if (!capture_->Read(pending_, started_ ? kAudioTimeoutNs : kFirstAudioTimeoutNs)) {
      problem = started_ ? "the capture device stopped sending audio"
                         : "the capture device sent no audio";
      return false;
    }
    started_ = true;
    size_t at = 0;
    for (; at + frameSamples_ <= pending_.size(); at += frameSamples_) {
      const std::span<float> frame(pending_.data() + at, frameSamples_);
      double energy = 0.0;
      for (float x : frame) energy += static_cast<double>(x) * x;
      if (energy < floorEnergy_) std::fill(frame.begin(), frame.end(), 0.0f);
      encoder_.Push(frame, levels);
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(at));
    return true;
  }

 private:
  std::unique_ptr<AudioCapture> capture_;
  OneBitStreamEncoder encoder_;
  size_t frameSamples_;
  double floorEnergy_;
  std::vector<float> pending_;  // captured, not yet a whole frame
  bool started_ = false;
};

class CaptureSource final : public EncodedDigitizerPort::Source {
 public:
  CaptureSource(AudioCaptureOpener open, std::string deviceName, const EncoderOptions& options)
      : open_(open), deviceName_(std::move(deviceName)), options_(options) {}
  int Check(std::string& problem) override {
    int error = dos_error::kNone;
    return OpenCapture(error, problem) ? dos_error::kNone : error;
  }
  std::unique_ptr<EncodedDigitizerPort::Stream> Open(int& error, std::string& problem) override {
    std::unique_ptr<AudioCapture> capture = OpenCapture(error, problem);
    if (!capture) return nullptr;
    return std::make_unique<CaptureStream>(std::move(capture), options_);
  }

 private:
  std::unique_ptr<AudioCapture> OpenCapture(int& error, std::string& problem) {
    const std::string what = deviceName_.empty() ? "the capture device" : deviceName_;
    std::string reason = "this program has no audio input";
    std::unique_ptr<AudioCapture> capture = open_ ? open_(deviceName_, reason) : nullptr;
    if (!capture) {
      error = dos_error::kFileNotFound;
      problem = "cannot open " + what + ": " + reason;
    }
    return capture;
  }

  AudioCaptureOpener open_;
  std::string deviceName_;
  EncoderOptions options_;
};

}  // namespace

EncodedDigitizerPort::EncodedDigitizerPort(Clock& clock, std::unique_ptr<Source> source)
    : clock_(clock), source_(std::move(source)), pacer_(clock), queue_(kQueueTicks) {}

EncodedDigitizerPort::~EncodedDigitizerPort() { StopSampleTick(); }

std::string EncodedDigitizerPort::problem() const {
  std::lock_guard lock(problemMutex_);
  return problem_;
}

int EncodedDigitizerPort::PowerOn() {
  std::string problem;
  const int error = source_->Check(problem);
  std::lock_guard lock(problemMutex_);
  problem_ = problem;
  if (error == dos_error::kNone) missed_ = 0;
  return error;
}

void EncodedDigitizerPort::PowerOff() { StopSampleTick(); }

void EncodedDigitizerPort::Produce(Stream& stream) {
  std::vector<uint8_t> levels;
  std::string problem;
  for (;;) {
    levels.clear();
    if (!stream.Next(levels, problem)) {
      {
        std::lock_guard lock(problemMutex_);
        problem_ = problem;
      }
      producerFailed_.store(true);
      queue_.Close();
      return;
    }
    if (!queue_.PushAll(levels)) return;  // closed: the session is over
  }
}

int EncodedDigitizerPort::StartSession() {
  int error = dos_error::kNone;
  std::string problem;
  stream_ = source_->Open(error, problem);
  if (!stream_) {
    std::lock_guard lock(problemMutex_);
    problem_ = problem;
    return error;
  }
  queue_.Reset();
  producerFailed_.store(false);
  producer_ = std::thread([this] { Produce(*stream_); });
  if (!queue_.WaitFor(kPrimeTicks, kStartTimeout)) {
    if (!producerFailed_.load()) {
      std::lock_guard lock(problemMutex_);
      problem_ = "the source sent nothing for " + std::to_string(kStartTimeout.count()) + " s";
    }
    StopSampleTick();
    return dos_error::kFailedAfterDeviceError;
  }
  pacer_.Start();
  tick_ = 0;
  producerBehind_ = false;
  return dos_error::kNone;
}

void EncodedDigitizerPort::StopSampleTick() {
  if (!producer_.joinable()) return;
  queue_.Close();
  producer_.join();
  stream_.reset();
}

size_t EncodedDigitizerPort::Take(std::span<uint8_t> levels) {
  size_t taken = queue_.TryPop(levels);
  if (taken < levels.size()) {
    taken += queue_.Pop(levels.subspan(taken), kProducerTimeout);
    producerBehind_ = true;
  }
  // Behind a producer that ran dry, every level taken late was made late; a program thread
  // that comes late for levels that are there is no fault of the source's.
  if (producerBehind_ && taken > 0) {
    const int64_t now = clock_.NowNs();
    for (uint64_t tick = tick_; tick < tick_ + taken; ++tick) {
      if (now - pacer_.DeadlineNs(tick) > kLateNs) ++missed_;
    }
    if (now - pacer_.DeadlineNs(tick_ + taken - 1) <= kLateNs) producerBehind_ = false;
  }
  tick_ += taken;
  return taken;
}

int EncodedDigitizerPort::SampleTicks(std::span<uint8_t> levels) {
  if (!producer_.joinable()) {
    if (int error = StartSession(); error != dos_error::kNone) return error;
  }
  if (levels.empty()) return dos_error::kNone;
  pacer_.SleepUntilTick(tick_ + levels.size() - 1);
  if (Take(levels) < levels.size()) {
    if (!producerFailed_.load()) {
      std::lock_guard lock(problemMutex_);
      problem_ = "the source fell silent";
    }
    return dos_error::kFailedAfterDeviceError;
  }
  return dos_error::kNone;
}

bool EncodedDigitizerPort::ReadLevel() {
  if (!producer_.joinable() && StartSession() != dos_error::kNone) return false;
  // A view not read for longer than the queue holds starts again at the tick due now.
  if (pacer_.TicksDueBy(clock_.NowNs()) - tick_ > queue_.capacity()) {
    StopSampleTick();
    if (StartSession() != dos_error::kNone) return false;
  }
  // Every tick that has fallen due is taken; the last of them is the line now.
  const uint64_t due = pacer_.TicksDueBy(clock_.NowNs());
  std::array<uint8_t, kTicksPerChunk> levels{};
  while (tick_ < due) {
    const auto wanted = static_cast<size_t>(std::min<uint64_t>(levels.size(), due - tick_));
    const size_t taken = Take(std::span<uint8_t>(levels).first(wanted));
    if (taken == 0) break;  // the source has failed: the line stays as it was
    lastLevel_ = levels[taken - 1] != 0;
  }
  return lastLevel_;
}

std::unique_ptr<EncodedDigitizerPort::Source> MakeWavSource(WavLoader load,
                                                            const EncoderOptions& options) {
  return std::make_unique<WavSource>(std::move(load), options);
}

std::unique_ptr<EncodedDigitizerPort::Source> MakeCaptureSource(AudioCaptureOpener open,
                                                                std::string deviceName,
                                                                const EncoderOptions& options) {
  return std::make_unique<CaptureSource>(open, std::move(deviceName), options);
}

}  // namespace vocamire
