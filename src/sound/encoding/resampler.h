#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vocamire {

// Converts audio at any integer rate to the sample clock (1193182 / 72 Hz) with a windowed-sinc
// low-pass that keeps everything below 45% of the lower of the two rates and removes what would
// alias. The ratio is exact: output sample n stands for input instant n * 72 * inputRateHz /
// 1193182, computed in integers, so long inputs never drift. The kernel is symmetric and centred,
// so the output is not delayed against the input. Streaming: Push as input arrives, Finish once
// at the end. Not thread-safe.
class Resampler {
 public:
  explicit Resampler(int inputRateHz);

  // Appends every output sample whose kernel is covered by the input pushed so far.
  void Push(std::span<const float> input, std::vector<float>& out);
  // The input ends here (silence after it): appends the remaining outputs, so that in all there
  // is one output for every output instant before the end of the input.
  void Finish(std::vector<float>& out);

  // A whole signal at once.
  static std::vector<float> Convert(std::span<const float> input, int inputRateHz);

  // Output samples that an input of inputSamples yields in all.
  static uint64_t OutputCount(uint64_t inputSamples, int inputRateHz);

 private:
  float Kernel(double t) const;
  void Produce(std::vector<float>& out, bool finishing);

  uint64_t stepNum_;  // input samples per output sample: stepNum_ / stepDen_
  uint64_t stepDen_;
  double cutoff_;              // cycles per input sample
  int halfWidth_;              // kernel half length in input samples
  int tablePhases_;            // kernel table resolution per input sample
  std::vector<float> table_;   // kernel at t = i / tablePhases_, i >= 0 (it is symmetric)
  std::vector<float> buffer_;  // input from index base_ on
  uint64_t base_ = 0;
  uint64_t pushed_ = 0;    // input samples pushed
  uint64_t produced_ = 0;  // output samples produced
};

}  // namespace vocamire
