#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/devices/pc_timer.h"

namespace vocamire {

// Turns the speaker line, a level that changes at exact instants counted in timer-input counts
// (1193182 per second), into PCM at a device rate: band-limited steps (minimum phase, so the
// model is causal and needs no lookahead), the DC removed, a gentle low-pass standing for the
// real speaker, and the volume. Output frame k stands for the instant k / rateHz seconds;
// all arithmetic on instants is exact integers, so output never drifts against the line.
// Not thread-safe; owned by one Speaker.
class SpeakerModel {
 public:
  static constexpr uint32_t kTimerHz = pc_timer::kInputHz;

  // volume: peak output for the line's full swing, 0 to 1.
  SpeakerModel(int rateHz, float volume);

  int rateHz() const;

  // The line is `high` from the instant atCounts on. Instants never go backwards and are never
  // before what has been rendered already.
  void SetLine(uint64_t atCounts, bool high);

  // Appends every frame not yet rendered whose instant lies before untilCounts: after it,
  // renderedFrames() == ceil(untilCounts * rateHz / kTimerHz).
  void RenderUntil(uint64_t untilCounts, std::vector<float>& out);

  // The model rests: the line is `high` and every filter is in the state it would reach had the
  // line held that level forever. Nothing is rendered.
  void Settle(bool high);

  uint64_t renderedFrames() const;

  // With false, the output is the band-limited line alone, without the DC blocker and the
  // speaker's low-pass (on by default): for measuring the band limiting itself.
  void SetSpeakerFilters(bool on) { speakerFilters_ = on; }

 private:
  struct Step {
    uint64_t firstFrame;  // the first frame after the step's instant
    float phase;          // (firstFrame - instant) in frames, times BandLimitedStep::kPhases
    bool high;
  };
  static constexpr int kRingSize = 64;  // a power of two, at least BandLimitedStep::kTaps

  uint64_t FramesBefore(uint64_t counts) const;  // ceil(counts * rateHz / kTimerHz)
  void ApplyStep(const Step& step);
  void RenderFrames(uint64_t count, float* out);

  int rateHz_;
  float volume_;
  uint64_t renderedFrames_ = 0;

  std::vector<Step> pending_;  // in time order, from pendingHead_ on
  std::size_t pendingHead_ = 0;

  float level_ = -1.0f;             // the naive line, +1 high and -1 low
  float residual_[kRingSize] = {};  // the steps' band-limited corrections, by frame
  bool speakerFilters_ = true;
  double dcCoefficient_;
  double dcInput_ = -1.0;
  double dcOutput_ = 0.0;
  double lowPassCoefficient_;
  double lowPassOutput_ = 0.0;
};

}  // namespace vocamire
