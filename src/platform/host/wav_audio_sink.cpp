#include "platform/host/wav_audio_sink.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/host/private/host_replacement.h"

namespace vocamire {

namespace {
constexpr uint32_t kHeaderBytes = 44;
// The RIFF size fields are 32-bit: the data may not grow past this.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - (kHeaderBytes - 8);

void PutLittleEndian(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void Header(uint8_t (&header)[kHeaderBytes], int rateHz, uint32_t dataBytes) {
  const auto rate = static_cast<uint32_t>(rateHz);
  std::memcpy(header, "RIFF", 4);
  PutLittleEndian(header + 4, kHeaderBytes - 8 + dataBytes, 4);
  std::memcpy(header + 8, "WAVEfmt ", 8);
  PutLittleEndian(header + 16, 16, 4);        // fmt chunk size
  PutLittleEndian(header + 20, 1, 2);         // PCM
  PutLittleEndian(header + 22, 1, 2);         // mono
  PutLittleEndian(header + 24, rate, 4);      // frames per second
  PutLittleEndian(header + 28, rate * 2, 4);  // bytes per second
  PutLittleEndian(header + 32, 2, 2);         // bytes per frame
  PutLittleEndian(header + 34, 16, 2);        // bits per sample
  std::memcpy(header + 36, "data", 4);
  PutLittleEndian(header + 40, dataBytes, 4);
}

int16_t ToPcm(float value) {
  if (std::isnan(value)) return 0;
  float clamped = std::clamp(value, -1.0f, 1.0f);
  return static_cast<int16_t>(std::lrint(clamped * 32767.0f));
}
}  // namespace

std::unique_ptr<WavAudioSink> WavAudioSink::Create(const std::string& path, int rateHz,
                                                   Clock* paceBy, std::string& error,
                                                   int* errorNumber) {
  if (errorNumber != nullptr) *errorNumber = 0;
  if (rateHz <= 0) {
    error = "Cannot write WAV file " + path + ": invalid rate";
    return nullptr;
  }
  std::FILE* file = nullptr;
  HostReplacement replacement;
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
    // A device or a pipe is written into as it is: there is no file there to keep whole.
    file = std::fopen(path.c_str(), "wb");
  } else if (int failure = StartHostReplacement(path, replacement); failure != 0) {
    errno = failure;
  } else {
    file = fdopen(replacement.fd, "w+b");
    if (file == nullptr) {
      const int failed = errno;
      close(replacement.fd);
      AbandonHostReplacement(replacement);
      errno = failed;
    }
  }
  if (file == nullptr) {
    if (errorNumber != nullptr) *errorNumber = errno;
    error = "Cannot create WAV file " + path + ": " +
            (errno == EMLINK ? "it has other hard links, which a new file would split"
                             : std::strerror(errno));
    return nullptr;
  }
  std::unique_ptr<WavAudioSink> sink(
      new WavAudioSink(file, path, std::move(replacement), rateHz, paceBy));
  uint8_t header[kHeaderBytes];
  Header(header, rateHz, 0);
  if (std::fwrite(header, 1, kHeaderBytes, file) != kHeaderBytes || std::fflush(file) != 0) {
    sink->Fail(errno);  // so that the sink's end puts nothing in the path's place
    error = sink->error_;
    if (errorNumber != nullptr) *errorNumber = sink->errorNumber_;
    return nullptr;
  }
  return sink;
}

WavAudioSink::WavAudioSink(std::FILE* file, std::string path, HostReplacement replacement,
                           int rateHz, Clock* paceBy)
    : file_(file),
      path_(std::move(path)),
      replacement_(std::make_unique<HostReplacement>(std::move(replacement))),
      rateHz_(rateHz) {
  if (paceBy != nullptr) pacer_.emplace(*paceBy, rateHz, kRealTimeLeadNs, kRealTimeLowWaterNs);
}

WavAudioSink::~WavAudioSink() {
  std::string ignored;
  Close(ignored);
}

void WavAudioSink::Fail(const char* what, bool lost) {
  if (error_.empty()) error_ = std::string("Cannot write WAV file ") + path_ + ": " + what;
  lost_ = lost_ || lost;
}

void WavAudioSink::Fail(int hostErrno) {
  if (error_.empty()) errorNumber_ = hostErrno;
  Fail(std::strerror(hostErrno));
}

void WavAudioSink::Write(std::span<const float> frames) {
  // The last fade's worth of frames waits in the tail, so that a key-stop can still fade it.
  tail_.insert(tail_.end(), frames.begin(), frames.end());
  const size_t keep = static_cast<size_t>(KeyStopFadeFrames(rateHz_));
  if (tail_.size() > keep) {
    const size_t ready = tail_.size() - keep;
    WriteFrames(std::span<const float>(tail_).first(ready));
    tail_.erase(tail_.begin(), tail_.begin() + static_cast<std::ptrdiff_t>(ready));
  }
  if (pacer_) pacer_->Wrote(frames.size());
}

void WavAudioSink::FlushTail() {
  WriteFrames(tail_);
  tail_.clear();
}

void WavAudioSink::WriteFrames(std::span<const float> frames) {
  if (file_ != nullptr && error_.empty() && !frames.empty()) {
    size_t count = frames.size();
    if ((frames_ + count) * 2 > kMaxDataBytes) {
      count = static_cast<size_t>(kMaxDataBytes / 2 - frames_);
      Fail("the file has reached the format's 4 GiB limit", false);
    }
    buffer_.resize(count);
    for (size_t i = 0; i < count; ++i) buffer_[i] = ToPcm(frames[i]);
    // The format is little-endian; so is every host this runs on.
    static_assert(std::endian::native == std::endian::little);
    if (std::fwrite(buffer_.data(), sizeof(int16_t), count, file_) != count) {
      Fail(errno);
    } else {
      frames_ += count;
    }
  }
}

void WavAudioSink::UpdateHeader() {
  if (file_ == nullptr) return;
  FlushTail();
  uint8_t header[kHeaderBytes];
  Header(header, rateHz_, static_cast<uint32_t>(frames_ * 2));
  if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0 ||
      std::fwrite(header, 1, kHeaderBytes, file_) != kHeaderBytes ||
      std::fseek(file_, 0, SEEK_END) != 0 || std::fflush(file_) != 0) {
    Fail(errno);
  }
}

void WavAudioSink::Drain() {
  if (pacer_) pacer_->Drain();
  UpdateHeader();
}

void WavAudioSink::Drop() {
  ApplyKeyStopFade(tail_);
  FlushTail();
  if (pacer_) pacer_->Drop();
}

void WavAudioSink::Discard() {
  if (file_ == nullptr) return;
  AbandonHostReplacement(*replacement_);
  std::fclose(file_);
  file_ = nullptr;
}

bool WavAudioSink::Close(std::string& error) {
  if (file_ != nullptr) {
    UpdateHeader();
    std::FILE* file = file_;
    file_ = nullptr;
    if (replacement_->temporaryPath.empty()) {
      if (std::fclose(file) != 0) Fail(errno);
    } else {
      // The new file takes the old one's place only when it is whole.
      if (std::fflush(file) != 0) Fail(errno);
      if (!lost_) {
        if (int failure = FinishHostReplacement(*replacement_); failure != 0) {
          Fail(failure);
        }
      }
      AbandonHostReplacement(*replacement_);  // nothing left to remove once it is in place
      std::fclose(file);
    }
  }
  error = error_;
  return error_.empty();
}

}  // namespace vocamire
