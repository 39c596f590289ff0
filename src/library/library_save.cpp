/*
 * Saves a compressed sound image under a library entry and loads one back, with the messages for
 * both. OpenTarget finds what the name holds now and CompressImage fills workArea_; WillRewrite
 * and Save then decide from the state those two left, so both must have run before. Save writes
 * over the old entry when the new stream fits there, and otherwise hands the whole library to
 * RewriteLibrary. LoadFromLibrary stands apart and shares none of that state.
 */
#include "library/library_save.h"

#include <algorithm>
#include <optional>

#include "library/codec.h"
#include "library/library_format.h"
#include "library/status_words.h"
#include "platform/path_split.h"
#include "sound/sample_clock.h"

namespace vocamire {

// Only the name part is searched for a dot, so a dot in a directory does not count: A.B\SOUNDS
// still gets the extension. ext is added as given and must bring its own dot.
std::string WithLibraryExtension(std::string_view path, std::string_view ext) {
  std::string directory;
  std::string name;
  SplitPath(path, directory, name);
  std::string result(path);
  if (name.find('.') == std::string::npos) result += ext;
  return result;
}

LibrarySave::LibrarySave(SoundLibrary& library, DosFileSystem& files, std::string_view path,
                         std::string_view entryName, const LibrarySaveRules& rules)
    : library_(library),
      files_(files),
      path_(path),
      entryName_(entryName),
      rules_(rules),
      workArea_(kWorkAreaBytes) {}

// A failed open leaves the target as kNew and reports through status. The lookup has a status of
// its own, so a name that is not found is no failure for the caller, just a new entry.
void LibrarySave::OpenTarget(Status& status) {
  target_ = SaveTarget::kNew;
  library_.OpenLibrary(path_, status);
  if (status != kStatusOk) return;
  uint16_t expandedSize = 0;
  Status info = kStatusOk;
  library_.SoundEntryInfo(entryName_, expandedSize, oldStoredSize_, info);
  if (info == kStatusOk) target_ = SaveTarget::kSound;
  if (info == library_status::kWrongKind) target_ = SaveTarget::kNotASound;
}

void LibrarySave::CompressImage(std::span<const uint8_t> sound) {
  // Set before the checks, so that an empty or overlong sound leaves a refusal behind for Save
  // instead of the status of an earlier image.
  compressStatus_ = library_status::kDoesNotFit;
  if (sound.empty() || sound.size() > kMaxSourceBytes) return;
  Compress(sound, workArea_, storedSize_, compressStatus_);
}

// With 900 bytes stored before, a new stream of 850 fits in place and one of 901 means a rewrite.
// False does not by itself promise a save in place: it is also the answer when Save is going to
// refuse, which is why Save tests the refusals first.
bool LibrarySave::WillRewrite() const {
  const bool fits =
      rules_.inPlace && target_ == SaveTarget::kSound && oldStoredSize_ >= storedSize_;
  return compressStatus_ == kStatusOk && target_ != SaveTarget::kNotASound && !fits;
}

// Returns nothing when the entry, looked up under the lock, is gone, of another kind or too small;
// Save then goes on to the rewrite. A result, good or bad, ends the save.
std::optional<LibrarySaveResult> LibrarySave::SaveInPlace() {
  using namespace library_format;
  LibrarySaveResult result;
  result.outcome = LibrarySaveOutcome::kSavingImage;
  // Under the lock, and looked up again: another writer may have replaced the library since
  // the question was asked, and the lock then holds the file now at the path.
  library_.LockLibrary(result.status);
  if (result.status != kStatusOk) {
    result.number = result.status;
    return result;
  }
  uint16_t expandedSize = 0;
  uint16_t storedSize = 0;
  Status info = kStatusOk;
  library_.SoundEntryInfo(entryName_, expandedSize, storedSize, info);
  // Compared with the size just read, not oldStoredSize_, which dates from OpenTarget and may
  // describe a file since replaced.
  if (info != kStatusOk || storedSize < storedSize_) {
    library_.UnlockLibrary();
    return std::nullopt;  // no longer fits: the rewrite decides afresh
  }
  DosHandle file = kNoFile;
  uint32_t recordOffset = 0;
  library_.CurrentEntryPosition(file, recordOffset);
  // Only head and stream are written, 7 bytes into the record. Its length field keeps the old
  // value, so the records after it and the index stay valid: 850 bytes over 900 leave 50 bytes of
  // slack, which a later rewrite drops.
  const std::span<const uint8_t> bytes = std::span(workArea_).first(kSoundHeadBytes + storedSize_);
  uint32_t position = 0;
  size_t written = 0;
  int error =
      files_.Seek(file, int64_t{recordOffset} + kRecordHeadBytes, DosSeekFrom::kStart, position);
  if (error == dos_error::kNone) error = files_.Write(file, bytes, written);
  // Committed only after a full write; a short one without an error falls through to the disk-full
  // branch below.
  if (error == dos_error::kNone && written == bytes.size()) error = files_.Commit(file);
  // Released before the error is sorted out, so that no outcome below can return with the lock
  // held.
  library_.UnlockLibrary();
  // A disk that fills as the written bytes are committed is as full as a short write says.
  if (error != dos_error::kNone && error != dos_error::kDiskFull) {
    result.status = StatusFromDosError(error);
    result.number = result.status;
  } else if (error == dos_error::kDiskFull || written != bytes.size()) {
    result.outcome = LibrarySaveOutcome::kDiskFull;
    result.status = StatusFromDosError(dos_error::kDiskFull);
  } else {
    result.outcome = LibrarySaveOutcome::kSavedInPlace;
  }
  return result;
}

LibrarySaveResult LibrarySave::Save() {
  LibrarySaveResult result;
  // When both refusals apply, the failed compression is the one reported.
  if (compressStatus_ != kStatusOk || target_ == SaveTarget::kNotASound) {
    result.outcome = compressStatus_ != kStatusOk ? LibrarySaveOutcome::kDoesNotFit
                                                  : LibrarySaveOutcome::kNotASound;
    result.status = compressStatus_ != kStatusOk ? compressStatus_ : library_status::kWrongKind;
    return result;
  }
  if (!WillRewrite()) {
    // An empty optional is not an error: control drops to the rewrite below, which reads the
    // library again under its own lock.
    if (std::optional<LibrarySaveResult> inPlace = SaveInPlace()) return *inPlace;
  }
  Status closed = kStatusOk;
  // Closed first because RewriteLibrary opens the same path itself and replaces the file there.
  // What the close reports is not passed on; the rewrite's result decides.
  library_.CloseLibrary(closed);
  // The span holds at least the 5 head bytes, so RebuildLibrary cannot take it for a removal,
  // which an empty one means. It points into workArea_, which must stay untouched until the call
  // returns.
  return RewriteLibrary(files_, path_,
                        {entryName_, std::span(workArea_).first(kSoundHeadBytes + storedSize_)},
                        rules_.rewrite);
}

// An empty string means the entry was saved and there is nothing to show. Notices are not
// included; their texts come from RewriteNoticeText.
std::string LibrarySaveMessage(const LibrarySaveResult& result) {
  switch (result.outcome) {
    case LibrarySaveOutcome::kSavedInPlace:
    case LibrarySaveOutcome::kRewritten:
      return {};
    case LibrarySaveOutcome::kSavingImage:
      return "Error" + MessageNumber(result.number) + " saving image.";
    case LibrarySaveOutcome::kDiskFull:
      return "Disk is full.";
    case LibrarySaveOutcome::kNotALibrary:
      return "This is not a Tessaline library!";
    case LibrarySaveOutcome::kReadingLibrary:
      return "Error" + MessageNumber(result.number) + " occurred reading library.";
    case LibrarySaveOutcome::kWritingLibrary:
      return "Error" + MessageNumber(result.number) + " occurred writing library.";
    case LibrarySaveOutcome::kNotASound:
      return "That name belongs to a screen, not a sound image.";
    case LibrarySaveOutcome::kEntryNotReached:
      return "The library is damaged at that entry: not saved.";
    case LibrarySaveOutcome::kDoesNotFit:
      return "The image is too long for a library entry.";
    case LibrarySaveOutcome::kNotFound:
      return "The library has no entry of that name.";
    case LibrarySaveOutcome::kBadName:
      return "Entry names are 1 to 40 printable characters.";
    case LibrarySaveOutcome::kDamaged:
      return "The library is damaged.";
    case LibrarySaveOutcome::kLeftAsItWas:
      return "Not saved: the library is left as it was.";
  }
  // Each outcome has its case above, so this is reached only by a value outside the enum.
  return {};
}

std::string_view RewriteNoticeText(RewriteNotice notice) {
  // Whatever is not kInvalidIndexEntry gets the second text, so a third notice would need a test
  // of its own here.
  return notice == RewriteNotice::kInvalidIndexEntry ? "Invalid index entry found."
                                                     : "Data portion of library is corrupt.";
}

// The sound is expanded into a buffer of its own and copied over only on success, so a failed open
// or load leaves soundArea and soundLength as they were.
LibraryLoadResult LoadFromLibrary(SoundLibrary& library, std::string_view path,
                                  std::string_view entryName, std::span<uint8_t> soundArea,
                                  uint16_t& soundLength) {
  LibraryLoadResult result;
  library.OpenLibraryReadOnly(path, result.status);
  if (result.status != kStatusOk) {
    result.outcome = LibraryLoadOutcome::kOpenFailed;
    return result;
  }
  std::vector<uint8_t> workArea(kWorkAreaBytes);
  // Capped by the caller's area, so that what LoadSound can fill also fits soundArea in the copy
  // below.
  std::vector<uint8_t> loaded(std::min(soundArea.size(), size_t{sample_clock::kAreaBytes}));
  uint16_t length = 0;
  library.LoadSound(entryName, workArea, loaded, length, result.status);
  if (result.status != kStatusOk) {
    result.outcome = LibraryLoadOutcome::kLoadFailed;
    return result;
  }
  std::copy_n(loaded.begin(), length, soundArea.begin());
  soundLength = length;
  return result;
}

// Shows the status itself, without the translation FileLayerErrorNumber makes for a rewrite's read
// and write errors.
std::string LibraryLoadMessage(const LibraryLoadResult& result) {
  switch (result.outcome) {
    case LibraryLoadOutcome::kLoaded:
      return {};
    case LibraryLoadOutcome::kOpenFailed:
      return "Error " + MessageNumber(result.status) + " opening library!";
    case LibraryLoadOutcome::kLoadFailed:
      return "Error " + MessageNumber(result.status) + " loading sound image!";
  }
  return {};
}

}  // namespace vocamire
