#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vocamire {

// The queue between the program thread and a device's audio callback: a ring of frames with
// one writer (the program thread: Push, Drop) and one reader (the callback: Pop).
//
// Thread safety: Push and Pop may run at the same time on their two threads. Drop rewrites what
// the reader would take next, so the caller must hold the reader off meanwhile (a device lock).
class FrameRing {
 public:
  // capacityFrames is rounded up to a power of two.
  explicit FrameRing(size_t capacityFrames);

  // Frames written and not yet taken by the reader.
  uint64_t Queued() const;
  // Appends as many of frames as fit below `limit` queued frames; returns how many.
  size_t Push(std::span<const float> frames, uint64_t limit);
  // Reader: takes up to out.size() frames; the rest of out is silence. Returns frames taken.
  size_t Pop(std::span<float> out);
  // Key-stop: the next fadeFrames frames the reader would take fade to silence
  // (ApplyKeyStopFade) and everything queued after them is gone.
  void Drop(size_t fadeFrames);
  // Forgets the whole queue (a reader that has stopped coming).
  void Clear();
  // Frames the reader has taken since the ring was made.
  uint64_t taken() const { return readIndex_.load(std::memory_order_acquire); }

 private:
  std::vector<float> frames_;
  size_t mask_;
  std::atomic<uint64_t> readIndex_{0};   // advanced by the reader only (and Drop, held off)
  std::atomic<uint64_t> writeIndex_{0};  // advanced by the writer only
};

}  // namespace vocamire
