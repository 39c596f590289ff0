#pragma once

#include "sound/status.h"

namespace vocamire {

// The library storage's own statuses (beside 0 and 256 + n).
namespace library_status {
constexpr Status kNotOpen = -1;  // no library open, not a library, or not allowed to create
constexpr Status kIndexCorrupt = -2;
constexpr Status kNotFound = -3;
constexpr Status kUnexpectedEnd = -4;  // the file ended before a read was complete
constexpr Status kDataError = -6;      // the record cannot be reached or has no record mark
constexpr Status kWrongKind = -7;
// A sound that cannot be stored: empty, or its stream fits neither the 16-bit stored size nor
// the work area even when stored as it is.
constexpr Status kDoesNotFit = -8;
// Refusals of a library edit, which rewrites only a whole library and never loses an entry.
constexpr Status kDamaged = -9;           // the library's structure or an entry is not whole
constexpr Status kDuplicateName = -10;    // an entry of that name exists and is not to be replaced
constexpr Status kLibraryFull = -11;      // it already holds the most entries a library may
constexpr Status kNameControlByte = -12;  // a new name holds a control byte (0x00 to 0x1F, 0x7F)
constexpr Status kBadName = 2;            // a sound name that is empty or over 40 bytes
constexpr Status kHeaderShort = 255;      // a new library's header was not written whole
}  // namespace library_status

}  // namespace vocamire
