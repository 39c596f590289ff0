#pragma once

#include <span>
#include <vector>

namespace vocamire {

// The front end's default pre-emphasis, y[n] = x[n] - a x[n - 1] (see SpeechFrontEnd).
inline constexpr float kDefaultPreEmphasis = 0.95f;
// The syllabic compressor's defaults: gain (loudest / envelope) ^ exponent, at most this boost.
// The square-root law: the quiet consonants and word ends rise above the one-bit noise floor,
// while the syllables keep enough of their contrast. (How these were chosen:
// content/speech/horalog.)
inline constexpr float kDefaultCompressExponent = 0.5f;
inline constexpr float kDefaultMaxBoostDb = 25.0f;
// The phase dispersion's defaults: first-order all-pass sections and their coefficient.
inline constexpr int kDefaultAllpassSections = 8;
inline constexpr int kMaxAllpassSections = 16;
inline constexpr float kDefaultAllpassCoefficient = 0.7f;

struct FrontEndOptions {
  // Off: only the 50 Hz input high-pass, openness always 1 (the plain comparator's input).
  bool shape = true;
  float gainDb = 6.0f;  // gain above the encoder's limit before clipping (6 dB: a little clipping)
  bool gate = true;
  float gateDb = 35.0f;                     // frames this far below the loudest frame are silence
  float preEmphasis = kDefaultPreEmphasis;  // 0 leaves the spectrum as it is
  float compressExponent = kDefaultCompressExponent;  // 0: no compression
  float maxBoostDb = kDefaultMaxBoostDb;
  int allpassSections = kDefaultAllpassSections;  // 0 to kMaxAllpassSections
  float allpassCoefficient = kDefaultAllpassCoefficient;
  // The signal's peak and its loudest 10 ms frame level after the high-pass and pre-emphasis. A
  // whole recording measures them first (MeasureFrontEndLevels); 0 tracks the largest seen so far,
  // for live input.
  float peak = 0.0f;
  float loudestLevel = 0.0f;
};

struct FrontEndLevels {
  float peak = 0.0f;
  float loudestLevel = 0.0f;
};

// The peak and loudest frame level of the signal as the front end sees it, at the sample clock.
FrontEndLevels MeasureFrontEndLevels(std::span<const float> samples,
                                     float preEmphasis = kDefaultPreEmphasis);

// Prepares speech at the sample clock for a one-bit encoder: removes DC and rumble (50 Hz
// high-pass), pre-emphasises, normalises, compresses syllables (gain from the 10 ms level smoothed
// over 30 ms, gain (loudest / level) ^ 0.5, at most +25 dB), spreads the waveform's phase with
// all-pass sections (the same spectrum with lower peaks, so less is lost at the one-bit limit),
// adds gain and clips to -1..1, and applies the noise gate. Output per sample: the target level and
// the gate's openness (0: the line must stay low; the target is then -1). The output runs a fixed
// number of samples behind the input (kDelaySamples) because the compressor and the gate look
// ahead; Finish delivers the rest. Not thread-safe.
class SpeechFrontEnd {
 public:
  explicit SpeechFrontEnd(const FrontEndOptions& options);

  void Push(std::span<const float> samples, std::vector<float>& target,
            std::vector<float>& openness);
  void Finish(std::vector<float>& target, std::vector<float>& openness);

  static const int kDelaySamples;
  // y[n] = x[n] - kPreEmphasis x[n - 1], about +6 dB per octave from 1 kHz up: the one-bit noise
  // floor is nearly flat, so the weaker upper formants and the consonants are lifted above it.
  // Clipping speech after differentiating it keeps far more of it intelligible than clipping it
  // as it is.
  static const float kPreEmphasis;

 private:
  void EmitFrames(bool finishing, std::vector<float>& target, std::vector<float>& openness);
  // Ends the level frame being gathered: its RMS level joins the levels seen so far.
  void CloseFrame();
  float FrameGain(std::ptrdiff_t frame, float loudest) const;

  FrontEndOptions options_;
  float outputGain_;
  float maxBoost_;
  float hpState_[2] = {};
  float preEmphasisState_ = 0.0f;
  float allpassX_[kMaxAllpassSections] = {};
  float allpassY_[kMaxAllpassSections] = {};
  std::vector<float> levels_;   // every complete frame's level, from frame 0
  std::vector<float> pending_;  // high-passed samples from the first frame not yet emitted on
  size_t emittedFrames_ = 0;
  double frameEnergy_ = 0.0;
  int frameFill_ = 0;
  float runningPeak_ = 0.0f;
  float runningLoudest_ = 0.0f;
};

}  // namespace vocamire
