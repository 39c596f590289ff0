#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/encoding/one_bit_encoder.h"
#include "sound/encoding/wav_file.h"

namespace vocamire {

// Recorded audio heard as the digitizer would hear a microphone: one bit per sample-clock
// tick, from the live encoder (levels tracked as they come, bits decided a short fixed delay
// late), and the line low for ever once the audio has run out. The digitizer's `wav:FILE`
// source is this over the file's audio. NextBit encodes the input 10 ms at a time, about a
// millisecond of work; a tick thread with tight deadlines should pull from a queue that
// another thread keeps filled. Not thread-safe.
class EncodedBitSource {
 public:
  EncodedBitSource(WavAudio audio, const EncoderOptions& options);

  // The next tick's level: true is high.
  bool NextBit();

 private:
  WavAudio audio_;
  OneBitStreamEncoder encoder_;
  size_t consumed_ = 0;  // input samples given to the encoder
  bool finished_ = false;
  std::vector<uint8_t> bits_;
  size_t next_ = 0;
};

}  // namespace vocamire
