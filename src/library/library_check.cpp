#include "library/library_check.h"

#include <string>

#include "library/codec.h"
#include "library/screen_image.h"

namespace vocamire {
namespace {

using screen_image::kCellBufferCells;
using screen_image::kColourTableEntries;
using screen_image::kHeadBytes;

std::string Quoted(const LibraryEntry& entry) { return "entry \"" + entry.name + "\": "; }

std::string EndText(ExpandEnd end) {
  return end == ExpandEnd::kCutShort ? "is cut short inside a run" : "expands past its area";
}

void CheckSound(std::span<const uint8_t> file, const LibraryEntry& entry,
                std::span<uint8_t> expanded, std::vector<LibraryFault>& faults) {
  using namespace library_format;
  const size_t record = entry.recordOffset;
  const auto headAt = static_cast<uint32_t>(record + kRecordHeadBytes);
  if (entry.recordLength < kSoundRecordOverhead) {
    faults.push_back({entry.recordOffset, Quoted(entry) + "record length " +
                                              std::to_string(entry.recordLength) +
                                              " leaves no room for a sound head"});
    return;
  }
  if (file.size() - record < kRecordHeadBytes + kSoundHeadBytes) {
    faults.push_back({headAt, Quoted(entry) + "sound head cut short by the end of the file"});
    return;
  }
  if (entry.storedSize + kSoundRecordOverhead > entry.recordLength) {
    faults.push_back({headAt, Quoted(entry) + "stream cut short: its record holds " +
                                  std::to_string(entry.recordLength - kSoundRecordOverhead) +
                                  " of its " + std::to_string(entry.storedSize) + " bytes"});
  }
  const size_t streamAt = headAt + kSoundHeadBytes;
  if (file.size() - streamAt < entry.storedSize) {
    faults.push_back({static_cast<uint32_t>(streamAt),
                      Quoted(entry) +
                          "stream cut short: " + std::to_string(file.size() - streamAt) + " of " +
                          std::to_string(entry.storedSize) + " bytes before the end of the file"});
    return;
  }
  if (entry.storedSize > kWorkAreaBytes) {
    faults.push_back({headAt, Quoted(entry) + "stream of " + std::to_string(entry.storedSize) +
                                  " bytes is longer than the " + std::to_string(kWorkAreaBytes) +
                                  "-byte load area"});
  }
  SoundHead head{entry.method, entry.storedSize, entry.expandedSize};
  ExpandResult result = ExpandSound(head, file.subspan(streamAt, entry.storedSize), expanded);
  if (result.end != ExpandEnd::kComplete) {
    faults.push_back({static_cast<uint32_t>(streamAt),
                      Quoted(entry) + "stream " + EndText(result.end) + " after " +
                          std::to_string(result.produced) + " bytes"});
  } else if (result.produced != entry.expandedSize) {
    faults.push_back({static_cast<uint32_t>(streamAt),
                      Quoted(entry) + "stream expands to " + std::to_string(result.produced) +
                          " bytes, its head says " + std::to_string(entry.expandedSize)});
  }
}

void CheckScreen(std::span<const uint8_t> file, const LibraryEntry& entry,
                 std::span<uint8_t> buffer, std::vector<LibraryFault>& faults) {
  using namespace library_format;
  const auto payloadAt = static_cast<uint32_t>(entry.recordOffset + kRecordHeadBytes);
  const size_t payloadBytes = entry.recordLength < 3 ? 0 : entry.recordLength - 3;
  if (payloadBytes > screen_image::kMaxPayloadBytes) {
    faults.push_back({payloadAt, Quoted(entry) + "screen payload of " +
                                     std::to_string(payloadBytes) + " bytes is over " +
                                     std::to_string(screen_image::kMaxPayloadBytes)});
    return;
  }
  if (file.size() - payloadAt < payloadBytes) {
    faults.push_back(
        {payloadAt, Quoted(entry) + "screen payload cut short by the end of the file"});
    return;
  }
  std::span<const uint8_t> payload = file.subspan(payloadAt, payloadBytes);
  if (payload.size() < kHeadBytes ||
      (payload[4] != 0 && payload.size() < kHeadBytes + kColourTableEntries)) {
    faults.push_back({payloadAt, Quoted(entry) + "screen head cut short"});
    return;
  }
  const size_t cells = static_cast<size_t>(payload[2]) * payload[3];
  if (cells > kCellBufferCells) {
    faults.push_back({payloadAt, Quoted(entry) + "screen of " + std::to_string(payload[2]) + " x " +
                                     std::to_string(payload[3]) + " cells is over " +
                                     std::to_string(kCellBufferCells)});
    return;
  }
  std::span<const uint8_t> block =
      payload.subspan(kHeadBytes + (payload[4] != 0 ? kColourTableEntries : 0));
  const char* const blockNames[] = {"character", "attribute"};
  for (size_t start = 0; start < 2; ++start) {
    const auto blockAt = static_cast<uint32_t>(payloadAt + (block.data() - payload.data()));
    size_t produced = 0;
    ExpandEnd end = ExpandScreenBlock(block, buffer.first(cells * 2), start, produced);
    std::string what = Quoted(entry) + blockNames[start] + " block ";
    if (end == ExpandEnd::kCutShort) {
      faults.push_back({blockAt, what + "is cut short"});
      return;
    }
    if (end == ExpandEnd::kDestinationFull || produced != cells) {
      faults.push_back({blockAt, what + "does not expand to " + std::to_string(cells) + " cells"});
      return;
    }
  }
  // With a table every attribute byte is a colour number the table turns into an attribute.
  for (size_t i = 0; payload[4] != 0 && i < cells; ++i) {
    const uint8_t number = buffer[2 * i + 1];
    if (number < 1 || number > kColourTableEntries) {
      faults.push_back({payloadAt, Quoted(entry) + "colour number " + std::to_string(number) +
                                       " at row " + std::to_string(i / payload[2] + 1) +
                                       ", column " + std::to_string(i % payload[2] + 1) +
                                       " is not one of the table's 1 to 20"});
      return;
    }
  }
}

bool HasLowerCase(const std::string& name) {
  for (char c : name) {
    if (c >= 'a' && c <= 'z') return true;
  }
  return false;
}

}  // namespace

std::vector<LibraryFault> CheckLibrary(std::span<const uint8_t> file) {
  using namespace library_format;
  LibraryWalk walk = WalkLibrary(file);
  std::vector<LibraryFault> faults = walk.faults;
  if (!walk.isLibrary) return faults;
  if (walk.indexOffset == 0 && file.size() > kHeaderBytes) {
    faults.push_back({static_cast<uint32_t>(kHeaderBytes),
                      std::to_string(file.size() - kHeaderBytes) +
                          " byte(s) after the header of a library without entries"});
  }
  if (walk.entries.size() > kMaxEntries) {
    faults.push_back({walk.indexOffset, std::to_string(walk.entries.size()) +
                                            " entries, more than " + std::to_string(kMaxEntries)});
  }
  // A sound's largest image; more than a screen's cell buffer.
  std::vector<uint8_t> expanded(kMaxSourceBytes);
  size_t expectedRecord = kHeaderBytes;
  for (size_t i = 0; i < walk.entries.size(); ++i) {
    const LibraryEntry& entry = walk.entries[i];
    if (!ValidNameLength(entry.name)) {
      faults.push_back({walk.indexEntryOffsets[i], "index entry with a name of " +
                                                       std::to_string(entry.name.size()) +
                                                       " bytes (1 to 40 are allowed)"});
    } else if (HasLowerCase(entry.name)) {
      faults.push_back({walk.indexEntryOffsets[i],
                        Quoted(entry) + "name has lower-case letters, so no lookup finds it"});
    }
    if (entry.recordOffset != expectedRecord) {
      faults.push_back({walk.indexEntryOffsets[i], Quoted(entry) + "record at " +
                                                       std::to_string(entry.recordOffset) +
                                                       ", not where the previous one ends (" +
                                                       std::to_string(expectedRecord) + ")"});
    }
    // Records the walk could not read were reported by it.
    const size_t record = entry.recordOffset;
    if (record > file.size() || file.size() - record < kRecordHeadBytes ||
        ReadLe16(file, record + 4) != kRecordMark) {
      expectedRecord = file.size();
      continue;
    }
    expectedRecord = record + 4 + static_cast<size_t>(entry.recordLength);
    if (expectedRecord > walk.indexOffset) {
      faults.push_back({entry.recordOffset,
                        Quoted(entry) + "record of " + std::to_string(entry.recordLength) +
                            " bytes runs into the index at " + std::to_string(walk.indexOffset)});
    }
    if (entry.kind == static_cast<uint8_t>(EntryKind::kSound)) {
      CheckSound(file, entry, expanded, faults);
    } else if (entry.kind == static_cast<uint8_t>(EntryKind::kScreen)) {
      CheckScreen(file, entry, expanded, faults);
    } else {
      faults.push_back(
          {static_cast<uint32_t>(record + 6), Quoted(entry) + "kind " + std::to_string(entry.kind) +
                                                  " is neither a screen (0) nor a sound (1)"});
    }
  }
  if (walk.indexOffset != 0 && walk.faults.empty() && expectedRecord != walk.indexOffset &&
      expectedRecord <= file.size()) {
    faults.push_back({kIndexOffsetAt, "index at " + std::to_string(walk.indexOffset) +
                                          ", not where the last record ends (" +
                                          std::to_string(expectedRecord) + ")"});
  }
  return faults;
}

}  // namespace vocamire
