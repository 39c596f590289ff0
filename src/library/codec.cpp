#include "library/codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace vocamire {
namespace {

// Produces into consecutive bytes; never past the destination.
class AreaSink {
 public:
  explicit AreaSink(std::span<uint8_t> destination) : destination_(destination) {}
  bool Copy(const uint8_t* bytes, size_t count) {
    size_t fitting = std::min(count, destination_.size() - produced_);
    if (fitting > 0) std::memcpy(destination_.data() + produced_, bytes, fitting);
    produced_ += fitting;
    return fitting == count;
  }
  bool Fill(uint8_t value, size_t count) {
    size_t fitting = std::min(count, destination_.size() - produced_);
    if (fitting > 0) std::memset(destination_.data() + produced_, value, fitting);
    produced_ += fitting;
    return fitting == count;
  }
  size_t produced() const { return produced_; }

 private:
  std::span<uint8_t> destination_;
  size_t produced_ = 0;
};

// Produces into every second byte of a cell buffer from start on.
class CellSink {
 public:
  CellSink(std::span<uint8_t> cells, size_t start)
      : cells_(cells),
        next_(start),
        room_(start < cells.size() ? (cells.size() - start + 1) / 2 : 0) {}
  bool Copy(const uint8_t* bytes, size_t count) {
    size_t fitting = std::min(count, room_ - produced_);
    for (size_t i = 0; i < fitting; ++i, next_ += 2) cells_[next_] = bytes[i];
    produced_ += fitting;
    return fitting == count;
  }
  bool Fill(uint8_t value, size_t count) {
    size_t fitting = std::min(count, room_ - produced_);
    for (size_t i = 0; i < fitting; ++i, next_ += 2) cells_[next_] = value;
    produced_ += fitting;
    return fitting == count;
  }
  size_t produced() const { return produced_; }

 private:
  std::span<uint8_t> cells_;
  size_t next_;
  size_t room_;
  size_t produced_ = 0;
};

template <class Sink>
ExpandEnd ExpandStream(uint8_t method, std::span<const uint8_t> stream, Sink& sink) {
  const uint8_t* p = stream.data();
  const uint8_t* const end = p + stream.size();
  if (method == compression_method::kStored) {
    return sink.Copy(p, stream.size()) ? ExpandEnd::kComplete : ExpandEnd::kDestinationFull;
  }
  if (method == compression_method::kHighBitRuns) {
    while (p < end) {
      const uint8_t* literals = p;
      while (p < end && *p < 0x80) ++p;
      if (!sink.Copy(literals, static_cast<size_t>(p - literals))) {
        return ExpandEnd::kDestinationFull;
      }
      if (p == end) break;
      if (end - p < 2) return ExpandEnd::kCutShort;
      if (!sink.Fill(p[0] & 0x7F, p[1])) return ExpandEnd::kDestinationFull;
      p += 2;
    }
    return ExpandEnd::kComplete;
  }
  // Any other method byte is read as the marker method.
  if (end - p < 2) return ExpandEnd::kCutShort;
  const uint8_t marker1 = p[0];
  const uint8_t marker2 = p[1];
  p += 2;
  if (marker2 == 0) {
    while (p < end) {
      auto* hit =
          static_cast<const uint8_t*>(std::memchr(p, marker1, static_cast<size_t>(end - p)));
      if (hit == nullptr) hit = end;
      if (!sink.Copy(p, static_cast<size_t>(hit - p))) return ExpandEnd::kDestinationFull;
      p = hit;
      if (p == end) break;
      if (end - p < 3) return ExpandEnd::kCutShort;
      if (!sink.Fill(p[2], p[1])) return ExpandEnd::kDestinationFull;
      p += 3;
    }
    return ExpandEnd::kComplete;
  }
  // A marker1 not followed by marker2 inside the stream is a literal like any other byte.
  const uint8_t* literals = p;
  while (p < end) {
    auto* hit = static_cast<const uint8_t*>(std::memchr(p, marker1, static_cast<size_t>(end - p)));
    if (hit == nullptr) break;
    if (end - hit < 2 || hit[1] != marker2) {
      p = hit + 1;
      continue;
    }
    if (!sink.Copy(literals, static_cast<size_t>(hit - literals))) {
      return ExpandEnd::kDestinationFull;
    }
    if (end - hit < 4) return ExpandEnd::kCutShort;
    if (!sink.Fill(hit[3], hit[2])) return ExpandEnd::kDestinationFull;
    p = literals = hit + 4;
  }
  return sink.Copy(literals, static_cast<size_t>(end - literals)) ? ExpandEnd::kComplete
                                                                  : ExpandEnd::kDestinationFull;
}

// Writes the stream; remembers, instead of writing, anything past its capacity.
class StreamWriter {
 public:
  StreamWriter(uint8_t* out, size_t capacity) : out_(out), capacity_(capacity) {}
  void Put(uint8_t byte) {
    if (size_ < capacity_) {
      out_[size_++] = byte;
    } else {
      overflow_ = true;
    }
  }
  bool overflow() const { return overflow_; }
  size_t size() const { return size_; }

 private:
  uint8_t* out_;
  size_t capacity_;
  size_t size_ = 0;
  bool overflow_ = false;
};

// Length of the run of source[at] starting at at: at most kMaxRunBytes, never past the end.
size_t RunLength(std::span<const uint8_t> source, size_t at) {
  const uint8_t value = source[at];
  size_t limit = std::min(source.size() - at, kMaxRunBytes);
  size_t length = 1;
  while (length < limit && source[at + length] == value) ++length;
  return length;
}

void EncodeHighBitRuns(std::span<const uint8_t> source, StreamWriter& out) {
  size_t at = 0;
  while (at < source.size() && !out.overflow()) {
    const uint8_t value = source[at];
    size_t run = (at + 1 < source.size() && source[at + 1] == value) ? RunLength(source, at) : 1;
    if (run == 1) {
      out.Put(value);
    } else {
      out.Put(value | 0x80);
      out.Put(static_cast<uint8_t>(run));
    }
    at += run;
  }
}

void EncodeMarkerRuns(std::span<const uint8_t> source, uint8_t marker1, uint8_t marker2,
                      StreamWriter& out) {
  const size_t shortestRun = marker2 == 0 ? 4 : 5;
  out.Put(marker1);
  out.Put(marker2);
  size_t at = 0;
  while (at < source.size() && !out.overflow()) {
    const uint8_t value = source[at];
    bool isRun = at + shortestRun <= source.size();
    for (size_t i = 1; isRun && i < shortestRun; ++i) isRun = source[at + i] == value;
    if (!isRun) {
      out.Put(value);
      ++at;
      continue;
    }
    size_t run = RunLength(source, at);
    out.Put(marker1);
    if (marker2 != 0) out.Put(marker2);
    out.Put(static_cast<uint8_t>(run));
    out.Put(value);
    at += run;
  }
}

}  // namespace

SoundHead ParseSoundHead(std::span<const uint8_t, kSoundHeadBytes> bytes) {
  SoundHead head;
  head.method = bytes[0];
  head.storedSize = static_cast<uint16_t>(bytes[1] | bytes[2] << 8);
  head.expandedSize = static_cast<uint16_t>(bytes[3] | bytes[4] << 8);
  return head;
}

void WriteSoundHead(const SoundHead& head, std::span<uint8_t, kSoundHeadBytes> bytes) {
  bytes[0] = head.method;
  bytes[1] = static_cast<uint8_t>(head.storedSize);
  bytes[2] = static_cast<uint8_t>(head.storedSize >> 8);
  bytes[3] = static_cast<uint8_t>(head.expandedSize);
  bytes[4] = static_cast<uint8_t>(head.expandedSize >> 8);
}

CompressionChoice ChooseCompression(std::span<const uint8_t> source) {
  std::array<uint64_t, 4> seen{};
  for (uint8_t byte : source) seen[byte >> 6] |= uint64_t{1} << (byte & 63);
  if (seen[2] == 0 && seen[3] == 0) return {compression_method::kHighBitRuns, 0, 0};
  for (size_t word = 0; word < seen.size(); ++word) {
    if (~seen[word] != 0) {
      auto absent = static_cast<uint8_t>(word * 64 + std::countr_zero(~seen[word]));
      return {compression_method::kMarkerRuns, absent, 0};
    }
  }
  // Bit (second << 8 | first) is set when the byte first is immediately followed by second,
  // so that the pairs of one second byte lie in four consecutive words, in the order tried.
  std::array<uint64_t, 1024> pairs{};
  for (size_t i = 0; i + 1 < source.size(); ++i) {
    unsigned index = static_cast<unsigned>(source[i + 1]) << 8 | source[i];
    pairs[index >> 6] |= uint64_t{1} << (index & 63);
  }
  for (unsigned second = 1; second < 256; ++second) {
    for (unsigned word = 0; word < 4; ++word) {
      uint64_t absent = ~pairs[second * 4 + word];
      if (word == 0) absent &= ~uint64_t{1};  // first byte 0 is never tried
      if (second >> 6 == word) absent &= ~(uint64_t{1} << (second & 63));  // nor equal bytes
      if (absent != 0) {
        auto first = static_cast<uint8_t>(word * 64 + std::countr_zero(absent));
        return {compression_method::kMarkerRuns, first, static_cast<uint8_t>(second)};
      }
    }
  }
  return {compression_method::kStored, 0, 0};
}

void CompressWith(const CompressionChoice& choice, std::span<const uint8_t> source,
                  std::span<uint8_t> destination, uint16_t& storedSize, Status& status) {
  if (source.empty() || source.size() > kMaxSourceBytes || destination.size() < kSoundHeadBytes) {
    status = library_status::kDoesNotFit;
    return;
  }
  const size_t capacity = std::min<size_t>(destination.size() - kSoundHeadBytes, 65535);
  uint8_t* stream = destination.data() + kSoundHeadBytes;
  uint8_t method = choice.method;
  size_t size = 0;
  bool fits = false;
  if (method != compression_method::kStored) {
    StreamWriter out(stream, capacity);
    if (method == compression_method::kHighBitRuns) {
      EncodeHighBitRuns(source, out);
    } else {
      EncodeMarkerRuns(source, choice.marker1, choice.marker2, out);
    }
    fits = !out.overflow();
    size = out.size();
  }
  if (!fits) {
    if (source.size() > capacity) {
      status = library_status::kDoesNotFit;
      return;
    }
    method = compression_method::kStored;
    std::memcpy(stream, source.data(), source.size());
    size = source.size();
  }
  SoundHead head{method, static_cast<uint16_t>(size), static_cast<uint16_t>(source.size())};
  WriteSoundHead(head, destination.first<kSoundHeadBytes>());
  storedSize = head.storedSize;
  status = kStatusOk;
}

void Compress(std::span<const uint8_t> source, std::span<uint8_t> destination, uint16_t& storedSize,
              Status& status) {
  CompressWith(ChooseCompression(source), source, destination, storedSize, status);
}

ExpandResult ExpandSound(const SoundHead& head, std::span<const uint8_t> stream,
                         std::span<uint8_t> destination) {
  bool streamShort = stream.size() < head.storedSize;
  AreaSink sink(destination);
  ExpandEnd end = ExpandStream(
      head.method, stream.first(std::min<size_t>(stream.size(), head.storedSize)), sink);
  if (end == ExpandEnd::kComplete && streamShort) end = ExpandEnd::kCutShort;
  return {sink.produced(), end};
}

ExpandEnd ExpandScreenBlock(std::span<const uint8_t>& block, std::span<uint8_t> cells, size_t start,
                            size_t& produced) {
  if (block.size() < kBlockHeadBytes) {
    block = block.last(0);
    return ExpandEnd::kCutShort;
  }
  const uint8_t method = block[0];
  const size_t storedSize = static_cast<size_t>(block[1] | block[2] << 8);
  std::span<const uint8_t> rest = block.subspan(kBlockHeadBytes);
  const bool streamShort = rest.size() < storedSize;
  std::span<const uint8_t> stream = rest.first(std::min(rest.size(), storedSize));
  CellSink sink(cells, start);
  ExpandEnd end = ExpandStream(method, stream, sink);
  if (end == ExpandEnd::kComplete && streamShort) end = ExpandEnd::kCutShort;
  produced += sink.produced();
  block = rest.subspan(stream.size());
  return end;
}

}  // namespace vocamire
