#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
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

}  // namespace vocamire
