#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "sound/encoding/resampler.h"
#include "sound/encoding/sigma_delta_encoder.h"
#include "sound/encoding/speech_front_end.h"
#include "sound/encoding/trellis_encoder.h"

namespace vocamire {

enum class EncoderMethod {
  kTrellis,     // the speech-weighted search: the best, and the default
  kSigmaDelta,  // the same front end and gate with a first-order sigma-delta: cheap
  kComparator,  // the plain sign, as the hardware digitizer does
};

std::optional<EncoderMethod> ParseEncoderMethod(std::string_view name);
std::string_view EncoderMethodName(EncoderMethod method);

struct EncoderOptions {
  EncoderMethod method = EncoderMethod::kTrellis;
  float gainDb = 0.0f;   // added to the front end's own gain
  float gateDb = 35.0f;  // the gate's threshold below the loudest frame
  bool gate = true;
  int survivors = 64;
  // Developer settings, for comparing variants of the encoder.
  float preEmphasis = kDefaultPreEmphasis;
  double noiseShapeHz = lpc_weighting::kNoiseShapeHz;
  double noiseShapeFloorDb = lpc_weighting::kNoiseShapeFloorDb;
  float compressExponent = kDefaultCompressExponent;
  float maxBoostDb = kDefaultMaxBoostDb;
  int allpassSections = kDefaultAllpassSections;
  float allpassCoefficient = kDefaultAllpassCoefficient;
  // Live input only: how many samples late the trellis decides each bit.
  int decisionDelay = 32;
};

// Turns audio at any rate into one bit at the sample clock, as it arrives: resampling, then the
// chosen method. Live input (a microphone, a file played as one) tracks the signal's peak and
// loudest frame as they come; a whole recording is better served by EncodeOneBit, which measures
// them first. Output: one byte per sample, 0 (line low) or 1 (line high), running behind the
// input by a fixed delay. Not thread-safe.
class OneBitStreamEncoder {
 public:
  OneBitStreamEncoder(int inputRateHz, const EncoderOptions& options);
  // Whole-recording use: the levels measured beforehand and the full trace-back.
  OneBitStreamEncoder(int inputRateHz, const EncoderOptions& options, const FrontEndLevels& levels);

  void Push(std::span<const float> input, std::vector<uint8_t>& bits);
  void Finish(std::vector<uint8_t>& bits);

 private:
  void Encode(bool finishing, std::vector<uint8_t>& bits);

  EncoderOptions options_;
  Resampler resampler_;
  SpeechFrontEnd frontEnd_;
  TrellisEncoder trellis_;
  SigmaDeltaEncoder sigmaDelta_;
  std::vector<float> clocked_, target_, openness_;
};

// A whole recording at inputRateHz turned into one bit at the sample clock: one byte per
// sample, 0 or 1. progress, when given, hears the fraction done from time to time and answers
// whether to go on: false stops the work there (the result is then cut short).
std::vector<uint8_t> EncodeOneBit(std::span<const float> samples, int inputRateHz,
                                  const EncoderOptions& options,
                                  const std::function<bool(double)>& progress = {});

// A whole recording turned into one bit as the live encoder hears a microphone: handed over
// 10 ms at a time, its levels tracked as they come, each bit decided a short delay late.
// progress as for EncodeOneBit.
std::vector<uint8_t> EncodeOneBitLive(std::span<const float> samples, int inputRateHz,
                                      const EncoderOptions& options,
                                      const std::function<bool(double)>& progress = {});

// Packs samples (0 or 1) eight to a byte, the first in the most significant bit, as a
// SoundImage holds them; a last partial byte is filled with low samples.
std::vector<uint8_t> PackBits(std::span<const uint8_t> bits);

// The bytes between the first and the last that carry a high sample: what remains of a
// recording when the constant low line before and after it is cut.
std::span<const uint8_t> TrimLowBytes(std::span<const uint8_t> bytes);

}  // namespace vocamire
