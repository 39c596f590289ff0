#pragma once

// Sources in which a chosen set of adjacent byte pairs occurs, each exactly once: the hardest
// inputs for a marker search. Header-only so that the unit tests can use them too.

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

namespace vocamire::reference {

// present[first * 256 + second]: the pair "first, then second" is to occur. The pairs must
// form one connected Eulerian path (as every use below does); the result has one byte more
// than there are pairs.
inline std::vector<uint8_t> SourceWithPairs(const std::bitset<65536>& present) {
  std::array<int, 256> balance{};
  std::array<unsigned, 256> next{};  // the next second byte to try from each first byte
  for (unsigned pair = 0; pair < 65536; ++pair) {
    if (present[pair]) {
      ++balance[pair >> 8];
      --balance[pair & 255];
    }
  }
  unsigned start = 256;
  for (unsigned v = 0; v < 256; ++v) {
    if (balance[v] == 1) start = v;
  }
  if (start == 256) {
    for (unsigned v = 0; v < 256 && start == 256; ++v) {
      for (unsigned w = 0; w < 256; ++w) {
        if (present[v * 256 + w]) {
          start = v;
          break;
        }
      }
    }
  }
  std::bitset<65536> unused = present;
  std::vector<unsigned> stack{start};
  std::vector<uint8_t> path;
  while (!stack.empty()) {
    unsigned v = stack.back();
    while (next[v] < 256 && !unused[v * 256 + next[v]]) ++next[v];
    if (next[v] < 256) {
      unused[v * 256 + next[v]] = false;
      stack.push_back(next[v]);
    } else {
      path.push_back(static_cast<uint8_t>(v));
      stack.pop_back();
    }
  }
  return {path.rbegin(), path.rend()};
}

// 65535 bytes holding every pair but (0, 0) and (254, 255): every byte value occurs, and the
// only absent candidate marker pair is the very last one tried.
inline std::vector<uint8_t> AllButLastPairSource() {
  std::bitset<65536> present;
  present.set();
  present[0] = false;
  present[254 * 256 + 255] = false;
  return SourceWithPairs(present);
}

// Every candidate marker pair (two different non-zero bytes) and the byte 0: nothing is left
// for a marker.
inline std::vector<uint8_t> AllCandidatePairsSource() {
  std::bitset<65536> present;
  for (unsigned first = 1; first < 256; ++first) {
    for (unsigned second = 1; second < 256; ++second) {
      if (first != second) present[first * 256 + second] = true;
    }
  }
  present[1 * 256 + 0] = true;
  present[0 * 256 + 1] = true;
  return SourceWithPairs(present);
}

}  // namespace vocamire::reference
