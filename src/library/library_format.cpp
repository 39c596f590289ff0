/*
 * Packs and unpacks the library's little-endian numbers, header, records and index entries. The
 * appenders push onto the caller's vector, so the order of calls is the layout on disk, while the
 * parsers read from fixed positions. Marks are written here, but a record's mark is handed back
 * unjudged for the caller to compare. ReadLe16 and ReadLe32 check no bounds: the caller sizes the
 * span first.
 */
#include "library/library_format.h"

#include <algorithm>

#include "platform/dos_case.h"

namespace vocamire {

std::string UpperCaseName(std::string_view name) { return DosUpper(name); }

bool ValidNameLength(std::string_view name) {
  return !name.empty() && name.size() <= library_format::kMaxNameBytes;
}

size_t FindNameControlByte(std::string_view name) {
  for (size_t i = 0; i < name.size(); ++i) {
    // Unsigned before comparing: where char is signed, bytes from 0x80 up would be negative and
    // count as control bytes.
    const auto byte = static_cast<uint8_t>(name[i]);
    if (byte < 0x20 || byte == 0x7F) return i;
  }
  return std::string_view::npos;
}

uint16_t ReadLe16(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

uint32_t ReadLe32(std::span<const uint8_t> bytes, size_t at) {
  // Widened before the shift, since a byte of 0x80 or more moved up 24 bits would not fit a signed
  // int.
  return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
         static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

void AppendLe16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void AppendLe32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

std::optional<uint32_t> ParseLibraryHeader(std::span<const uint8_t> bytes) {
  using namespace library_format;
  if (bytes.size() < kHeaderBytes) return std::nullopt;
  if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin(),
                  [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; })) {
    return std::nullopt;
  }
  // The magic takes bytes 0 to 16, the mark byte 17 and the index offset bytes 18 to 21.
  if (bytes[kMagic.size()] != kEndOfText) return std::nullopt;
  return ReadLe32(bytes, kIndexOffsetAt);
}

std::array<uint8_t, library_format::kHeaderBytes> MakeLibraryHeader(uint32_t indexOffset) {
  using namespace library_format;
  std::array<uint8_t, kHeaderBytes> header{};
  std::copy(kMagic.begin(), kMagic.end(), header.begin());
  header[kMagic.size()] = kEndOfText;
  for (size_t i = 0; i < 4; ++i)
    header[kIndexOffsetAt + i] = static_cast<uint8_t>(indexOffset >> (8 * i));
  return header;
}

RecordHead ParseRecordHead(std::span<const uint8_t, library_format::kRecordHeadBytes> bytes) {
  return {ReadLe32(bytes, 0), ReadLe16(bytes, 4), bytes[6]};
}

void AppendRecord(std::vector<uint8_t>& out, EntryKind kind, std::span<const uint8_t> payload) {
  // The 3 covers mark and kind: a 100-byte stream with its 5-byte head is a payload of 105 and a
  // length of 108.
  AppendLe32(out, static_cast<uint32_t>(payload.size() + 3));
  AppendLe16(out, library_format::kRecordMark);
  out.push_back(static_cast<uint8_t>(kind));
  out.insert(out.end(), payload.begin(), payload.end());
}

void AppendSoundRecord(std::vector<uint8_t>& out, std::span<const uint8_t> headAndStream) {
  AppendRecord(out, EntryKind::kSound, headAndStream);
}

void AppendIndexEntry(std::vector<uint8_t>& out, std::string_view name, uint32_t recordOffset) {
  AppendLe16(out, library_format::kIndexMark);
  // One byte holds the length, so a name must stay within 255 bytes; upper-casing swaps byte for
  // byte and leaves the count true.
  out.push_back(static_cast<uint8_t>(name.size()));
  std::string upper = UpperCaseName(name);
  out.insert(out.end(), upper.begin(), upper.end());
  AppendLe32(out, recordOffset);
}

}  // namespace vocamire
