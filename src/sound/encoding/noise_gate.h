#pragma once

#include <cstddef>
#include <span>

namespace vocamire {

// The gate that turns the quiet between words into a constant low line. It decides per 10 ms
// frame from the frames' levels: a frame is open when a frame above the threshold lies at most
// 20 ms after it (the gate opens early, so onsets are kept) or at most 60 ms before it (it
// holds, so word endings are kept). Inside the open region the level fades in and out over
// 20 ms, so the change between the coded signal's mean and the constant low line never
// reaches the speaker as a step.
namespace noise_gate {

constexpr int kFrameSamples = 166;  // 10 ms at the sample clock
constexpr int kOpenEarlyFrames = 2;
constexpr int kHoldFrames = 6;
constexpr int kFadeSamples = 2 * kFrameSamples;
// Frames after a frame that its openness depends on.
constexpr int kLookaheadFrames =
    kOpenEarlyFrames + (kFadeSamples + kFrameSamples - 1) / kFrameSamples;

// levels: frame levels from frame 0 on. Frames before the start and past the end are closed
// (the line rests low there).
bool FrameOpen(std::span<const float> levels, std::ptrdiff_t frame, float threshold);

// Openness of the samples of one frame, written to out (at most kFrameSamples values):
// 1 passes the signal, 0 forces the line low, values between fade.
void FrameOpenness(std::span<const float> levels, std::ptrdiff_t frame, float threshold,
                   std::span<float> out);

}  // namespace noise_gate
}  // namespace vocamire
