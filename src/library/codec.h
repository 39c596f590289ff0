#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "library/library_status.h"

namespace vocamire {

// The one run-length codec of every library entry. A block is a head (5 bytes for a sound:
// method, stored size S, expanded size N; 3 bytes for a screen block: method, S) followed by S
// stream bytes. Sizes are unsigned 16-bit little-endian.
namespace compression_method {
constexpr uint8_t kStored = 0;
constexpr uint8_t kHighBitRuns = 1;  // only for data without bit 7: (v | 80h, count) runs
constexpr uint8_t kMarkerRuns =
    2;  // marker byte or pair, then (count, value); any higher value too
}  // namespace compression_method

constexpr size_t kSoundHeadBytes = 5;
constexpr size_t kBlockHeadBytes = 3;
// The save and load work area: a sound head plus its stream must fit it when saving, the stream
// alone when loading.
constexpr size_t kWorkAreaBytes = 65534;
constexpr size_t kMaxRunBytes = 255;
constexpr size_t kMaxSourceBytes = 65535;

struct SoundHead {
  uint8_t method = 0;
  uint16_t storedSize = 0;
  uint16_t expandedSize = 0;
};

// Reads the 5 head bytes (the span must hold them) / writes them.
SoundHead ParseSoundHead(std::span<const uint8_t, kSoundHeadBytes> bytes);
void WriteSoundHead(const SoundHead& head, std::span<uint8_t, kSoundHeadBytes> bytes);

// The method and marker the compressor uses for a source: method 1 when no byte has bit 7 set;
// else method 2 with the smallest absent byte value as marker (marker2 0); else with the first
// absent pair (marker1 followed by marker2) taking marker2 from 1 to 255 and, for each,
// marker1 from 1 to 255 except marker2; else method 0. One pass over the source, two when
// every byte value occurs.
struct CompressionChoice {
  uint8_t method = compression_method::kStored;
  uint8_t marker1 = 0;
  uint8_t marker2 = 0;
  bool operator==(const CompressionChoice&) const = default;
};
CompressionChoice ChooseCompression(std::span<const uint8_t> source);

// Compresses the whole source (1 to 65535 bytes) into destination: the sound head at bytes 0
// to 4 (N = source size), the stream from byte 5; storedSize is S, so the caller writes 5 + S
// bytes. When the chosen method's stream would not fit in 65535 bytes or in the destination,
// the source is stored as it is (method 0) if that fits. Otherwise status is
// library_status::kDoesNotFit and storedSize and the destination's head are left alone (stream
// bytes may have been written).
void Compress(std::span<const uint8_t> source, std::span<uint8_t> destination, uint16_t& storedSize,
              Status& status);
// Compress with a given choice (the benchmark's reference picks its marker its own way).
void CompressWith(const CompressionChoice& choice, std::span<const uint8_t> source,
                  std::span<uint8_t> destination, uint16_t& storedSize, Status& status);

// How an expansion ended. A stream is complete when all its bytes were consumed and every
// produced byte fitted. kCutShort: the stream ended inside a run item (or, for method 2,
// before its two marker bytes); what came before it was produced. kDestinationFull: the
// destination filled up before the stream ended; it holds as much as fitted, nothing beyond.
enum class ExpandEnd { kComplete, kCutShort, kDestinationFull };

struct ExpandResult {
  size_t produced = 0;
  ExpandEnd end = ExpandEnd::kComplete;
};

// Expands head.storedSize stream bytes (fewer when stream holds fewer, reported as kCutShort)
// into destination from byte 0, in one pass. head.expandedSize is not consulted.
ExpandResult ExpandSound(const SoundHead& head, std::span<const uint8_t> stream,
                         std::span<uint8_t> destination);

// Expands one screen block (3-byte head and stream) from the front of block into cells[start],
// cells[start + 2] and so on, adds the count to produced, and moves block past the block (to
// its end when the block claims more bytes than it holds, reported as kCutShort).
ExpandEnd ExpandScreenBlock(std::span<const uint8_t>& block, std::span<uint8_t> cells, size_t start,
                            size_t& produced);

}  // namespace vocamire
