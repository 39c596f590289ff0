#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio_capture.h"
#include "platform/devices/sample_tick_pacer.h"
#include "platform/digitizer.h"
#include "platform/host/tick_queue.h"
#include "sound/encoding/one_bit_encoder.h"
#include "sound/encoding/wav_file.h"

namespace vocamire {

class Clock;

// A digitizer whose line is ordinary audio turned into one bit by the live encoder: a
// microphone (the `audio` source) or a WAV file heard as if played into one (`wav:FILE`). With
// it a user without the hardware records as with a digitizer on a serial port.
//
// Each recording (from the first SampleTicks to StopSampleTick) is a session: its source starts
// afresh (the file from its start, the microphone from now), a producer thread encodes it into
// a queue (the encoder can take a millisecond for a call, far beyond a tick), and the program
// thread takes the levels a byte at a time, each byte returned when its last tick falls due on
// the clock. The session starts once about 50 ms of levels are queued, so that the producer's
// own pace (a capture device's buffers) never leaves the line waiting. Levels the producer made
// more than 2 ms after their tick fell due count as missed. Precise
// timing within the byte does not matter here, as it does for a sampled line: the levels are
// made, not sampled, so the program thread sleeps between bytes rather than spin.
//
// Threads: every member function on the program thread; the Source's stream runs on the
// producer thread.
class EncodedDigitizerPort final : public DigitizerPort {
 public:
  // The levels of one session, made on the producer thread.
  class Stream {
   public:
    virtual ~Stream() = default;
    // Appends the next levels (0 or 1), about 10 ms of them. False, with the reason in problem,
    // when the source has failed (a capture device that stopped delivering).
    virtual bool Next(std::vector<uint8_t>& levels, std::string& problem) = 0;
  };
  // What the line hears.
  class Source {
   public:
    virtual ~Source() = default;
    // Whether the source can be opened at all: PowerOn's answer, a DOS error number (0 when it
    // can), with the reason in problem.
    virtual int Check(std::string& problem) = 0;
    // A new session's levels; null, with a DOS error number and the reason, when the source
    // cannot be opened. Never waits long: a missing device fails at once.
    virtual std::unique_ptr<Stream> Open(int& error, std::string& problem) = 0;
  };

  EncodedDigitizerPort(Clock& clock, std::unique_ptr<Source> source);
  ~EncodedDigitizerPort() override;
  EncodedDigitizerPort(const EncodedDigitizerPort&) = delete;
  EncodedDigitizerPort& operator=(const EncodedDigitizerPort&) = delete;

  // Checks the source; there are no control lines to raise.
  int PowerOn() override;
  void PowerOff() override;
  // The line now: the level of the last tick that has fallen due. Starts a session when none
  // runs (the adjustment screen ends it with StopSampleTick, as a recording does); a view not
  // read for longer than the queue holds (a second) starts a new one.
  bool ReadLevel() override;
  int SampleTicks(std::span<uint8_t> levels) override;
  void StopSampleTick() override;
  uint64_t missedTicks() const override { return missed_; }
  std::string problem() const override;

 private:
  int StartSession();
  void Produce(Stream& stream);
  // Takes the session's next levels, waiting for the producer when it is behind; returns how
  // many (fewer only when it has failed).
  size_t Take(std::span<uint8_t> levels);

  Clock& clock_;
  std::unique_ptr<Source> source_;
  SampleTickPacer pacer_;
  TickQueue queue_;
  std::unique_ptr<Stream> stream_;
  std::thread producer_;
  std::atomic<bool> producerFailed_{false};
  mutable std::mutex problemMutex_;  // problem_ is written by the producer when it fails
  std::string problem_;
  uint64_t tick_ = 0;  // the session's next tick
  uint64_t missed_ = 0;
  bool producerBehind_ = false;  // the queue ran dry, and the line has not caught up since
  bool lastLevel_ = false;
};

// Loads the WAV file of a wav: source: 0 and its audio, or a DOS error number and the reason.
using WavLoader = std::function<int(WavAudio& audio, std::string& problem)>;

// The wav:FILE source: the file's audio through the live encoder as EncodedBitSource hears it,
// then the line low for ever. The file is loaded once, by the first PowerOn or session.
std::unique_ptr<EncodedDigitizerPort::Source> MakeWavSource(WavLoader load,
                                                            const EncoderOptions& options);

// The `audio` source: a capture device (the default one when deviceName is empty) through the
// live encoder. Input below a fixed floor (-50 dBFS over 10 ms: a microphone's hiss in a quiet
// room) is silence, so that a recording of silence is a constant line even before anything
// louder has set the encoder's levels.
std::unique_ptr<EncodedDigitizerPort::Source> MakeCaptureSource(AudioCaptureOpener open,
                                                                std::string deviceName,
                                                                const EncoderOptions& options);

}  // namespace vocamire
