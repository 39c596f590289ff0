#include "sound/encoding/trellis_encoder.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace vocamire {
namespace {

constexpr int kOrder = lpc_weighting::kOrder;
constexpr double kDead = std::numeric_limits<double>::infinity();

}  // namespace

TrellisEncoder::TrellisEncoder(const TrellisOptions& options)
    : survivors_(std::clamp(options.survivors, 1, kMaxSurvivors)),
      delay_(std::clamp(options.decisionDelay, 0, kMaxDecisionDelay)),
      shape_(lpc_weighting::NoiseShapeSections(options.noiseShapeHz, options.noiseShapeFloorDb)),
      drift_(lpc_weighting::DriftPenaltyShape()) {
  filter_.num[0] = 1.0f;
  filter_.den[0] = 1.0f;
  gain_ = shape_[0][0] * shape_[1][0];
  paths_.resize(static_cast<size_t>(survivors_));
  nextPaths_.resize(static_cast<size_t>(survivors_));
  costs_.assign(static_cast<size_t>(survivors_), kDead);
  nextCosts_.assign(static_cast<size_t>(survivors_), kDead);
  std::memset(paths_.data(), 0, sizeof(Path) * paths_.size());
  costs_[0] = 0.0;
  live_ = 1;
}

void TrellisEncoder::Push(std::span<const float> target, std::span<const float> openness,
                          std::vector<uint8_t>& bits) {
  size_t n = std::min(target.size(), openness.size());
  for (size_t i = 0; i < n; ++i) {
    float g = openness[i];
    target_.push_back(target[i]);
    analysis_.push_back(target[i] + 1.0f - g);
    forced_.push_back(g <= 0.0f ? 1 : 0);
  }
  Run(false, bits);
}

void TrellisEncoder::Finish(std::vector<uint8_t>& bits) {
  Run(true, bits);
  int best = 0;
  for (int i = 1; i < live_; ++i) {
    if (costs_[static_cast<size_t>(i)] < costs_[static_cast<size_t>(best)]) best = i;
  }
  pathCost_ = costOffset_ + costs_[static_cast<size_t>(best)];
  if (delay_ > 0) {
    int64_t pending = std::min<int64_t>(delay_, processed_);
    uint64_t history = paths_[static_cast<size_t>(best)].history;
    for (int64_t k = pending - 1; k >= 0; --k) bits.push_back((history >> k) & 1);
    return;
  }
  size_t steps = parents_.size() / static_cast<size_t>(survivors_);
  size_t start = bits.size();
  bits.resize(start + steps);
  int index = best;
  for (size_t step = steps; step-- > 0;) {
    uint8_t link = parents_[step * static_cast<size_t>(survivors_) + static_cast<size_t>(index)];
    bits[start + step] = link >> 7;
    index = link & 0x7F;
  }
  parents_.clear();
}

void TrellisEncoder::UpdateFilter() {
  std::array<float, lpc_weighting::kWindowSamples> window{};
  int64_t from = processed_ + lpc_weighting::kWindowOffset;
  for (size_t i = 0; i < window.size(); ++i) {
    int64_t at = from + static_cast<int64_t>(i) - base_;
    if (from + static_cast<int64_t>(i) >= 0 && at >= 0 &&
        at < static_cast<int64_t>(analysis_.size())) {
      window[i] = analysis_[static_cast<size_t>(at)];
    }
  }
  filter_ = lpc_weighting::ComputeFilter(window);
}

void TrellisEncoder::Run(bool finishing, std::vector<uint8_t>& bits) {
  const int64_t end = base_ + static_cast<int64_t>(target_.size());
  while (processed_ < end) {
    if (processed_ % lpc_weighting::kHopSamples == 0) {
      if (!finishing && processed_ + lpc_weighting::kLookahead > end) break;
      UpdateFilter();
    }
    size_t at = static_cast<size_t>(processed_ - base_);
    Step(target_[at], forced_[at] != 0, bits);
    ++processed_;
  }
  // Keep only what a later analysis window can still reach.
  int64_t keepFrom = processed_ + lpc_weighting::kWindowOffset - lpc_weighting::kHopSamples;
  if (keepFrom - base_ > 8192) {
    size_t drop = static_cast<size_t>(keepFrom - base_);
    target_.erase(target_.begin(), target_.begin() + static_cast<std::ptrdiff_t>(drop));
    analysis_.erase(analysis_.begin(), analysis_.begin() + static_cast<std::ptrdiff_t>(drop));
    forced_.erase(forced_.begin(), forced_.begin() + static_cast<std::ptrdiff_t>(drop));
    base_ += static_cast<int64_t>(drop);
  }
}

void TrellisEncoder::Step(float x, bool forced, std::vector<uint8_t>& bits) {
  // Each live path's weighted error is c + gain_ * (x - level) for the next level; c is what
  // its past contributes.
  float pole[kMaxSurvivors];
  float base[kMaxSurvivors];
  const auto& a = shape_[0];
  const auto& b = shape_[1];
  for (int i = 0; i < live_; ++i) {
    const Path& path = paths_[static_cast<size_t>(i)];
    float p = 0.0f;
    for (int k = 0; k < kOrder; ++k) {
      p += filter_.num[k + 1] * path.e[k] - filter_.den[k + 1] * path.v[k];
    }
    pole[i] = p;
    base[i] = b[0] * (a[0] * p + path.s[0]) + path.s[2];
  }
  // Candidates: child 2i + bit of path i.
  double candidate[2 * kMaxSurvivors];
  int count = 0;
  int index[2 * kMaxSurvivors];
  for (int i = 0; i < live_; ++i) {
    double cost = costs_[static_cast<size_t>(i)];
    for (int bit = 0; bit < 2; ++bit) {
      int id = 2 * i + bit;
      if (cost == kDead || (forced && bit == 1)) continue;
      float err = x - (bit ? 1.0f : -1.0f);
      float w = base[i] + gain_ * err;
      const float drift = paths_[static_cast<size_t>(i)].drift;
      float d = drift + drift_.coefficient * (err - drift);
      candidate[id] =
          cost + static_cast<double>(w) * w + static_cast<double>(drift_.weight * d) * d;
      index[count++] = id;
    }
  }
  int keep = std::min(count, survivors_);
  if (count > keep) {
    std::nth_element(index, index + keep, index + count,
                     [&](int l, int r) { return candidate[l] < candidate[r]; });
  }
  double best = kDead;
  for (int j = 0; j < keep; ++j) best = std::min(best, candidate[index[j]]);
  for (int j = 0; j < keep; ++j) {
    int id = index[j];
    int parent = id >> 1;
    int bit = id & 1;
    const Path& from = paths_[static_cast<size_t>(parent)];
    Path& to = nextPaths_[static_cast<size_t>(j)];
    float err = x - (bit ? 1.0f : -1.0f);
    float vn = err + pole[parent];
    float w1 = a[0] * vn + from.s[0];
    to.s[0] = a[1] * vn - a[3] * w1 + from.s[1];
    to.s[1] = a[2] * vn - a[4] * w1;
    float w2 = b[0] * w1 + from.s[2];
    to.s[2] = b[1] * w1 - b[3] * w2 + from.s[3];
    to.s[3] = b[2] * w1 - b[4] * w2;
    to.e[0] = err;
    to.v[0] = vn;
    std::memcpy(to.e + 1, from.e, sizeof(float) * (kOrder - 1));
    std::memcpy(to.v + 1, from.v, sizeof(float) * (kOrder - 1));
    to.drift = from.drift + drift_.coefficient * (err - from.drift);
    to.history = (from.history << 1) | static_cast<uint64_t>(bit);
    nextCosts_[static_cast<size_t>(j)] = candidate[id] - best;
  }
  if (delay_ == 0) {
    size_t row = parents_.size();
    parents_.resize(row + static_cast<size_t>(survivors_), 0);
    for (int j = 0; j < keep; ++j) {
      int id = index[j];
      parents_[row + static_cast<size_t>(j)] = static_cast<uint8_t>((id >> 1) | ((id & 1) << 7));
    }
  }
  costOffset_ += best;
  std::swap(paths_, nextPaths_);
  std::swap(costs_, nextCosts_);
  live_ = keep;
  if (delay_ > 0 && processed_ >= delay_) {
    int bestIndex = 0;
    for (int i = 1; i < live_; ++i) {
      if (costs_[static_cast<size_t>(i)] < costs_[static_cast<size_t>(bestIndex)]) bestIndex = i;
    }
    uint64_t decided = (paths_[static_cast<size_t>(bestIndex)].history >> delay_) & 1;
    bits.push_back(static_cast<uint8_t>(decided));
    for (int i = 0; i < live_; ++i) {
      if (((paths_[static_cast<size_t>(i)].history >> delay_) & 1) != decided) {
        costs_[static_cast<size_t>(i)] = kDead;
      }
    }
  }
}

}  // namespace vocamire
