#pragma once

// The marker search done the plain way: one scan of the source per candidate byte value and
// per candidate pair. It is the reference the fast search is measured and checked against;
// header-only so that the unit tests can use it too.

#include <cstddef>
#include <cstdint>
#include <span>

#include "library/codec.h"

namespace vocamire::reference {

inline bool ByteOccurs(std::span<const uint8_t> source, uint8_t value) {
  for (uint8_t byte : source) {
    if (byte == value) return true;
  }
  return false;
}

inline bool PairOccurs(std::span<const uint8_t> source, uint8_t first, uint8_t second) {
  for (size_t i = 0; i + 1 < source.size(); ++i) {
    if (source[i] == first && source[i + 1] == second) return true;
  }
  return false;
}

inline CompressionChoice LiteralChooseCompression(std::span<const uint8_t> source) {
  bool highBit = false;
  for (uint8_t byte : source) {
    if (byte & 0x80) highBit = true;
  }
  if (!highBit) return {compression_method::kHighBitRuns, 0, 0};
  for (unsigned value = 0; value < 256; ++value) {
    if (!ByteOccurs(source, static_cast<uint8_t>(value))) {
      return {compression_method::kMarkerRuns, static_cast<uint8_t>(value), 0};
    }
  }
  for (unsigned second = 1; second < 256; ++second) {
    for (unsigned first = 1; first < 256; ++first) {
      if (first == second) continue;
      if (!PairOccurs(source, static_cast<uint8_t>(first), static_cast<uint8_t>(second))) {
        return {compression_method::kMarkerRuns, static_cast<uint8_t>(first),
                static_cast<uint8_t>(second)};
      }
    }
  }
  return {compression_method::kStored, 0, 0};
}

inline void LiteralCompress(std::span<const uint8_t> source, std::span<uint8_t> destination,
                            uint16_t& storedSize, Status& status) {
  CompressWith(LiteralChooseCompression(source), source, destination, storedSize, status);
}

}  // namespace vocamire::reference
