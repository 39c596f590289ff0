#include "library/library_rewrite.h"

#include <algorithm>
#include <optional>

#include "library/codec.h"
#include "library/library_builder.h"
#include "library/library_check.h"
#include "library/library_file.h"
#include "library/library_format.h"
#include "library/library_status.h"
#include "library/screen_image.h"

namespace vocamire {
namespace {

using namespace library_format;

// A read of the old library: a span of it, or nothing when the bytes run past its end.
class OldLibrary {
 public:
  explicit OldLibrary(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  std::optional<std::span<const uint8_t>> Bytes(uint64_t at, uint64_t count) const {
    if (at > bytes_.size() || bytes_.size() - at < count) return std::nullopt;
    return bytes_.subspan(static_cast<size_t>(at), static_cast<size_t>(count));
  }
  size_t size() const { return bytes_.size(); }

 private:
  std::span<const uint8_t> bytes_;
};

// The magic and the end-of-text mark: the first 18 bytes of every library.
bool HasLibraryMark(std::span<const uint8_t> bytes) {
  if (bytes.size() <= kMagic.size()) return false;
  return std::equal(kMagic.begin(), kMagic.end(), bytes.begin()) &&
         bytes[kMagic.size()] == kEndOfText;
}

RebuiltLibrary Failed(LibrarySaveOutcome outcome, Status status, LibrarySaveResult result = {}) {
  result.outcome = outcome;
  result.status = status;
  const bool numbered = outcome == LibrarySaveOutcome::kReadingLibrary ||
                        outcome == LibrarySaveOutcome::kWritingLibrary;
  result.number = numbered ? FileLayerErrorNumber(status) : 0;
  return {std::move(result), {}};
}

RebuiltLibrary ReadPastTheEnd(LibrarySaveResult result) {
  return Failed(LibrarySaveOutcome::kReadingLibrary, library_status::kUnexpectedEnd,
                std::move(result));
}

// One entry of the old index: its name (upper-cased) and the record offset it gives.
struct OldEntry {
  std::string name;
  uint32_t recordOffset = 0;
};

// The entries of the index, as far as it can be read; false when an entry runs past the end of
// the file. An entry without its index mark ends the reading with a notice.
bool ReadIndex(const OldLibrary& old, uint32_t indexOffset, std::vector<OldEntry>& entries,
               LibrarySaveResult& result) {
  uint64_t at = indexOffset;
  while (at < old.size()) {
    auto head = old.Bytes(at, 3);
    if (!head) return false;
    if (ReadLe16(*head, 0) != kIndexMark) {
      result.notices.push_back(RewriteNotice::kInvalidIndexEntry);
      return true;
    }
    const size_t nameBytes = (*head)[2];
    auto name = old.Bytes(at + 3, nameBytes);
    auto recordOffset = old.Bytes(at + 3 + nameBytes, 4);
    if (!name || !recordOffset) return false;
    entries.push_back(
        {UpperCaseName(std::string_view(reinterpret_cast<const char*>(name->data()), name->size())),
         ReadLe32(*recordOffset, 0)});
    at += 3 + nameBytes + 4;
  }
  return true;
}

// After a record without its mark, the walk's lengths lead nowhere sure: the first entry from
// `from` on whose own record (as the index gives it) lies after the last record walked, inside
// the data portion, and starts with the record mark. Every reader finds such a record by its
// index entry, so it is kept; the entries passed over are what cannot be read.
std::optional<size_t> EntryBeyondDamage(const OldLibrary& old, const std::vector<OldEntry>& entries,
                                        size_t from, std::optional<uint64_t> lastWalked,
                                        uint32_t indexOffset) {
  for (size_t i = from; i < entries.size(); ++i) {
    const uint32_t at = entries[i].recordOffset;
    if (at < kHeaderBytes || (lastWalked && at <= *lastWalked) || at >= indexOffset) continue;
    auto headBytes = old.Bytes(at, kRecordHeadBytes);
    if (headBytes && ParseRecordHead(headBytes->first<kRecordHeadBytes>()).mark == kRecordMark) {
      return i;
    }
  }
  return std::nullopt;
}

// A screen record as a writer lays it out, from its payload in the old library; false when
// the payload runs past the end of the file.
bool CopyScreen(const OldLibrary& old, uint64_t payloadAt, std::vector<uint8_t>& record) {
  auto head = old.Bytes(payloadAt, screen_image::kHeadBytes);
  if (!head) return false;
  const bool table = (*head)[4] != 0;
  uint64_t at =
      payloadAt + screen_image::kHeadBytes + (table ? screen_image::kColourTableEntries : 0);
  uint64_t blocksBytes = 0;
  for (int block = 0; block < 2; ++block) {
    auto blockHead = old.Bytes(at + blocksBytes, kBlockHeadBytes);
    if (!blockHead) return false;
    blocksBytes += kBlockHeadBytes + ReadLe16(*blockHead, 1);
  }
  auto tableBytes = old.Bytes(payloadAt + screen_image::kHeadBytes,
                              table ? screen_image::kColourTableEntries : 0);
  auto blocks = old.Bytes(at, blocksBytes);
  if (!tableBytes || !blocks) return false;
  std::vector<uint8_t> payload(head->begin(), head->end() - 1);
  payload.push_back(table ? 1 : 0);
  payload.insert(payload.end(), tableBytes->begin(), tableBytes->end());
  payload.insert(payload.end(), blocks->begin(), blocks->end());
  AppendRecord(record, EntryKind::kScreen, payload);
  return true;
}

// A sound record without slack; false when its head or stream runs past the end of the file.
bool CopySound(const OldLibrary& old, uint64_t headAt, std::vector<uint8_t>& record) {
  auto head = old.Bytes(headAt, kSoundHeadBytes);
  if (!head) return false;
  auto headAndStream = old.Bytes(headAt, kSoundHeadBytes + ReadLe16(*head, 1));
  if (!headAndStream) return false;
  AppendSoundRecord(record, *headAndStream);
  return true;
}

// A record of another kind as it is, but never shorter than its mark and kind.
bool CopyOther(const OldLibrary& old, uint64_t at, const RecordHead& head,
               std::vector<uint8_t>& record) {
  const uint32_t length = std::max<uint32_t>(head.length, 3);
  auto body = old.Bytes(at + 4, length);
  if (!body) return false;
  AppendLe32(record, length);
  record.insert(record.end(), body->begin(), body->end());
  return true;
}

}  // namespace

int FileLayerErrorNumber(Status status) {
  struct Number {
    Status status;
    int number;
  };
  constexpr auto Dos = [](int error) { return StatusFromDosError(error); };
  static constexpr Number kNumbers[] = {
      {Dos(dos_error::kFileNotFound), 53},
      {Dos(dos_error::kPathNotFound), 76},
      {Dos(dos_error::kTooManyOpenFiles), 67},
      {Dos(dos_error::kAccessDenied), 75},
      {Dos(dos_error::kInvalidHandle), 52},      // bad file number
      {Dos(dos_error::kInsufficientMemory), 7},  // out of memory
      {Dos(dos_error::kInvalidDrive), 68},       // device unavailable
      {Dos(dos_error::kNotSameDevice), 74},      // rename across disks
      {Dos(dos_error::kLockViolation), 70},      // permission denied
      {Dos(dos_error::kDiskFull), 61},
      {Dos(dos_error::kNotSupported), 75},   // other hard links: path/file access error
      {library_status::kUnexpectedEnd, 62},  // input past end of file
      {library_status::kLibraryFull, 9},     // the 500-entry tables are full
  };
  for (const Number& known : kNumbers) {
    if (known.status == status) return known.number;
  }
  return 57;  // device I/O error: what every other failure of a device comes to
}

RebuiltLibrary RebuildLibrary(std::span<const uint8_t> oldBytes, const LibraryChange& change,
                              const LibraryRewriteRules& rules) {
  const OldLibrary old(oldBytes);
  LibrarySaveResult result;
  if (rules.refuseDamaged) {
    if (std::vector<LibraryFault> faults = CheckLibrary(oldBytes); !faults.empty()) {
      result.fault = faults.front();
      if (!WalkLibrary(oldBytes).isLibrary) {
        return Failed(LibrarySaveOutcome::kNotALibrary, library_status::kNotOpen,
                      std::move(result));
      }
      return Failed(LibrarySaveOutcome::kDamaged, library_status::kDamaged, std::move(result));
    }
  }
  std::optional<uint32_t> indexOffset = ParseLibraryHeader(oldBytes);
  if (!indexOffset) {
    // The library mark whole and the index offset cut short is a read past the end.
    if (HasLibraryMark(oldBytes)) return ReadPastTheEnd(std::move(result));
    result.fault = WalkLibrary(oldBytes).faults.front();
    return Failed(LibrarySaveOutcome::kNotALibrary, library_status::kNotOpen, std::move(result));
  }

  // An index that starts past the end of the file was cut off with the end of the data portion:
  // read as it stands, it would name no entry, and the rebuild would drop every one of them.
  if (*indexOffset > old.size()) return ReadPastTheEnd(std::move(result));
  std::vector<OldEntry> entries;
  if (*indexOffset != 0 && !ReadIndex(old, *indexOffset, entries, result)) {
    return ReadPastTheEnd(std::move(result));
  }
  if (entries.size() > kMaxEntries) {
    return Failed(LibrarySaveOutcome::kReadingLibrary, library_status::kLibraryFull,
                  std::move(result));
  }
  const std::string target = UpperCaseName(change.target);
  const bool removing = change.headAndStream.empty();
  size_t targetAt = entries.size();  // the first entry of the name
  for (size_t i = 0; i < entries.size() && targetAt == entries.size(); ++i) {
    if (entries[i].name == target) targetAt = i;
  }

  LibraryBuilder builder;
  uint64_t at = kHeaderBytes;
  size_t next = 0;                     // the index entry the record at `at` is paired with
  size_t walked = 0;                   // entries whose records were walked
  bool targetWalked = false;           // its record among them
  std::optional<uint64_t> lastWalked;  // where the last record walked starts
  while (*indexOffset != 0 && at < *indexOffset && next < entries.size()) {
    auto headBytes = old.Bytes(at, kRecordHeadBytes);
    if (!headBytes) return ReadPastTheEnd(std::move(result));
    const RecordHead head = ParseRecordHead(headBytes->first<kRecordHeadBytes>());
    if (head.mark != kRecordMark) {
      // Told once, however many places the damage has.
      if (std::find(result.notices.begin(), result.notices.end(), RewriteNotice::kDataCorrupt) ==
          result.notices.end()) {
        result.notices.push_back(RewriteNotice::kDataCorrupt);
      }
      std::optional<size_t> resume =
          EntryBeyondDamage(old, entries, next, lastWalked, *indexOffset);
      if (!resume) break;
      next = *resume;
      at = entries[next].recordOffset;
      continue;
    }
    const std::string& name = entries[next].name;
    std::vector<uint8_t> record;
    bool whole = true;
    if (next == targetAt && removing) {
      // Dropped, whatever its kind.
    } else if (next == targetAt) {
      if (head.kind != static_cast<uint8_t>(EntryKind::kSound)) {
        return Failed(LibrarySaveOutcome::kNotASound, library_status::kWrongKind,
                      std::move(result));
      }
      AppendSoundRecord(record, change.headAndStream);
    } else if (head.kind == static_cast<uint8_t>(EntryKind::kScreen)) {
      whole = CopyScreen(old, at + kRecordHeadBytes, record);
    } else if (head.kind == static_cast<uint8_t>(EntryKind::kSound)) {
      whole = CopySound(old, at + kRecordHeadBytes, record);
    } else {
      whole = CopyOther(old, at, head, record);
    }
    if (!whole) return ReadPastTheEnd(std::move(result));
    if (!record.empty()) builder.AddRecord(name, record);
    targetWalked = targetWalked || next == targetAt;
    ++walked;
    ++next;
    lastWalked = at;
    at += 4 + uint64_t{head.length};
  }

  result.entriesLeftOut = entries.size() - walked;
  if (targetAt < entries.size() && !targetWalked) {
    return Failed(LibrarySaveOutcome::kEntryNotReached, library_status::kDataError,
                  std::move(result));
  }
  if (targetAt == entries.size()) {
    if (removing) {
      return Failed(LibrarySaveOutcome::kNotFound, library_status::kNotFound, std::move(result));
    }
    if (!ValidNameLength(target) || FindNameControlByte(target) != std::string_view::npos) {
      return Failed(LibrarySaveOutcome::kBadName, library_status::kBadName, std::move(result));
    }
    if (builder.entryCount() >= kMaxEntries) {
      return Failed(LibrarySaveOutcome::kReadingLibrary, library_status::kLibraryFull,
                    std::move(result));
    }
    std::vector<uint8_t> record;
    AppendSoundRecord(record, change.headAndStream);
    builder.AddRecord(target, record);
  }
  result.outcome = LibrarySaveOutcome::kRewritten;
  return {std::move(result), builder.Build()};
}

LibrarySaveResult RewriteLibrary(DosFileSystem& files, std::string_view path,
                                 const LibraryChange& change, const LibraryRewriteRules& rules) {
  LockedRewrite rewrite(files);
  std::vector<uint8_t> old;
  Status status = kStatusOk;
  rewrite.Open(path, old, status);
  if (status != kStatusOk) return Failed(LibrarySaveOutcome::kReadingLibrary, status).result;
  RebuiltLibrary rebuilt = RebuildLibrary(old, change, rules);
  if (rebuilt.result.outcome != LibrarySaveOutcome::kRewritten) return rebuilt.result;
  if (rules.acceptLeavingOut && rebuilt.result.leavesSomethingOut() &&
      !rules.acceptLeavingOut(rebuilt.result)) {
    rebuilt.result.outcome = LibrarySaveOutcome::kLeftAsItWas;
    rebuilt.result.status = library_status::kDamaged;
    return rebuilt.result;
  }
  rewrite.Replace(rebuilt.bytes, status);
  if (status == StatusFromDosError(dos_error::kDiskFull)) {
    return Failed(LibrarySaveOutcome::kDiskFull, status, std::move(rebuilt.result)).result;
  }
  if (status != kStatusOk) {
    return Failed(LibrarySaveOutcome::kWritingLibrary, status, std::move(rebuilt.result)).result;
  }
  return rebuilt.result;
}

}  // namespace vocamire
