#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace vocamire {

// DOS error numbers the programs produce or test for; a status is 256 + the number.
namespace dos_error {
constexpr int kNone = 0;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
constexpr int kInsufficientMemory = 8;
constexpr int kInvalidDrive = 15;
constexpr int kNotSameDevice = 17;  // a rename from one device to another
constexpr int kNoMoreFiles = 18;
constexpr int kSeekError = 25;
constexpr int kLockViolation = 33;  // another writer held the file's lock for the whole wait
constexpr int kDiskFull = 39;       // a write that ran out of room, where one is reported
// A file with more than one name (hard links): replacing it would split them.
constexpr int kNotSupported = 50;
constexpr int kFileExists = 80;  // a new file's name is taken
constexpr int kFailedAfterDeviceError = 83;
}  // namespace dos_error

// DOS file attributes as find first / find next report them.
namespace dos_attr {
constexpr uint8_t kReadOnly = 0x01;
constexpr uint8_t kHidden = 0x02;
constexpr uint8_t kSystem = 0x04;
constexpr uint8_t kDirectory = 0x10;
constexpr uint8_t kArchive = 0x20;
}  // namespace dos_attr

enum class DosOpenMode { kRead, kWrite, kReadWrite };
enum class DosSeekFrom { kStart, kCurrent, kEnd };

using DosHandle = int;

struct DosFindData {
  std::string name;  // "NAME.EXT" as DOS reports it: ASCII letters upper-cased
  uint8_t attributes = 0;
  uint32_t sizeBytes = 0;
};

// State of one directory search, handed from FindFirst to FindNext.
struct DosFindState {
  std::shared_ptr<void> impl;
};

// The DOS view of the files: paths are DOS paths (drive letter, colon, backslashes; an optional
// NUL ends them), handles are small integers, and every call returns a DOS error number
// (dos_error::kNone on success), leaving its out-arguments unchanged on failure.
// Single-threaded.
class DosFileSystem {
 public:
  virtual ~DosFileSystem() = default;

  // Creates an ordinary file, or empties an existing one; the handle is open for writing and
  // reading. Anything else of that name (a folder, a device, a pipe) is kAccessDenied.
  virtual int Create(std::string_view path, DosHandle& handle) = 0;
  // Creates an ordinary file only where nothing of that name is, in one step, as DOS's "create
  // new file" does: a name taken (by a file, a folder, anything) is kFileExists and stays as
  // it is, even when another program takes it at the same moment.
  virtual int CreateNew(std::string_view path, DosHandle& handle) = 0;
  // Opens an existing ordinary file. What has no end a read would come to (a device, a pipe,
  // a socket) is kAccessDenied, as a folder is, so that no open or read waits for ever; only a
  // character device may be opened for writing alone (nothing is read from it, like DOS's NUL).
  virtual int Open(std::string_view path, DosOpenMode mode, DosHandle& handle) = 0;
  // A short count is not an error: the end of the file (read) or a full disk (write).
  virtual int Read(DosHandle handle, std::span<uint8_t> buffer, size_t& bytesRead) = 0;
  virtual int Write(DosHandle handle, std::span<const uint8_t> data, size_t& bytesWritten) = 0;
  virtual int Seek(DosHandle handle, int64_t offset, DosSeekFrom from, uint32_t& position) = 0;
  // Writes the file's data through to the disk.
  virtual int Commit(DosHandle handle) = 0;
  virtual int Close(DosHandle handle) = 0;
  virtual int Delete(std::string_view path) = 0;
  // Renames a file; an existing file of the new name is replaced atomically.
  virtual int Rename(std::string_view from, std::string_view to) = 0;

  // An exclusive lock on the file open in handle, held by a writer from its first read to its
  // replacement so that two writers never work from the same contents. Waits a few seconds
  // for another holder (kLockViolation after that); two handles lock against each other even
  // in one program. Only Lock waits: reads and writes through other handles go on. When the
  // holder replaced the file while this call waited, the handle is moved to the file now at
  // its path, at position 0, and locked there. Unlock or Close lets the lock go.
  virtual int Lock(DosHandle handle) = 0;
  virtual int Unlock(DosHandle handle) = 0;

  // Replacing a whole file, so that a crash or a full disk at any moment leaves either the old
  // file or the whole new one. StartReplacement opens a new, empty file (for writing and
  // reading) that is to take the place of the file path names: created exclusively, under a
  // name no other file has, in the folder of that file (of a link's final target), so that
  // nothing in place is touched before it is finished. It has the replaced file's mode,
  // owner and group from the start, so its contents are never more open than the old ones.
  // Refused with kAccessDenied when the file exists and is not a regular file, is read-only,
  // or cannot keep its owner and group (another user's); with kNotSupported when it has more
  // than one hard link.
  virtual int StartReplacement(std::string_view path, DosHandle& handle) = 0;
  // Writes the replacement through to the disk, renames it over the file it replaces (a link
  // stays a link to the new file) and syncs the folder, then closes the handle. On failure the
  // replacement is removed and the handle closed, the old file left as it was. Close instead
  // of this abandons the replacement.
  virtual int FinishReplacement(DosHandle handle) = 0;

  // Whether two paths name one file: the same device and inode, through any path or link.
  // False, not an error, when either names nothing.
  virtual int SameFile(std::string_view path, std::string_view other, bool& same) = 0;

  // Directory search with DOS wildcards (* and ?, name and extension parts, any case).
  // attributes selects what is found beside ordinary files (kDirectory, kHidden, kSystem), as
  // DOS does. An empty search gives kNoMoreFiles (or kFileNotFound / kPathNotFound as DOS
  // would for a missing file or directory).
  virtual int FindFirst(std::string_view spec, uint8_t attributes, DosFindState& state,
                        DosFindData& found) = 0;
  virtual int FindNext(DosFindState& state, DosFindData& found) = 0;

  // The current drive as a letter ('C').
  virtual char CurrentDrive() = 0;
  // Each drive keeps a current directory of its own, as DOS does, so that a program that
  // leaves a drive and comes back finds it where it was. CurrentDirectoryOf gives that of
  // drive (either case) as "D:\DIR\SUB\" (always ending in a backslash), or kInvalidDrive.
  // SetCurrentDirectory makes path, an existing directory, the current directory of the drive
  // it names (the current drive when it names none), and of no other; the current drive stays.
  // kPathNotFound when path is no directory, kInvalidDrive for a drive that is not there.
  virtual int CurrentDirectoryOf(char drive, std::string& directory) = 0;
  virtual int SetCurrentDirectory(std::string_view path) = 0;
  // The current directory of the current drive; the drive's root when it cannot be told.
  std::string CurrentDirectory() {
    const char drive = CurrentDrive();
    std::string directory;
    if (CurrentDirectoryOf(drive, directory) != dos_error::kNone) {
      directory = std::string(1, drive) + ":\\";
    }
    return directory;
  }
  // Whether path names a folder (hidden and system ones included); false for anything else,
  // and for nothing.
  bool IsFolder(std::string_view path) {
    DosFindState search;
    DosFindData found;
    return FindFirst(path, dos_attr::kDirectory | dos_attr::kHidden | dos_attr::kSystem, search,
                     found) == dos_error::kNone &&
           (found.attributes & dos_attr::kDirectory) != 0;
  }
  virtual bool DriveValid(char letter) = 0;
  // The running program's own path as a DOS path ("C:\OPT\VOCAMIRE\HORALOG"); empty when the
  // host cannot tell.
  virtual std::string ProgramPath() = 0;
  // How a line printed outside the program's screen names a file, where the user goes to look
  // for it once the program has ended: the host's own path where the files are the host's,
  // else the DOS path as it is.
  virtual std::string HostName(std::string_view path) { return std::string(path); }
};

// Writes bytes as the whole new contents of path through a replacement (the old contents
// stay until the new ones are complete and on the disk). A full disk gives a bytesWritten
// short of bytes.size() with kNone, and leaves the file as it was; a failure gives its DOS
// error and leaves bytesWritten alone.
inline int WriteWholeFileSafely(DosFileSystem& files, std::string_view path,
                                std::span<const uint8_t> bytes, size_t& bytesWritten) {
  DosHandle handle = 0;
  if (int error = files.StartReplacement(path, handle); error != dos_error::kNone) return error;
  size_t written = 0;
  if (int error = files.Write(handle, bytes, written); error != dos_error::kNone) {
    files.Close(handle);
    return error;
  }
  if (written < bytes.size()) {
    files.Close(handle);  // abandoned: a cut file never takes the old one's place
  } else if (int error = files.FinishReplacement(handle); error != dos_error::kNone) {
    return error;
  }
  bytesWritten = written;
  return dos_error::kNone;
}

}  // namespace vocamire
