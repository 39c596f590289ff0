#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vocamire {

// The library file: a 22-byte header, the entries' records back to back from offset 22, and
// the index from the header's index offset to the end of the file. Numbers are little-endian,
// offsets absolute.
namespace library_format {
constexpr std::string_view kMagic = "Tessaline Library";
constexpr uint8_t kEndOfText = 0x1A;
constexpr size_t kHeaderBytes = 22;
constexpr size_t kIndexOffsetAt = 18;
constexpr uint16_t kRecordMark = 0x55AA;
constexpr uint16_t kIndexMark = 0x55BB;
constexpr size_t kRecordHeadBytes = 7;  // length, mark, kind
// A sound record written whole is its stream and these bytes after the length field.
constexpr uint32_t kSoundRecordOverhead = 8;
constexpr size_t kMaxNameBytes = 40;
constexpr size_t kMaxIndexEntryBytes = 3 + kMaxNameBytes + 4;
constexpr size_t kMaxScreenPayloadBytes = 8000;
constexpr size_t kMaxEntries = 500;  // the workbench's limit
}  // namespace library_format

enum class EntryKind : uint8_t { kScreen = 0, kSound = 1 };

// What is known of one entry once it has been found. The sound head fields are meaningful for
// sound entries only.
struct LibraryEntry {
  std::string name;
  uint32_t recordOffset = 0;
  uint32_t recordLength = 0;
  uint8_t kind = 0;
  uint8_t method = 0;
  uint16_t storedSize = 0;
  uint16_t expandedSize = 0;
};

// Entry names are 1 to 40 bytes of code page 437, measured and compared as bytes.
// Letters a to z become A to Z; every other byte stays as it is.
std::string UpperCaseName(std::string_view name);
bool ValidNameLength(std::string_view name);
// A new name holds printable code page 437 only: every byte but the control bytes 0x00 to 0x1F
// and 0x7F, which no screen could show as a name. The first byte that is not, or npos.
size_t FindNameControlByte(std::string_view name);

uint16_t ReadLe16(std::span<const uint8_t> bytes, size_t at);
uint32_t ReadLe32(std::span<const uint8_t> bytes, size_t at);
void AppendLe16(std::vector<uint8_t>& out, uint16_t value);
void AppendLe32(std::vector<uint8_t>& out, uint32_t value);

// The index offset of a header, or nothing when the bytes are not a library's header (fewer
// than 22, or not the magic and the end-of-text mark).
std::optional<uint32_t> ParseLibraryHeader(std::span<const uint8_t> bytes);
std::array<uint8_t, library_format::kHeaderBytes> MakeLibraryHeader(uint32_t indexOffset);

struct RecordHead {
  uint32_t length = 0;  // bytes after the length field
  uint16_t mark = 0;
  uint8_t kind = 0;
};
RecordHead ParseRecordHead(std::span<const uint8_t, library_format::kRecordHeadBytes> bytes);

// A record as a writer lays it out: its length (the payload's + 3), mark, kind, payload.
void AppendRecord(std::vector<uint8_t>& out, EntryKind kind, std::span<const uint8_t> payload);
// A sound record as a writer lays it out: length S + 8, mark, kind 1, the 5-byte head and
// the stream. headAndStream is what Compress produced (5 + S bytes).
void AppendSoundRecord(std::vector<uint8_t>& out, std::span<const uint8_t> headAndStream);
// An index entry: mark, length, the name upper-cased, record offset.
void AppendIndexEntry(std::vector<uint8_t>& out, std::string_view name, uint32_t recordOffset);

}  // namespace vocamire
