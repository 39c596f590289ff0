#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "library/codec.h"
#include "library/library_walk.h"
#include "platform/dos_file_system.h"
#include "sound/status.h"

namespace vocamire {

// Every sound of 1 to this many bytes fits a library entry: stored as it is if need be, its
// 5-byte head and stream still fill no more than the 65534-byte work area. A longer sound (up
// to 65535 bytes) fits only when it compresses. What makes sounds for libraries (the import)
// makes them no longer than this.
constexpr size_t kMaxEntrySoundBytes = kWorkAreaBytes - kSoundHeadBytes;

// What to do when the library already has an entry of the name.
enum class SameNameEntry { kRefuse, kReplace };

// What AddSoundEntry found beside its status.
struct SoundEntryEdit {
  bool libraryRead = false;  // the library was read whole: a later DOS error came from the write
  bool replaced = false;     // an entry of the name was replaced in its place
  LibraryFault fault;        // for kNotOpen and kDamaged: the first problem found
};

// Adds the sound (1 to 65535 bytes) as a sound entry name at the end of the library at path (a
// DOS path), or replaces the first entry of that name in its place. The library is read whole,
// checked, rebuilt the way every writer lays it out (the other records kept byte for byte) and
// replaced through the ".$$$"-then-rename rewrite, all under the library's lock (LockedRewrite),
// so the old library stays whole until the new one is and two writers never lose an entry. status:
// 0; kBadName (name not 1 to 40 bytes) or kNameControlByte (a control byte in it); kDoesNotFit (an
// empty sound, or one that fits no entry); 256 + a DOS error reading or writing; kNotOpen (not a
// library); kDamaged (anything CheckLibrary finds); kDuplicateName when not replacing; kLibraryFull
// (500 entries already). On any failure the library is left as it was.
void AddSoundEntry(DosFileSystem& files, std::string_view path, std::string_view name,
                   std::span<const uint8_t> sound, SameNameEntry sameName, Status& status,
                   SoundEntryEdit* edit = nullptr);

// One screen for AddScreenEntries: the entry name and the image's stored form (screen_image.h).
struct ScreenEntryToAdd {
  std::string_view name;
  std::span<const uint8_t> payload;
};

// What AddScreenEntries found beside its status.
struct ScreenEntriesEdit {
  bool libraryRead = false;  // the library was read whole: a later DOS error came from the write
  bool created = false;      // there was no library at path: a new one holds the screens
  size_t replaced = 0;       // screens that replaced an entry of their name in its place
  LibraryFault fault;        // for kNotOpen and kDamaged: the first problem found
  // For a refusal of one screen (kBadName, kNameControlByte, kDataError, kDuplicateName,
  // kWrongKind): its name, upper-cased.
  std::string entryName;
};

// Puts the screens into the library at path (a DOS path) in one rewrite, each in the place of
// the first entry of its name, which must be a screen too, or else, in their order, at the
// end; a library that does not exist is created with them. As AddSoundEntry, the library is
// read, checked, rebuilt and replaced under its lock, and on any failure left as it was.
// status: 0; kBadName or kNameControlByte for a name; kDataError for a payload that is not a
// whole image (over 8000 bytes, or its blocks do not expand to its cells); kDuplicateName when
// two of the screens have one name; kWrongKind when the library's entry of a screen's name is
// a sound; kNotOpen, kDamaged, kLibraryFull and 256 + a DOS error as for AddSoundEntry.
void AddScreenEntries(DosFileSystem& files, std::string_view path,
                      std::span<const ScreenEntryToAdd> screens, Status& status,
                      ScreenEntriesEdit* edit = nullptr);

}  // namespace vocamire
