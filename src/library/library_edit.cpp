#include "library/library_edit.h"

#include <string>
#include <vector>

#include "library/library_builder.h"
#include "library/library_check.h"
#include "library/library_file.h"
#include "library/library_format.h"
#include "library/library_status.h"

namespace vocamire {

namespace {

Status EditLibrary(DosFileSystem& files, std::string_view path, std::string_view name,
                   std::span<const uint8_t> sound, SameNameEntry sameName, SoundEntryEdit& edit) {
  if (!ValidNameLength(name)) return library_status::kBadName;
  if (FindNameControlByte(name) != std::string_view::npos) return library_status::kNameControlByte;
  if (sound.empty() || sound.size() > kMaxSourceBytes) return library_status::kDoesNotFit;

  // Read and replaced under the library's lock, so that a second writer works from this
  // one's result, never from the same old contents.
  LockedRewrite rewrite(files);
  std::vector<uint8_t> bytes;
  Status status = kStatusOk;
  rewrite.Open(path, bytes, status);
  if (status != kStatusOk) return status;
  edit.libraryRead = true;
  LibraryWalk walk = WalkLibrary(bytes);
  if (!walk.isLibrary) {
    edit.fault = walk.faults.front();
    return library_status::kNotOpen;
  }
  if (std::vector<LibraryFault> faults = CheckLibrary(bytes); !faults.empty()) {
    edit.fault = faults.front();
    return library_status::kDamaged;
  }

  // The entry the lookups find is the first of its name: that one is replaced.
  const std::string upper = UpperCaseName(name);
  LibraryBuilder builder;
  bool replacing = false;
  for (const LibraryEntry& entry : walk.entries) {
    if (entry.name == upper && !replacing) {
      if (sameName == SameNameEntry::kRefuse) return library_status::kDuplicateName;
      replacing = true;
      builder.AddSound(upper, sound, status);
      if (status != kStatusOk) return status;
      continue;
    }
    builder.AddRecord(entry.name,
                      std::span(bytes).subspan(entry.recordOffset, 4 + size_t{entry.recordLength}));
  }
  if (!replacing) {
    if (builder.entryCount() >= library_format::kMaxEntries) return library_status::kLibraryFull;
    builder.AddSound(upper, sound, status);
    if (status != kStatusOk) return status;
  }
  rewrite.Replace(builder.Build(), status);
  edit.replaced = replacing && status == kStatusOk;
  return status;
}

}  // namespace

void AddSoundEntry(DosFileSystem& files, std::string_view path, std::string_view name,
                   std::span<const uint8_t> sound, SameNameEntry sameName, Status& status,
                   SoundEntryEdit* edit) {
  SoundEntryEdit found;
  status = EditLibrary(files, path, name, sound, sameName, found);
  if (edit != nullptr) *edit = found;
}

}  // namespace vocamire
