#include "library/codec.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace vocamire {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Repeat(uint8_t value, size_t count) { return Bytes(count, value); }

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

Bytes AllValues() {
  Bytes values(256);
  for (unsigned v = 0; v < 256; ++v) values[v] = static_cast<uint8_t>(v);
  return values;
}

std::string Hex(const Bytes& bytes) {
  std::string text;
  for (uint8_t b : bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    if (!text.empty()) text += ' ';
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

// The head and the stream, as the caller writes them.
Bytes Compressed(const Bytes& source) {
  Bytes destination(kWorkAreaBytes);
  uint16_t storedSize = 0;
  Status status = -100;
  Compress(source, destination, storedSize, status);
  EXPECT_EQ(status, kStatusOk);
  if (status != kStatusOk) return {};
  destination.resize(kSoundHeadBytes + storedSize);
  return destination;
}

TEST(CodecTest, CompressesByteForByte) {
  struct Case {
    std::string what;
    Bytes source;
    Bytes expected;  // head and stream
  };
  const Case cases[] = {
      {"worked example, single-byte marker",
       {0x80, 0x80, 0x80, 0x80, 0x80, 0x00, 0x01, 0x02, 0x03, 0x04},
       {0x02, 0x0A, 0x00, 0x0A, 0x00, 0x05, 0x00, 0x05, 0x05, 0x80, 0x00, 0x01, 0x02, 0x03, 0x04}},
      {"worked example, high-bit runs",
       {0x41, 0x41, 0x41, 0x42},
       {0x01, 0x03, 0x00, 0x04, 0x00, 0xC1, 0x03, 0x42}},
      {"300 blanks are two runs",
       Repeat(0x20, 300),
       {0x01, 0x04, 0x00, 0x2C, 0x01, 0xA0, 0xFF, 0xA0, 0x2D}},
      {"a pair ending the source is a run",
       {0x41, 0x42, 0x42},
       {0x01, 0x03, 0x00, 0x03, 0x00, 0x41, 0xC2, 0x02}},
      {"one low byte", {0x41}, {0x01, 0x01, 0x00, 0x01, 0x00, 0x41}},
      {"one high byte", {0x80}, {0x02, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x80}},
      {"three equal bytes stay literals",
       {0xFF, 0xFF, 0xFF, 0x00, 0x01},
       {0x02, 0x07, 0x00, 0x05, 0x00, 0x02, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x01}},
      {"four equal bytes are a run",
       {0xFF, 0xFF, 0xFF, 0xFF, 0x00},
       {0x02, 0x06, 0x00, 0x05, 0x00, 0x01, 0x00, 0x01, 0x04, 0xFF, 0x00}},
      {"a run reaching the last byte ends there",
       Join({{0x80}, Repeat(0x90, 6)}),
       {0x02, 0x06, 0x00, 0x07, 0x00, 0x00, 0x00, 0x80, 0x00, 0x06, 0x90}},
      {"runs stop at 255; a single byte left over is a literal",
       Repeat(0x80, 256),
       {0x02, 0x06, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x80, 0x80}},
      {"three left over are literals",
       Repeat(0x80, 258),
       {0x02, 0x08, 0x00, 0x02, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x80, 0x80, 0x80, 0x80}},
      {"four left over are a run",
       Repeat(0x80, 259),
       {0x02, 0x08, 0x00, 0x03, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x80, 0x00, 0x04, 0x80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Hex(Compressed(c.source)), Hex(c.expected));
  }
}

TEST(CodecTest, EveryValuePresentGetsAPairMarkerAndFiveByteRuns) {
  // Pairs present: (k, k + 1), (FF, 80), (80, 80), (80, 81), (81, 81); (1, 1) is never tried
  // and (0, 1) has a zero, so "2 then 1" is the first absent candidate.
  Bytes source = Join({AllValues(), Repeat(0x80, 4), Repeat(0x81, 5)});
  Bytes expected = Join({{0x02, 0x01}, AllValues(), Repeat(0x80, 4), {0x02, 0x01, 0x05, 0x81}});
  Bytes compressed = Compressed(source);
  ASSERT_GE(compressed.size(), kSoundHeadBytes);
  EXPECT_EQ(compressed[0], compression_method::kMarkerRuns);
  EXPECT_EQ(Hex(Bytes(compressed.begin() + kSoundHeadBytes, compressed.end())), Hex(expected));
}

TEST(CodecTest, MethodOneWhateverTheLastByte) {
  for (uint8_t last : {uint8_t{0x00}, uint8_t{0x41}, uint8_t{0x7F}}) {
    SCOPED_TRACE(static_cast<int>(last));
    Bytes source = {0x10, 0x7F, 0x7F, last};
    EXPECT_EQ(ChooseCompression(source).method, compression_method::kHighBitRuns);
  }
}

TEST(CodecTest, FallsBackToStoredOrRefusesWhenTheStreamDoesNotFit) {
  std::mt19937 random(7);
  auto noise = [&](size_t size) {
    Bytes bytes(size);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
  };
  struct Case {
    std::string what;
    size_t sourceBytes;
    size_t destinationBytes;
    Status status;
    uint8_t method;
  };
  // Noise takes a two-byte marker without runs: the stream is 2 bytes longer than the source.
  const Case cases[] = {
      {"marker stream fits", 60000, kWorkAreaBytes, kStatusOk, compression_method::kMarkerRuns},
      {"stored fits the work area", 65529, kWorkAreaBytes, kStatusOk, compression_method::kStored},
      {"fits nowhere", 65535, kWorkAreaBytes, library_status::kDoesNotFit, 0},
      {"stored fits 16 bits", 65535, 65540, kStatusOk, compression_method::kStored},
      {"over 16 bits", 65534, 70000, kStatusOk, compression_method::kStored},
      {"empty source", 0, kWorkAreaBytes, library_status::kDoesNotFit, 0},
      {"no room for the head", 1, 4, library_status::kDoesNotFit, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes source = noise(c.sourceBytes);
    Bytes destination(c.destinationBytes, 0xEE);
    uint16_t storedSize = 1234;
    Status status = -100;
    Compress(source, destination, storedSize, status);
    ASSERT_EQ(status, c.status);
    if (status != kStatusOk) {
      EXPECT_EQ(storedSize, 1234);
      continue;
    }
    SoundHead head = ParseSoundHead(std::span(destination).first<kSoundHeadBytes>());
    EXPECT_EQ(head.method, c.method);
    EXPECT_EQ(head.storedSize, storedSize);
    EXPECT_EQ(head.expandedSize, source.size());
    Bytes expanded(65536);
    ExpandResult result =
        ExpandSound(head, std::span(destination).subspan(kSoundHeadBytes, storedSize), expanded);
    EXPECT_EQ(result.end, ExpandEnd::kComplete);
    expanded.resize(result.produced);
    EXPECT_TRUE(expanded == source);
  }
}

TEST(CodecTest, ExpandsStreamsAndStopsAtTheirDamage) {
  struct Case {
    std::string what;
    uint8_t method;
    Bytes stream;
    size_t destinationBytes;
    Bytes expected;
    ExpandEnd end;
  };
  const Case cases[] = {
      {"stored", 0, {0x80, 0x00, 0x41}, 16, {0x80, 0x00, 0x41}, ExpandEnd::kComplete},
      {"stored, too long", 0, {1, 2, 3, 4}, 3, {1, 2, 3}, ExpandEnd::kDestinationFull},
      {"run count 0 gives nothing", 1, {0xC1, 0x00, 0x42}, 16, {0x42}, ExpandEnd::kComplete},
      {"run cut short", 1, {0x41, 0xC1}, 16, {0x41}, ExpandEnd::kCutShort},
      {"run too long",
       1,
       {0x41, 0xC2, 0xFF},
       5,
       {0x41, 0x42, 0x42, 0x42, 0x42},
       ExpandEnd::kDestinationFull},
      {"exact fit", 1, {0xC2, 0x04}, 4, {0x42, 0x42, 0x42, 0x42}, ExpandEnd::kComplete},
      {"single marker",
       2,
       {0x05, 0x00, 0x41, 0x05, 0x03, 0x80, 0x42},
       16,
       {0x41, 0x80, 0x80, 0x80, 0x42},
       ExpandEnd::kComplete},
      {"single marker, count and value never markers",
       2,
       {0x05, 0x00, 0x05, 0x05, 0x05},
       16,
       Repeat(0x05, 5),
       ExpandEnd::kComplete},
      {"single marker cut short",
       2,
       {0x05, 0x00, 0x41, 0x05, 0x03},
       16,
       {0x41},
       ExpandEnd::kCutShort},
      {"no room for the markers", 2, {0x05}, 16, {}, ExpandEnd::kCutShort},
      {"pair marker",
       2,
       {0x02, 0x01, 0x41, 0x02, 0x01, 0x03, 0x80},
       16,
       {0x41, 0x80, 0x80, 0x80},
       ExpandEnd::kComplete},
      {"first marker byte alone is a literal",
       2,
       {0x02, 0x01, 0x02, 0x41, 0x02},
       16,
       {0x02, 0x41, 0x02},
       ExpandEnd::kComplete},
      {"pair marker cut short",
       2,
       {0x02, 0x01, 0x41, 0x02, 0x01, 0x03},
       16,
       {0x41},
       ExpandEnd::kCutShort},
      {"a method over 2 is method 2",
       7,
       {0x05, 0x00, 0x05, 0x02, 0x41},
       16,
       {0x41, 0x41},
       ExpandEnd::kComplete},
      {"marker run past the end of the area",
       2,
       {0x05, 0x00, 0x05, 0xFF, 0x41},
       100,
       Repeat(0x41, 100),
       ExpandEnd::kDestinationFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes destination(c.destinationBytes);
    SoundHead head{c.method, static_cast<uint16_t>(c.stream.size()), 0};
    ExpandResult result = ExpandSound(head, c.stream, destination);
    EXPECT_EQ(result.end, c.end);
    ASSERT_EQ(result.produced, c.expected.size());
    destination.resize(result.produced);
    EXPECT_EQ(Hex(destination), Hex(c.expected));
  }
}

TEST(CodecTest, ExpandSoundTakesTheStreamLengthFromTheHead) {
  Bytes stream = {0x41, 0x42, 0x43, 0x44};
  Bytes destination(16);
  ExpandResult shorter = ExpandSound({1, 2, 999}, stream, destination);
  EXPECT_EQ(shorter.produced, 2u);
  EXPECT_EQ(shorter.end, ExpandEnd::kComplete);
  ExpandResult longer = ExpandSound({1, 6, 0}, stream, destination);
  EXPECT_EQ(longer.produced, 4u);
  EXPECT_EQ(longer.end, ExpandEnd::kCutShort);
}

TEST(CodecTest, ScreenBlocksFillEverySecondByteAndFollowEachOther) {
  // Characters "AB" then a run of three 'C'; attributes one stored block.
  Bytes blocks = {0x01, 0x04, 0x00, 0x41, 0x42, 0xC3, 0x03,        // character block
                  0x00, 0x05, 0x00, 0x17, 0x17, 0x1E, 0x1E, 0x70,  // attribute block
                  0xEE};
  std::span<const uint8_t> block = blocks;
  Bytes cells(10, 0);
  size_t produced = 0;
  EXPECT_EQ(ExpandScreenBlock(block, cells, 0, produced), ExpandEnd::kComplete);
  EXPECT_EQ(produced, 5u);
  EXPECT_EQ(block.size(), 9u);
  EXPECT_EQ(ExpandScreenBlock(block, cells, 1, produced), ExpandEnd::kComplete);
  EXPECT_EQ(produced, 10u);
  EXPECT_EQ(block.size(), 1u);
  EXPECT_EQ(Hex(cells), "41 17 42 17 43 1E 43 1E 43 70");
}

TEST(CodecTest, ScreenBlocksStayInsideTheCells) {
  struct Case {
    std::string what;
    Bytes block;
    size_t cellBytes;
    size_t start;
    size_t produced;
    ExpandEnd end;
    size_t left;  // bytes of the block span left after it
  };
  const Case cases[] = {
      {"odd buffer, even start",
       {0x01, 0x02, 0x00, 0xC1, 0xFF},
       7,
       0,
       4,
       ExpandEnd::kDestinationFull,
       0},
      {"odd buffer, odd start",
       {0x01, 0x02, 0x00, 0xC1, 0xFF},
       7,
       1,
       3,
       ExpandEnd::kDestinationFull,
       0},
      {"start past the end", {0x00, 0x01, 0x00, 0x41}, 4, 5, 0, ExpandEnd::kDestinationFull, 0},
      {"stored size past the end of the bytes",
       {0x00, 0x09, 0x00, 0x41, 0x42},
       20,
       0,
       2,
       ExpandEnd::kCutShort,
       0},
      {"head cut short", {0x00, 0x09}, 20, 0, 0, ExpandEnd::kCutShort, 0},
      {"empty block", {0x00, 0x00, 0x00, 0x41}, 20, 0, 0, ExpandEnd::kComplete, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes cells(c.cellBytes);
    std::span<const uint8_t> block = c.block;
    size_t produced = 0;
    EXPECT_EQ(ExpandScreenBlock(block, cells, c.start, produced), c.end);
    EXPECT_EQ(produced, c.produced);
    EXPECT_EQ(block.size(), c.left);
  }
}

TEST(CodecTest, ExpandingWhatWasCompressedGivesTheSourceBack) {
  std::mt19937 random(11);
  std::vector<std::pair<std::string, Bytes>> sources;
  for (size_t size : {1u, 2u, 5u, 300u, 4097u, 65535u}) {
    Bytes noise(size), sparse(size), low(size), speech(size);
    for (size_t i = 0; i < size; ++i) {
      noise[i] = static_cast<uint8_t>(random());
      sparse[i] = random() % 8 == 0 ? static_cast<uint8_t>(random()) : 0x00;
      low[i] = random() % 4 == 0 ? static_cast<uint8_t>(random() & 0x7F) : 0x20;
      speech[i] = (i / 700) % 2 ? static_cast<uint8_t>(random() % 2 ? 0xF0 : 0x0F)
                                : static_cast<uint8_t>(random() % 3 ? 0xFF : 0x00);
    }
    std::string tag = " of " + std::to_string(size);
    sources.push_back({"noise" + tag, noise});
    sources.push_back({"sparse" + tag, sparse});
    sources.push_back({"low" + tag, low});
    sources.push_back({"speech-like" + tag, speech});
  }
  Bytes everyValue;
  for (int i = 0; i < 40; ++i) {
    Bytes more = Join({AllValues(), Repeat(static_cast<uint8_t>(i * 7), static_cast<size_t>(i))});
    everyValue.insert(everyValue.end(), more.begin(), more.end());
  }
  sources.push_back({"every value with runs", everyValue});

  for (const auto& [what, source] : sources) {
    SCOPED_TRACE(what);
    Bytes destination(kWorkAreaBytes + 6);  // room for a stored 65535-byte source
    uint16_t storedSize = 0;
    Status status = -100;
    Compress(source, destination, storedSize, status);
    ASSERT_EQ(status, kStatusOk);
    SoundHead head = ParseSoundHead(std::span(destination).first<kSoundHeadBytes>());
    Bytes expanded(65536);
    ExpandResult result =
        ExpandSound(head, std::span(destination).subspan(kSoundHeadBytes, storedSize), expanded);
    EXPECT_EQ(result.end, ExpandEnd::kComplete);
    EXPECT_EQ(result.produced, head.expandedSize);
    expanded.resize(result.produced);
    EXPECT_TRUE(expanded == source);
  }
}

}  // namespace
}  // namespace vocamire
