#include "library/status_words.h"

#include "library/library_status.h"
#include "platform/dos_file_system.h"

namespace vocamire {
namespace {

constexpr Status Dos(int error) { return StatusFromDosError(error); }

}  // namespace

std::string_view StatusWords(Status status) {
  switch (status) {
    case Dos(dos_error::kFileNotFound):
      return "file not found";
    case Dos(dos_error::kPathNotFound):
      return "folder not found";
    case Dos(dos_error::kTooManyOpenFiles):
      return "too many open files";
    case Dos(dos_error::kAccessDenied):
      return "access denied";
    case Dos(dos_error::kInvalidHandle):
      return "invalid handle";
    case Dos(dos_error::kInsufficientMemory):
      return "not enough memory";
    case Dos(dos_error::kInvalidDrive):
      return "invalid drive";
    case Dos(dos_error::kNotSameDevice):
      return "not the same device";
    case Dos(dos_error::kNoMoreFiles):
      return "no matching file";
    case Dos(dos_error::kSeekError):
      return "seek error";
    case Dos(dos_error::kLockViolation):
      return "another program is writing it";
    case Dos(dos_error::kNotSupported):
      return "it has other hard links, which a rewrite would split";
    case Dos(dos_error::kDiskFull):
      return "disk is full";
    case Dos(dos_error::kFailedAfterDeviceError):
      return "device error";
    case library_status::kNotOpen:
      return "not a library";
    case library_status::kIndexCorrupt:
      return "library index corrupted";
    case library_status::kNotFound:
      return "no entry of that name";
    case library_status::kUnexpectedEnd:
      return "unexpected end of library";
    case library_status::kDataError:
      return "data error in library";
    case library_status::kWrongKind:
      return "entry of the wrong kind";
    case library_status::kDoesNotFit:
      return "does not fit a library entry";
    case library_status::kDamaged:
      return "library is damaged";
    case library_status::kDuplicateName:
      return "an entry of that name exists";
    case library_status::kLibraryFull:
      return "library is full";
    case library_status::kNameControlByte:
      return "control byte in entry name";
    case library_status::kBadName:
      return "bad entry name";
    case library_status::kHeaderShort:
      return "library header not written whole";
    default:
      return "error";
  }
}

std::string DescribeStatus(Status status) {
  return std::string(StatusWords(status)) + " (status " + std::to_string(status) + ")";
}

std::string MessageNumber(int value) { return (value < 0 ? "" : " ") + std::to_string(value); }

}  // namespace vocamire
