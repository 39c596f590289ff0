#include "library/library_edit.h"

#include <string>
#include <vector>

#include "library/library_builder.h"
#include "library/library_check.h"
#include "library/library_file.h"
#include "library/library_format.h"
#include "library/library_status.h"
#include "library/screen_image.h"

namespace vocamire {

namespace {

// One entry to put into a library: its name as stored and its whole record.
struct NewEntry {
  std::string name;
  std::vector<uint8_t> record;
};

// What the rewrite does with an entry of a new entry's name, and with a missing library.
struct EditRules {
  SameNameEntry sameName = SameNameEntry::kRefuse;
  bool replaceOtherKind = true;  // false: an entry of the other kind is refused (kWrongKind)
  EntryKind kind = EntryKind::kSound;
  bool createMissing = false;
};

struct EditOutcome {
  bool libraryRead = false;
  bool created = false;
  size_t replaced = 0;
  LibraryFault fault;
  std::string entryName;
};

// Reads the library under its lock, puts each new entry in the place of the first entry of
// its name (or at the end) and replaces the library whole; on any refusal nothing is written.
Status EditLibrary(DosFileSystem& files, std::string_view path, const std::vector<NewEntry>& added,
                   const EditRules& rules, EditOutcome& outcome) {
  // Read and replaced under the library's lock, so that a second writer works from this
  // one's result, never from the same old contents.
  LockedRewrite rewrite(files);
  std::vector<uint8_t> bytes;
  Status status = kStatusOk;
  rewrite.Open(path, bytes, status);
  const bool missing = status == StatusFromDosError(dos_error::kFileNotFound);
  if (missing && rules.createMissing) {
    bytes = LibraryBuilder().Build();
    outcome.created = true;
  } else if (status != kStatusOk) {
    return status;
  } else {
    outcome.libraryRead = true;
  }
  LibraryWalk walk = WalkLibrary(bytes);
  if (!walk.isLibrary) {
    outcome.fault = walk.faults.front();
    return library_status::kNotOpen;
  }
  if (std::vector<LibraryFault> faults = CheckLibrary(bytes); !faults.empty()) {
    outcome.fault = faults.front();
    return library_status::kDamaged;
  }

  // The entry the lookups find is the first of its name: that one is replaced.
  std::vector<bool> placed(added.size(), false);
  LibraryBuilder builder;
  for (const LibraryEntry& entry : walk.entries) {
    size_t match = 0;
    while (match < added.size() && (placed[match] || added[match].name != entry.name)) ++match;
    if (match == added.size()) {
      builder.AddRecord(
          entry.name, std::span(bytes).subspan(entry.recordOffset, 4 + size_t{entry.recordLength}));
      continue;
    }
    outcome.entryName = entry.name;
    if (rules.sameName == SameNameEntry::kRefuse) return library_status::kDuplicateName;
    if (!rules.replaceOtherKind && entry.kind != static_cast<uint8_t>(rules.kind)) {
      return library_status::kWrongKind;
    }
    placed[match] = true;
    ++outcome.replaced;
    builder.AddRecord(entry.name, added[match].record);
  }
  for (size_t i = 0; i < added.size(); ++i) {
    if (placed[i]) continue;
    if (builder.entryCount() >= library_format::kMaxEntries) return library_status::kLibraryFull;
    builder.AddRecord(added[i].name, added[i].record);
  }
  if (outcome.created) {
    ReplaceWholeFile(files, path, builder.Build(), status);
  } else {
    rewrite.Replace(builder.Build(), status);
  }
  return status;
}

Status CheckNewName(std::string_view name) {
  if (!ValidNameLength(name)) return library_status::kBadName;
  if (FindNameControlByte(name) != std::string_view::npos) return library_status::kNameControlByte;
  return kStatusOk;
}

}  // namespace

void AddSoundEntry(DosFileSystem& files, std::string_view path, std::string_view name,
                   std::span<const uint8_t> sound, SameNameEntry sameName, Status& status,
                   SoundEntryEdit* edit) {
  SoundEntryEdit found;
  status = CheckNewName(name);
  if (status == kStatusOk && (sound.empty() || sound.size() > kMaxSourceBytes)) {
    status = library_status::kDoesNotFit;
  }
  std::vector<NewEntry> added;
  if (status == kStatusOk) {
    // Compressed before the library is locked: the lock is held no longer than the rewrite.
    std::vector<uint8_t> workArea(kWorkAreaBytes);
    uint16_t storedSize = 0;
    Compress(sound, workArea, storedSize, status);
    added.push_back({UpperCaseName(name), {}});
    if (status == kStatusOk) {
      AppendSoundRecord(added[0].record, std::span(workArea).first(kSoundHeadBytes + storedSize));
    }
  }
  if (status == kStatusOk) {
    EditOutcome outcome;
    status = EditLibrary(files, path, added, {sameName, true, EntryKind::kSound, false}, outcome);
    found = {outcome.libraryRead, status == kStatusOk && outcome.replaced > 0, outcome.fault};
  }
  if (edit != nullptr) *edit = found;
}

void AddScreenEntries(DosFileSystem& files, std::string_view path,
                      std::span<const ScreenEntryToAdd> screens, Status& status,
                      ScreenEntriesEdit* edit) {
  ScreenEntriesEdit found;
  std::vector<NewEntry> added;
  status = kStatusOk;
  for (const ScreenEntryToAdd& screen : screens) {
    found.entryName = UpperCaseName(screen.name);
    status = CheckNewName(screen.name);
    if (status != kStatusOk) break;
    ScreenImage image;
    if (DecodeScreenImage(screen.payload, image) != kStatusOk) {
      status = library_status::kDataError;
      break;
    }
    for (const NewEntry& before : added) {
      if (before.name == found.entryName) status = library_status::kDuplicateName;
    }
    if (status != kStatusOk) break;
    NewEntry entry{found.entryName, {}};
    AppendRecord(entry.record, EntryKind::kScreen, screen.payload);
    added.push_back(std::move(entry));
  }
  if (status == kStatusOk) {
    EditOutcome outcome;
    status = EditLibrary(files, path, added,
                         {SameNameEntry::kReplace, false, EntryKind::kScreen, true}, outcome);
    found.libraryRead = outcome.libraryRead;
    found.created = outcome.created && status == kStatusOk;
    found.replaced = status == kStatusOk ? outcome.replaced : 0;
    found.fault = outcome.fault;
    const bool refusedEntry =
        status == library_status::kDuplicateName || status == library_status::kWrongKind;
    found.entryName = refusedEntry ? outcome.entryName : std::string();
  }
  if (edit != nullptr) *edit = found;
}

}  // namespace vocamire
