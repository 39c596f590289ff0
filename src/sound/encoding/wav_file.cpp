#include "sound/encoding/wav_file.h"

#include <cstring>
#include <limits>

namespace vocamire {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr size_t kUnknownSize = 0xFFFFFFFF;  // a size field's "as far as the file goes"
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// A file of more channels than this is not audio we are meant to read.
constexpr uint16_t kMaxChannels = 64;

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool IsTag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

struct Format {
  uint16_t code = 0;
  uint16_t channels = 0;
  uint32_t rateHz = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
};

bool ParseFormat(const uint8_t* p, uint32_t size, Format& format, std::string& error) {
  if (size < 16) {
    error = "the format chunk is too short";
    return false;
  }
  format.code = ReadU16(p);
  format.channels = ReadU16(p + 2);
  format.rateHz = ReadU32(p + 4);
  format.blockAlign = ReadU16(p + 12);
  format.bitsPerSample = ReadU16(p + 14);
  if (format.code == kFormatExtensible) {
    if (size < 40) {
      error = "the extensible format chunk is too short";
      return false;
    }
    // The sub-format GUID starts with the ordinary format code.
    format.code = ReadU16(p + 24);
  }
  if (format.code != kFormatPcm && format.code != kFormatFloat) {
    error = "not PCM audio (format code " + std::to_string(format.code) + ")";
    return false;
  }
  if (format.channels == 0 || format.channels > kMaxChannels) {
    error = "unsupported channel count " + std::to_string(format.channels);
    return false;
  }
  if (format.rateHz < 1000 || format.rateHz > 1000000) {
    error = "unsupported sample rate " + std::to_string(format.rateHz) +
            " Hz (1000 Hz to 1 MHz are read)";
    return false;
  }
  uint16_t bits = format.bitsPerSample;
  bool intOk = format.code == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  bool floatOk = format.code == kFormatFloat && bits == 32;
  if (!intOk && !floatOk) {
    error = "unsupported sample size of " + std::to_string(bits) + " bits";
    return false;
  }
  if (format.blockAlign != format.channels * (bits / 8)) {
    error = "inconsistent block size " + std::to_string(format.blockAlign);
    return false;
  }
  return true;
}

float DecodeSample(const uint8_t* p, const Format& format) {
  switch (format.bitsPerSample) {
    case 8:
      return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16:
      return static_cast<int16_t>(ReadU16(p)) / 32768.0f;
    case 24: {
      int32_t value = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 |
                                           static_cast<uint32_t>(p[1]) << 16 |
                                           static_cast<uint32_t>(p[2]) << 24) /
                      256;
      return static_cast<float>(value) / 8388608.0f;
    }
    default:
      break;
  }
  uint32_t word = ReadU32(p);
  if (format.code == kFormatFloat) {
    float value;
    std::memcpy(&value, &word, sizeof value);
    if (!(value == value)) return 0.0f;  // NaN carries no sound
    if (value > 1.0f) return 1.0f;
    if (value < -1.0f) return -1.0f;
    return value;
  }
  return static_cast<float>(static_cast<double>(static_cast<int32_t>(word)) / 2147483648.0);
}

}  // namespace

bool ParseWav(std::span<const uint8_t> bytes, WavAudio& audio, std::string& error) {
  if (bytes.size() < 12 || !IsTag(bytes.data(), "RIFF") || !IsTag(bytes.data() + 8, "WAVE")) {
    error = "not a WAV file (no RIFF/WAVE header)";
    return false;
  }
  Format format;
  bool haveFormat = false;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  size_t missingDataBytes = 0;
  size_t pos = 12;
  while (bytes.size() - pos >= 8) {
    const uint8_t* header = bytes.data() + pos;
    size_t size = ReadU32(header + 4);
    size_t available = bytes.size() - pos - 8;
    if (IsTag(header, "fmt ")) {
      if (size > available) {
        error = "the format chunk runs past the end of the file";
        return false;
      }
      if (!ParseFormat(header + 8, static_cast<uint32_t>(size), format, error)) return false;
      haveFormat = true;
    } else if (IsTag(header, "data")) {
      data = header + 8;
      dataSize = size < available ? size : available;
      // A writer that could not seek back (one writing into a pipe) leaves the largest size
      // there for "to the end of the file": nothing is missing then.
      missingDataBytes = size == kUnknownSize ? 0 : size - dataSize;
      if (haveFormat) break;
    }
    if (size > available) break;
    // Chunks are padded to an even length.
    size_t step = 8 + size + (size & 1);
    if (step > bytes.size() - pos) break;
    pos += step;
  }
  if (!haveFormat) {
    error = "no format chunk";
    return false;
  }
  if (data == nullptr) {
    error = "no data chunk";
    return false;
  }
  size_t frames = dataSize / format.blockAlign;
  int bytesPerSample = format.bitsPerSample / 8;
  WavAudio result;
  result.rateHz = static_cast<int>(format.rateHz);
  result.channels = format.channels;
  result.bitsPerSample = format.bitsPerSample;
  result.missingDataBytes = missingDataBytes;
  result.samples.resize(frames);
  const float mix = 1.0f / format.channels;
  for (size_t frame = 0; frame < frames; ++frame) {
    const uint8_t* p = data + frame * format.blockAlign;
    float sum = 0.0f;
    for (int channel = 0; channel < format.channels; ++channel) {
      sum += DecodeSample(p + channel * bytesPerSample, format);
    }
    result.samples[frame] = sum * mix;
  }
  audio = std::move(result);
  return true;
}

}  // namespace vocamire
