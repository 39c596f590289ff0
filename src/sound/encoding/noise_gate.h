#pragma once

#include <cstddef>
#include <span>

namespace vocamire {

// The gate that turns the quiet between and inside words into a constant low line. A one-bit
// line that carries nothing still toggles, and the speaker plays that as hiss as loud as the
// speech; only a line that rests is quiet. The gate decides per 10 ms frame from the frames'
// levels: a frame above the threshold is open, and so is a frame up to kKneeDb below it while
// the sound lasts, when a frame above the threshold lies at most 20 ms after it (onsets are
// kept) or at most 60 ms before it (a word's fading end is kept), with nothing quieter
// between. Silence next to a word is never held open. The openness rises over the 20 ms before
// an open frame and falls over the 20 ms after one, so the change between the coded signal's
// mean and the constant low line never reaches the speaker as a step.
namespace noise_gate {

constexpr int kFrameSamples = 166;  // 10 ms at the sample clock
constexpr int kOpenEarlyFrames = 2;
constexpr int kHoldFrames = 6;
constexpr float kKneeDb = 10.0f;
constexpr int kFadeSamples = 2 * kFrameSamples;
// Frames after a frame that its openness depends on.
constexpr int kLookaheadFrames =
    kOpenEarlyFrames + (kFadeSamples + kFrameSamples - 1) / kFrameSamples;

// levels: frame levels from frame 0 on. Frames before the start and past the end are closed.
bool FrameOpen(std::span<const float> levels, std::ptrdiff_t frame, float threshold);

// Openness of the samples of one frame, written to out (at most kFrameSamples values):
// 1 passes the signal, 0 forces the line low, values between fade. Before the start and past
// the end of levels the line rests low, so a sound that starts or ends loud still fades.
void FrameOpenness(std::span<const float> levels, std::ptrdiff_t frame, float threshold,
                   std::span<float> out);

}  // namespace noise_gate
}  // namespace vocamire
