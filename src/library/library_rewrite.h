#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/library_walk.h"
#include "platform/dos_file_system.h"
#include "sound/status.h"

namespace vocamire {

// The rewrite of a whole library with one entry changed: the workbench's Library Save when
// the new image does not fit over the old one, `vocamire lib add --replace` and `lib remove`.
//
// The old library is read as the workbench's rebuild reads it: first the index from the
// header's index offset (names upper-cased; an entry without its index mark ends the reading,
// "Invalid index entry found."), then the records from offset 22, the k-th record paired with
// the k-th index entry, until the index offset is reached. A record without its record mark
// ("Data portion of library is corrupt.") leaves the lengths after it untrustworthy: the walk
// goes on at the first entry from that record's own on whose record offset (as the index gives
// it, the way every lookup goes) lies after the last record walked, inside the data portion,
// and holds a record mark; only the entries passed over, whose records no reader can read, are
// lost. Each record is copied as a writer lays it out: a screen with its table flag written as
// 0 or 1 and its length 14 + 20 (with a table) + the two blocks' stored sizes; a sound as its
// head and stream, length S + 8, without the slack an in-place overwrite left; a record of
// another kind as it is (its length made 3 if it was less, so that it holds its mark and kind).
// The first entry of the target name is replaced in its place (or dropped); a new name is
// appended last. Records that no index entry names are not copied (no lookup could reach them,
// and a later rewrite would pair the names after them with the wrong records), nor index
// entries whose records the walk did not reach.
//
// A library cut short is refused as a read past its end: a record, a stream or an index entry
// that runs past the end of the file, and an index offset beyond it (the data portion cut,
// the index gone with it).
//
// The new library goes through LockedRewrite: read under the library's lock, replaced whole
// by the ".$$$"-then-rename replacement. A failure at any point leaves the old library as it
// was; nothing of the attempt stays on the disk.

// How a save, a replacement or a removal ended; each names the message the workbench shows.
enum class LibrarySaveOutcome {
  kSavedInPlace,     // written over the entry's own head and stream
  kRewritten,        // the library rewritten with the change
  kSavingImage,      // "Error" + number + " saving image.": writing over the entry failed
  kDiskFull,         // "Disk is full.": the new bytes did not fit on the disk
  kNotALibrary,      // "This is not a Tessaline library!"
  kReadingLibrary,   // "Error" + number + " occurred reading library."
  kWritingLibrary,   // "Error" + number + " occurred writing library."
  kNotASound,        // refused: the name belongs to a screen (or an entry of another kind)
  kEntryNotReached,  // refused: the entry's own record cannot be read, or the walk ended first
  kDoesNotFit,       // refused: the image fits no library entry even stored as it is
  kNotFound,         // a removal of a name the library does not hold
  kBadName,          // refused: a new name that is not 1 to 40 bytes, or holds a control byte
  kDamaged,          // refused under LibraryRewriteRules::refuseDamaged
  kLeftAsItWas,      // not saved: the user would not have what cannot be read left out
};

// Shown, in this order, before the outcome's own message: the rewrite went on after each.
enum class RewriteNotice { kInvalidIndexEntry, kDataCorrupt };

struct LibrarySaveResult {
  LibrarySaveOutcome outcome = LibrarySaveOutcome::kRewritten;
  // The status behind a failure: 256 + a DOS error, or a library_status value (kLibraryFull for
  // the 500-entry limit, kUnexpectedEnd for a read past the end of the file).
  Status status = kStatusOk;
  // The number the message shows: the status itself for kSavingImage, FileLayerErrorNumber
  // for kReadingLibrary and kWritingLibrary.
  int number = 0;
  std::vector<RewriteNotice> notices;
  // Index entries read whose records the walk did not reach: the new library goes without
  // them (their records damaged, or an index longer than the data portion).
  size_t entriesLeftOut = 0;
  LibraryFault fault;  // for kDamaged and kNotALibrary: the first problem found

  // Whether the new library may lack something the old one holds: damage was found on the way
  // (a record no index entry names is not copied), or entries were left out.
  bool leavesSomethingOut() const { return !notices.empty() || entriesLeftOut > 0; }

  bool saved() const {
    return outcome == LibrarySaveOutcome::kSavedInPlace ||
           outcome == LibrarySaveOutcome::kRewritten;
  }
};

// The number a file-layer failure is reported by in " occurred reading library." and
// " occurred writing library.": 53 file not found, 57 device I/O error, 61 disk full, 62 input
// past the end of the file, 67 too many files, 70 permission denied (another writer's lock),
// 75 path/file access error, 76 path not found ..., and 9 for the 500-entry limit.
int FileLayerErrorNumber(Status status);

struct LibraryRewriteRules {
  // Refuse a library CheckLibrary finds any problem in (kDamaged, nothing written) instead of
  // rebuilding it as far as it can be read: the tool, which never drops what it cannot read.
  bool refuseDamaged = false;
  // Asked, under the library's lock and before anything is replaced, when the rebuilt library
  // leaves something out (LibrarySaveResult::leavesSomethingOut): false keeps the old library
  // as it is (kLeftAsItWas). Unset: the rebuild as far as it could read is written.
  std::function<bool(const LibrarySaveResult&)> acceptLeavingOut = nullptr;
};

// One change: the first entry named target (any case) gets headAndStream as its sound (the
// 5-byte head and the stream Compress wrote), or is dropped when headAndStream is empty.
struct LibraryChange {
  std::string_view target;
  std::span<const uint8_t> headAndStream;
};

// The rebuilt library and how the rebuild went: bytes hold the new library only when
// result.outcome is kRewritten. Pure: reads nothing outside old.
struct RebuiltLibrary {
  LibrarySaveResult result;
  std::vector<uint8_t> bytes;
};
RebuiltLibrary RebuildLibrary(std::span<const uint8_t> old, const LibraryChange& change,
                              const LibraryRewriteRules& rules);

// RebuildLibrary over the library at path (a DOS path), read and replaced under its lock (with
// rules.acceptLeavingOut asked in between). A read that fails is kReadingLibrary, a
// replacement that fails kWritingLibrary, one that runs out of room kDiskFull; the library is
// then as it was.
LibrarySaveResult RewriteLibrary(DosFileSystem& files, std::string_view path,
                                 const LibraryChange& change, const LibraryRewriteRules& rules);

}  // namespace vocamire
