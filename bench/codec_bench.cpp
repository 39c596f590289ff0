// Compression against the plain marker search, and expansion throughput.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "library/codec.h"
#include "reference/literal_marker_search.h"
#include "reference/pair_rich_source.h"

namespace vocamire {
namespace {

// The hardest source for a marker search: every byte value and every pair but two occur, and
// the only absent candidate pair is the last one tried.
const std::vector<uint8_t>& PairRichSource() {
  static const std::vector<uint8_t> source = reference::AllButLastPairSource();
  return source;
}

// 65535 bytes shaped like a recording: silence in long runs, voiced stretches of square waves
// and noise.
std::vector<uint8_t> SpeechLikeSource() {
  std::mt19937 random(1);
  std::vector<uint8_t> sound(65535);
  for (size_t i = 0; i < sound.size(); ++i) {
    size_t stretch = i / 1500;
    if (stretch % 3 == 0) {
      sound[i] = 0x00;
    } else if (stretch % 3 == 1) {
      sound[i] = (i / (2 + stretch % 5)) % 2 ? 0xFF : 0x00;
    } else {
      sound[i] = static_cast<uint8_t>(random());
    }
  }
  return sound;
}

void Compress(benchmark::State& state, bool literal) {
  const std::vector<uint8_t>& source = PairRichSource();
  std::vector<uint8_t> destination(kWorkAreaBytes + 6);
  CompressionChoice expected{compression_method::kMarkerRuns, 254, 255};
  if ((literal ? reference::LiteralChooseCompression(source) : ChooseCompression(source)) !=
      expected) {
    state.SkipWithError("the marker search chose another marker");
    return;
  }
  for (auto _ : state) {
    uint16_t storedSize = 0;
    Status status = 0;
    if (literal) {
      reference::LiteralCompress(source, destination, storedSize, status);
    } else {
      vocamire::Compress(source, destination, storedSize, status);
    }
    benchmark::DoNotOptimize(storedSize);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}

void BM_Compress(benchmark::State& state) { Compress(state, false); }
void BM_CompressLiteralReference(benchmark::State& state) { Compress(state, true); }
BENCHMARK(BM_Compress)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompressLiteralReference)->Unit(benchmark::kMillisecond)->Iterations(2);

void Expand(benchmark::State& state, const std::vector<uint8_t>& source) {
  std::vector<uint8_t> compressed(kWorkAreaBytes + 6);
  uint16_t storedSize = 0;
  Status status = 0;
  vocamire::Compress(source, compressed, storedSize, status);
  SoundHead head = ParseSoundHead(std::span(compressed).first<kSoundHeadBytes>());
  std::span<const uint8_t> stream = std::span(compressed).subspan(kSoundHeadBytes, storedSize);
  std::vector<uint8_t> sound(65536);
  for (auto _ : state) {
    ExpandResult result = ExpandSound(head, stream, sound);
    benchmark::DoNotOptimize(result);
    benchmark::ClobberMemory();
  }
  state.counters["method"] = head.method;
  state.counters["stored"] = storedSize;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}

void BM_ExpandSpeechLike(benchmark::State& state) {
  static const std::vector<uint8_t> source = SpeechLikeSource();
  Expand(state, source);
}
void BM_ExpandPairRich(benchmark::State& state) { Expand(state, PairRichSource()); }
void BM_ExpandLowBytes(benchmark::State& state) {
  std::vector<uint8_t> source = SpeechLikeSource();
  for (uint8_t& b : source) b &= 0x7F;
  Expand(state, source);
}
BENCHMARK(BM_ExpandSpeechLike);
BENCHMARK(BM_ExpandPairRich);
BENCHMARK(BM_ExpandLowBytes);

}  // namespace
}  // namespace vocamire

BENCHMARK_MAIN();
