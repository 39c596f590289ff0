// The compressor's one-pass marker search must choose exactly what one scan per candidate
// would choose.
#include <gtest/gtest.h>

#include <bitset>
#include <random>
#include <string>
#include <vector>

#include "../../bench/reference/literal_marker_search.h"
#include "../../bench/reference/pair_rich_source.h"
#include "library/codec.h"

namespace vocamire {
namespace {

using Bytes = std::vector<uint8_t>;

std::string Describe(const CompressionChoice& choice) {
  return "method " + std::to_string(choice.method) + " markers " + std::to_string(choice.marker1) +
         "," + std::to_string(choice.marker2);
}

void ExpectSameChoice(const Bytes& source) {
  EXPECT_EQ(Describe(ChooseCompression(source)),
            Describe(reference::LiteralChooseCompression(source)));
}

// Every byte value, each followed by 0 (so no candidate pair), then the given pairs each
// followed by 0: exactly these candidate pairs occur.
Bytes SourceWithCandidatePairs(const std::vector<std::pair<uint8_t, uint8_t>>& pairs) {
  Bytes source;
  for (unsigned v = 0; v < 256; ++v) {
    source.push_back(static_cast<uint8_t>(v));
    source.push_back(0);
  }
  for (auto [first, second] : pairs) {
    source.insert(source.end(), {first, second, 0});
  }
  return source;
}

TEST(MarkerSearchTest, MatchesTheLiteralSearchOnRandomSources) {
  std::mt19937 random(3);
  for (int round = 0; round < 300; ++round) {
    size_t size = 1 + random() % 3000;
    unsigned alphabet = 1 + random() % 256;
    unsigned offset = random() % 256;
    Bytes source(size);
    for (uint8_t& b : source) b = static_cast<uint8_t>(offset + random() % alphabet);
    SCOPED_TRACE("round " + std::to_string(round));
    ExpectSameChoice(source);
  }
}

TEST(MarkerSearchTest, MatchesTheLiteralSearchWhenEveryValueOccurs) {
  std::mt19937 random(5);
  for (int round = 0; round < 50; ++round) {
    Bytes source(256);
    for (unsigned v = 0; v < 256; ++v) source[v] = static_cast<uint8_t>(v);
    std::shuffle(source.begin(), source.end(), random);
    for (size_t extra = random() % 2000; extra > 0; --extra) {
      source.push_back(static_cast<uint8_t>(random()));
    }
    SCOPED_TRACE("round " + std::to_string(round));
    ExpectSameChoice(source);
  }
}

TEST(MarkerSearchTest, MatchesTheLiteralSearchWhenWholeRowsOfPairsOccur) {
  // All candidates with a second byte below `second` occur, and in that byte's row all but
  // one first byte: the search must walk whole rows, skip zero and equal bytes, and stop at
  // the gap.
  struct Case {
    unsigned second;
    unsigned missingFirst;  // 0: the row is complete too
  };
  const Case cases[] = {{1, 2},   {1, 255}, {2, 1},    {2, 3},  {3, 4},
                        {9, 128}, {9, 8},   {12, 255}, {12, 0}, {20, 19}};
  for (const Case& c : cases) {
    SCOPED_TRACE("second " + std::to_string(c.second) + " first " + std::to_string(c.missingFirst));
    std::vector<std::pair<uint8_t, uint8_t>> pairs;
    for (unsigned second = 1; second <= c.second; ++second) {
      for (unsigned first = 1; first < 256; ++first) {
        if (first == second || (second == c.second && first == c.missingFirst)) continue;
        pairs.push_back({static_cast<uint8_t>(first), static_cast<uint8_t>(second)});
      }
    }
    Bytes source = SourceWithCandidatePairs(pairs);
    CompressionChoice choice = ChooseCompression(source);
    ExpectSameChoice(source);
    if (c.missingFirst != 0) {
      EXPECT_EQ(Describe(choice),
                Describe({compression_method::kMarkerRuns, static_cast<uint8_t>(c.missingFirst),
                          static_cast<uint8_t>(c.second)}));
    }
  }
}

TEST(MarkerSearchTest, FindsTheLastCandidateAndTheLackOfAny) {
  // Literal scans of these take seconds; the answers are known by construction instead, and
  // the benchmark checks the literal search on the first of them.
  Bytes allButLast = reference::AllButLastPairSource();
  ASSERT_EQ(allButLast.size(), 65535u);
  EXPECT_EQ(Describe(ChooseCompression(allButLast)),
            Describe({compression_method::kMarkerRuns, 254, 255}));
  Bytes allCandidates = reference::AllCandidatePairsSource();
  ASSERT_LE(allCandidates.size(), 65535u);
  EXPECT_EQ(Describe(ChooseCompression(allCandidates)),
            Describe({compression_method::kStored, 0, 0}));
  // The same known answers from the literal search's own scans, asked only for the pairs
  // that decide them.
  EXPECT_FALSE(reference::PairOccurs(allButLast, 254, 255));
  EXPECT_TRUE(reference::PairOccurs(allButLast, 253, 255));
  EXPECT_TRUE(reference::PairOccurs(allCandidates, 254, 255));
}

}  // namespace
}  // namespace vocamire
