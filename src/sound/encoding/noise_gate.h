#pragma once

#include <cstddef>
#include <span>

namespace vocamire {

// The gate that turns the quiet between and inside words into a constant low line. A one-bit
// line that carries nothing still toggles, and the speaker plays that as hiss as loud as the
// speech; only a line that rests is quiet. So the gate follows the 10 ms frames' levels: a
// frame at or above the threshold is open, one kKneeDb or more below it closed, one between
// partly open (a word's fading end grows quieter rather than stopping). The openness changes by
// at most 1 / kFadeSamples a sample: it rises over the 20 ms before a frame that needs it, so
// onsets are kept whole, and falls over the 20 ms after, so the change between the coded
// signal's mean and the constant low line never reaches the speaker as a step.
namespace noise_gate {

constexpr int kFrameSamples = 166;  // 10 ms at the sample clock
constexpr int kFadeSamples = 2 * kFrameSamples;
constexpr float kKneeDb = 10.0f;
constexpr int kOpenEarlyFrames = 2;
constexpr int kHoldFrames = 6;
constexpr int kRiseDelaySamples = 0;
constexpr int kFallAdvanceSamples = kFadeSamples;
// Frames after a frame that its openness depends on.
constexpr int kLookaheadFrames =
    kOpenEarlyFrames + (kFadeSamples + kFallAdvanceSamples + kFrameSamples - 1) / kFrameSamples;

// levels: frame levels from frame 0 on. The openness a frame asks for, 0 to 1.
float FrameTarget(std::span<const float> levels, std::ptrdiff_t frame, float threshold);

// Openness of the samples of one frame, written to out (at most kFrameSamples values):
// 1 passes the signal, 0 forces the line low, values between fade. Before the start and past
// the end of levels the line rests low, so a sound that starts or ends loud still fades.
void FrameOpenness(std::span<const float> levels, std::ptrdiff_t frame, float threshold,
                   std::span<float> out);

}  // namespace noise_gate
}  // namespace vocamire
