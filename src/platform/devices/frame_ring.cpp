#include "platform/devices/frame_ring.h"

#include <algorithm>

#include "platform/audio_sink.h"

namespace vocamire {

namespace {
size_t PowerOfTwoAtLeast(size_t n) {
  size_t size = 1;
  while (size < n) size *= 2;
  return size;
}
}  // namespace

FrameRing::FrameRing(size_t capacityFrames)
    : frames_(PowerOfTwoAtLeast(std::max<size_t>(capacityFrames, 1)), 0.0f),
      mask_(frames_.size() - 1) {}

uint64_t FrameRing::Queued() const {
  return writeIndex_.load(std::memory_order_relaxed) - readIndex_.load(std::memory_order_acquire);
}

size_t FrameRing::Push(std::span<const float> frames, uint64_t limit) {
  limit = std::min<uint64_t>(limit, frames_.size());
  const uint64_t queued = Queued();
  if (queued >= limit) return 0;
  const size_t count = std::min(frames.size(), static_cast<size_t>(limit - queued));
  const uint64_t write = writeIndex_.load(std::memory_order_relaxed);
  for (size_t i = 0; i < count; ++i) frames_[(write + i) & mask_] = frames[i];
  writeIndex_.store(write + count, std::memory_order_release);
  return count;
}

size_t FrameRing::Pop(std::span<float> out) {
  const uint64_t read = readIndex_.load(std::memory_order_relaxed);
  const uint64_t write = writeIndex_.load(std::memory_order_acquire);
  const auto count = static_cast<size_t>(std::min<uint64_t>(write - read, out.size()));
  for (size_t i = 0; i < count; ++i) out[i] = frames_[(read + i) & mask_];
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(count), out.end(), 0.0f);
  readIndex_.store(read + count, std::memory_order_release);
  return count;
}

void FrameRing::Drop(size_t fadeFrames) {
  const uint64_t read = readIndex_.load(std::memory_order_relaxed);
  const auto keep = static_cast<size_t>(std::min<uint64_t>(Queued(), fadeFrames));
  // The kept frames are contiguous in time but may wrap round the ring's end.
  std::vector<float> next(keep);
  for (size_t i = 0; i < keep; ++i) next[i] = frames_[(read + i) & mask_];
  ApplyKeyStopFade(next);
  for (size_t i = 0; i < keep; ++i) frames_[(read + i) & mask_] = next[i];
  writeIndex_.store(read + keep, std::memory_order_release);
}

void FrameRing::Clear() {
  readIndex_.store(writeIndex_.load(std::memory_order_relaxed), std::memory_order_release);
}

}  // namespace vocamire
