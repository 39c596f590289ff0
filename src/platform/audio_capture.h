#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vocamire {

// Audio from one of the host's capture devices (a microphone): mono float frames in -1..1 at
// rateHz(), captured from the moment it was opened until it is destroyed. The device keeps its
// own time; what is not read soon enough (about a second) is lost and counted.
//
// Threads: one reader thread calls Read; the device's own thread fills the queue behind it.
class AudioCapture {
 public:
  virtual ~AudioCapture() = default;
  virtual int rateHz() const = 0;
  // Appends the frames captured since the last call, waiting up to timeoutNs for the first of
  // them. False when none came in that time: a device that has stopped delivering.
  virtual bool Read(std::vector<float>& frames, int64_t timeoutNs) = 0;
  // Frames captured that were lost because no Read took them in time.
  virtual uint64_t lostFrames() const { return 0; }
};

// Opens a capture device: the host's default one when deviceName is empty. Null, with a one-line
// reason in error, when it cannot; never waits for a sound server that does not answer. The
// programs pass the real opener (platform/sdl); what links no device passes nullptr.
using AudioCaptureOpener = std::unique_ptr<AudioCapture> (*)(std::string_view deviceName,
                                                             std::string& error);

}  // namespace vocamire
