#include "sound/encoding/one_bit_encoder.h"

#include <algorithm>

#include "sound/encoding/comparator_encoder.h"

namespace vocamire {
namespace {

FrontEndOptions FrontEndFor(const EncoderOptions& options, const FrontEndLevels& levels) {
  FrontEndOptions frontEnd;
  frontEnd.shape = options.method != EncoderMethod::kComparator;
  frontEnd.gainDb += options.gainDb;
  frontEnd.gate = options.gate;
  frontEnd.gateDb = options.gateDb;
  frontEnd.preEmphasis = options.preEmphasis;
  frontEnd.compressExponent = options.compressExponent;
  frontEnd.maxBoostDb = options.maxBoostDb;
  frontEnd.allpassSections = options.allpassSections;
  frontEnd.allpassCoefficient = options.allpassCoefficient;
  frontEnd.peak = levels.peak;
  frontEnd.loudestLevel = levels.loudestLevel;
  return frontEnd;
}

TrellisOptions TrellisFor(const EncoderOptions& options, bool live) {
  TrellisOptions trellis;
  trellis.survivors = options.survivors;
  trellis.noiseShapeHz = options.noiseShapeHz;
  trellis.noiseShapeFloorDb = options.noiseShapeFloorDb;
  trellis.decisionDelay = live ? std::max(1, options.decisionDelay) : 0;
  return trellis;
}

}  // namespace

std::optional<EncoderMethod> ParseEncoderMethod(std::string_view name) {
  if (name == "trellis") return EncoderMethod::kTrellis;
  if (name == "sigma-delta") return EncoderMethod::kSigmaDelta;
  if (name == "comparator") return EncoderMethod::kComparator;
  return std::nullopt;
}

std::string_view EncoderMethodName(EncoderMethod method) {
  switch (method) {
    case EncoderMethod::kTrellis:
      return "trellis";
    case EncoderMethod::kSigmaDelta:
      return "sigma-delta";
    case EncoderMethod::kComparator:
      return "comparator";
  }
  return "trellis";
}

OneBitStreamEncoder::OneBitStreamEncoder(int inputRateHz, const EncoderOptions& options)
    : options_(options),
      resampler_(inputRateHz),
      frontEnd_(FrontEndFor(options, {})),
      trellis_(TrellisFor(options, true)) {}

OneBitStreamEncoder::OneBitStreamEncoder(int inputRateHz, const EncoderOptions& options,
                                         const FrontEndLevels& levels)
    : options_(options),
      resampler_(inputRateHz),
      frontEnd_(FrontEndFor(options, levels)),
      trellis_(TrellisFor(options, false)) {}

void OneBitStreamEncoder::Push(std::span<const float> input, std::vector<uint8_t>& bits) {
  resampler_.Push(input, clocked_);
  frontEnd_.Push(clocked_, target_, openness_);
  clocked_.clear();
  Encode(false, bits);
}

void OneBitStreamEncoder::Finish(std::vector<uint8_t>& bits) {
  resampler_.Finish(clocked_);
  frontEnd_.Push(clocked_, target_, openness_);
  frontEnd_.Finish(target_, openness_);
  clocked_.clear();
  Encode(true, bits);
}

void OneBitStreamEncoder::Encode(bool finishing, std::vector<uint8_t>& bits) {
  switch (options_.method) {
    case EncoderMethod::kTrellis:
      trellis_.Push(target_, openness_, bits);
      if (finishing) trellis_.Finish(bits);
      break;
    case EncoderMethod::kSigmaDelta:
      sigmaDelta_.Encode(target_, openness_, bits);
      break;
    case EncoderMethod::kComparator:
      EncodeByComparator(target_, bits);
      break;
  }
  target_.clear();
  openness_.clear();
}

std::vector<uint8_t> EncodeOneBit(std::span<const float> samples, int inputRateHz,
                                  const EncoderOptions& options,
                                  const std::function<bool(double)>& progress) {
  // The levels are measured on the signal as the front end will see it; resampling twice costs
  // little beside the search.
  FrontEndLevels levels =
      MeasureFrontEndLevels(Resampler::Convert(samples, inputRateHz), options.preEmphasis);
  OneBitStreamEncoder encoder(inputRateHz, options, levels);
  std::vector<uint8_t> bits;
  bits.reserve(static_cast<size_t>(Resampler::OutputCount(samples.size(), inputRateHz)));
  const size_t chunk = static_cast<size_t>(inputRateHz) / 4 + 1;
  for (size_t at = 0; at < samples.size(); at += chunk) {
    size_t n = std::min(chunk, samples.size() - at);
    encoder.Push(samples.subspan(at, n), bits);
    if (progress && !progress(static_cast<double>(at + n) / static_cast<double>(samples.size()))) {
      return bits;
    }
  }
  encoder.Finish(bits);
  return bits;
}

std::vector<uint8_t> EncodeOneBitLive(std::span<const float> samples, int inputRateHz,
                                      const EncoderOptions& options,
                                      const std::function<bool(double)>& progress) {
  OneBitStreamEncoder encoder(inputRateHz, options);
  std::vector<uint8_t> bits;
  const size_t chunk = static_cast<size_t>(std::max(inputRateHz, 100)) / 100;
  for (size_t at = 0; at < samples.size(); at += chunk) {
    const size_t n = std::min(chunk, samples.size() - at);
    encoder.Push(samples.subspan(at, n), bits);
    if (progress && !progress(static_cast<double>(at + n) / static_cast<double>(samples.size()))) {
      return bits;
    }
  }
  encoder.Finish(bits);
  return bits;
}

std::vector<uint8_t> PackBits(std::span<const uint8_t> bits) {
  std::vector<uint8_t> bytes((bits.size() + 7) / 8, 0);
  for (size_t i = 0; i < bits.size(); ++i) {
    if (bits[i]) bytes[i / 8] |= static_cast<uint8_t>(0x80u >> (i % 8));
  }
  return bytes;
}

std::span<const uint8_t> TrimLowBytes(std::span<const uint8_t> bytes) {
  size_t first = 0;
  while (first < bytes.size() && bytes[first] == 0) ++first;
  size_t last = bytes.size();
  while (last > first && bytes[last - 1] == 0) --last;
  return bytes.subspan(first, last - first);
}

}  // namespace vocamire
