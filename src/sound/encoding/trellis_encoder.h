#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "sound/encoding/lpc_weighting.h"

namespace vocamire {

struct TrellisOptions {
  int survivors = 64;  // partial bit sequences kept, 1 to kMaxSurvivors
  // The shelf above which error counts less, and by how much (lpc_weighting::NoiseShapeSections).
  double noiseShapeHz = lpc_weighting::kNoiseShapeHz;
  double noiseShapeFloorDb = lpc_weighting::kNoiseShapeFloorDb;
  // 0: the best sequence is traced back when the input ends (whole recordings). 1 to
  // kMaxDecisionDelay: each bit is decided that many samples after its own (live input); the
  // sequences that disagree with a decided bit are dropped, so the bits given out always form
  // one searched sequence.
  int decisionDelay = 0;
};

// The one-bit search: an M-algorithm over bit sequences that keeps the `survivors` sequences of
// least speech-weighted error (lpc_weighting) and extends each by both bits at every sample.
// Input is the front end's target and openness; openness 0 forces the bit low. Output: one
// byte per sample, 0 (line low) or 1 (line high). Not thread-safe.
class TrellisEncoder {
 public:
  static constexpr int kMaxSurvivors = 128;
  static constexpr int kMaxDecisionDelay = 63;

  explicit TrellisEncoder(const TrellisOptions& options);

  void Push(std::span<const float> target, std::span<const float> openness,
            std::vector<uint8_t>& bits);
  // The input ends: appends the bits not given out yet.
  void Finish(std::vector<uint8_t>& bits);

  // The weighted error energy of the sequence given out, once Finish has run.
  double pathCost() const { return pathCost_; }

 private:
  struct Path {
    float e[lpc_weighting::kOrder];  // past errors, newest first
    float v[lpc_weighting::kOrder];  // past pole-zero outputs, newest first
    float s[4];                      // the low-pass sections' states
    float drift;                     // the error's slow part
    uint64_t history;                // the newest bit in bit 0
  };

  void Run(bool finishing, std::vector<uint8_t>& bits);
  void Step(float x, bool forced, std::vector<uint8_t>& bits);
  void UpdateFilter();

  int survivors_;
  int delay_;
  lpc_weighting::Filter filter_;
  std::array<std::array<float, 5>, 2> shape_;
  float gain_;  // the weighted error's dependence on the current sample's error
  lpc_weighting::DriftPenalty drift_;

  std::vector<float> target_;    // from sample base_ on
  std::vector<float> analysis_;  // the same span, without the gate's offset
  std::vector<uint8_t> forced_;
  int64_t base_ = 0;
  int64_t processed_ = 0;  // samples searched

  std::vector<Path> paths_, nextPaths_;
  std::vector<double> costs_, nextCosts_;
  int live_ = 1;
  double costOffset_ = 0.0;
  double pathCost_ = 0.0;
  std::vector<uint8_t> parents_;  // whole recordings: parent | bit << 7, survivors_ per sample
};

}  // namespace vocamire
