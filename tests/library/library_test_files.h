#pragma once

// Library files for the library tests, built byte by byte so that each damage is exact.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "library/codec.h"
#include "library/library_builder.h"
#include "library/library_format.h"

namespace vocamire::testing {

using Bytes = std::vector<uint8_t>;

// Bytes 1 to 255 that never repeat: no byte has a run and 0 never occurs, so the stream is
// method 2 with the marker 0 and takes bytes + 2 bytes.
inline Bytes NoRuns(size_t bytes) {
  Bytes sound(bytes);
  for (size_t i = 0; i < bytes; ++i) sound[i] = static_cast<uint8_t>(1 + (i * 97) % 255);
  return sound;
}

// What Compress makes of source: the 5-byte head and the stream.
inline Bytes HeadAndStream(const Bytes& source) {
  Bytes workArea(kWorkAreaBytes);
  uint16_t storedSize = 0;
  Status status = 0;
  Compress(source, workArea, storedSize, status);
  workArea.resize(kSoundHeadBytes + storedSize);
  return workArea;
}

inline Bytes SoundRecord(const Bytes& source, uint32_t slackBytes = 0) {
  Bytes record;
  AppendSoundRecord(record, HeadAndStream(source));
  uint32_t length = ReadLe32(record, 0) + slackBytes;
  for (int i = 0; i < 4; ++i)
    record[static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
  record.insert(record.end(), slackBytes, 0xEE);
  return record;
}

// A library laid out as every writer lays it out, from (name, record) pairs in their order.
inline Bytes LibraryOf(const std::vector<std::pair<std::string, Bytes>>& records) {
  LibraryBuilder builder;
  for (const auto& [name, record] : records) builder.AddRecord(name, record);
  return builder.Build();
}

// A record of any kind with the given payload.
inline Bytes RawRecord(uint8_t kind, const Bytes& payload) {
  Bytes record;
  AppendLe32(record, static_cast<uint32_t>(payload.size() + 3));
  AppendLe16(record, library_format::kRecordMark);
  record.push_back(kind);
  record.insert(record.end(), payload.begin(), payload.end());
  return record;
}

// A 2 x 1 screen: "Hi" in white on blue, both blocks stored.
inline Bytes ScreenPayload() {
  return {1, 1, 2, 1, 0, 0x00, 0x02, 0x00, 'H', 'i', 0x00, 0x02, 0x00, 0x1F, 0x1F};
}

inline Bytes Sound(size_t bytes, uint8_t seed) {
  Bytes sound(bytes);
  for (size_t i = 0; i < bytes; ++i) {
    sound[i] = (i / 50) % 3 == 0 ? 0x00 : static_cast<uint8_t>((i * 37 + seed) ^ (i >> 3));
  }
  return sound;
}

// HELLO (sound), WORLD (sound with 3 bytes of slack), TITLE (screen).
inline Bytes ThreeEntryLibrary() {
  LibraryBuilder builder;
  builder.AddRecord("hello", SoundRecord(Sound(1000, 1)));
  builder.AddRecord("World", SoundRecord(Sound(300, 2), 3));
  builder.AddRecord("TITLE", RawRecord(0, ScreenPayload()));
  return builder.Build();
}

inline void PutLe32(Bytes& bytes, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

inline Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

}  // namespace vocamire::testing
