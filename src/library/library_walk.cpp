#include "library/library_walk.h"

#include <optional>

namespace vocamire {
namespace {

std::string Hex16(uint16_t value) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text = "0x";
  for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 15];
  return text;
}

}  // namespace

LibraryWalk WalkLibrary(std::span<const uint8_t> file) {
  using namespace library_format;
  LibraryWalk walk;
  std::optional<uint32_t> indexOffset = ParseLibraryHeader(file);
  if (!indexOffset) {
    bool magicSoFar = true;
    for (size_t i = 0; i < file.size() && i < kMagic.size() + 1; ++i) {
      uint8_t expected = i < kMagic.size() ? static_cast<uint8_t>(kMagic[i]) : kEndOfText;
      if (file[i] != expected) magicSoFar = false;
    }
    walk.faults.push_back(
        {0, magicSoFar && file.size() < kHeaderBytes
                ? "header cut short: " + std::to_string(file.size()) + " of " +
                      std::to_string(kHeaderBytes) + " bytes"
                : "not a library: the file does not start with the library mark"});
    return walk;
  }
  walk.isLibrary = true;
  walk.indexOffset = *indexOffset;
  if (walk.indexOffset == 0) return walk;
  if (walk.indexOffset > file.size()) {
    walk.faults.push_back({kIndexOffsetAt, "index offset " + std::to_string(walk.indexOffset) +
                                               " lies past the end of the file (" +
                                               std::to_string(file.size()) + " bytes)"});
    return walk;
  }

  size_t at = walk.indexOffset;
  while (at < file.size()) {
    const auto offset = static_cast<uint32_t>(at);
    size_t left = file.size() - at;
    if (left < 3) {
      walk.faults.push_back({offset, "index corrupt: " + std::to_string(left) +
                                         " stray byte(s) after the last index entry"});
      break;
    }
    uint16_t mark = ReadLe16(file, at);
    if (mark != kIndexMark) {
      walk.faults.push_back(
          {offset, "index corrupt: index mark " + Hex16(mark) + ", not " + Hex16(kIndexMark)});
      break;
    }
    size_t nameBytes = file[at + 2];
    if (left < 3 + nameBytes) {
      walk.faults.push_back(
          {offset, "index corrupt: the entry's name runs past the end of the file"});
      break;
    }
    if (left < 3 + nameBytes + 4) {
      walk.faults.push_back(
          {offset, "index corrupt: the entry's record offset runs past the end of the file"});
      break;
    }
    LibraryEntry entry;
    entry.name.assign(reinterpret_cast<const char*>(file.data() + at + 3), nameBytes);
    entry.recordOffset = ReadLe32(file, at + 3 + nameBytes);
    walk.indexEntryOffsets.push_back(offset);
    at += 3 + nameBytes + 4;

    size_t record = entry.recordOffset;
    if (record > file.size() || file.size() - record < kRecordHeadBytes) {
      walk.faults.push_back(
          {entry.recordOffset, "entry \"" + entry.name + "\": its record cannot be reached"});
    } else {
      RecordHead head = ParseRecordHead(file.subspan(record).first<kRecordHeadBytes>());
      if (head.mark != kRecordMark) {
        walk.faults.push_back({entry.recordOffset + 4, "entry \"" + entry.name +
                                                           "\": record mark " + Hex16(head.mark) +
                                                           ", not " + Hex16(kRecordMark)});
      } else {
        entry.recordLength = head.length;
        entry.kind = head.kind;
        if (head.kind == static_cast<uint8_t>(EntryKind::kSound) &&
            file.size() - record >= kRecordHeadBytes + 5) {
          entry.method = file[record + kRecordHeadBytes];
          entry.storedSize = ReadLe16(file, record + kRecordHeadBytes + 1);
          entry.expandedSize = ReadLe16(file, record + kRecordHeadBytes + 3);
        }
      }
    }
    walk.entries.push_back(std::move(entry));
  }
  return walk;
}

}  // namespace vocamire
