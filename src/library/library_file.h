#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_file_system.h"
#include "sound/status.h"

namespace vocamire {

// Whole-file reads and writes of libraries for the library tool and the workbench. Paths are
// DOS paths.
//
// A library is only ever replaced whole: the new contents go to a temporary file created
// exclusively beside it, are written through to the disk and renamed over it, and the folder
// is synced, so that a kill, a crash or a full disk at any moment leaves either the old
// library or the new one. A writer holds the library's exclusive lock from its first read to
// the rename, so that two writers never work from the same contents. What is replaced is the
// file the path names: a link stays a link to the rewritten file, and the file keeps its mode,
// owner and group. Refused: a read-only library (261), one of another user (261), anything
// that is not a regular file (261), a file with other hard links (256 + 50: a rename would
// split them, and writing in place could leave a cut library), a library whose lock another
// writer holds for longer than the file layer waits (256 + 33).

// Reads the whole file, opened for reading only. Status 0 or 256 + the DOS error; bytes
// unchanged on failure.
void ReadWholeFile(DosFileSystem& files, std::string_view path, std::vector<uint8_t>& bytes,
                   Status& status);

// Puts bytes in the place of the file path names (or creates it), under its lock. A disk that
// fills up gives 256 + 39 (disk full) and leaves the old file; nothing of the attempt remains
// after any failure.
void ReplaceWholeFile(DosFileSystem& files, std::string_view path, std::span<const uint8_t> bytes,
                      Status& status);

// One read-modify-write of a whole library under its lock: Open locks and reads it, Replace
// puts the new contents in its place and ends the rewrite. A second writer's Open waits for
// the first one's Replace (or end) and then reads what it left, so no change is lost. The
// lock goes with Replace or with the object. Single-threaded, like the file layer.
//
//   LockedRewrite rewrite(files);
//   rewrite.Open(path, bytes, status);   // status 0: bytes hold the library, locked
//   ... build the new library from bytes; returning early leaves it as it was ...
//   rewrite.Replace(newBytes, status);
class LockedRewrite {
 public:
  explicit LockedRewrite(DosFileSystem& files);
  ~LockedRewrite();  // lets the lock go; without a Replace the file stays as it was
  LockedRewrite(const LockedRewrite&) = delete;
  LockedRewrite& operator=(const LockedRewrite&) = delete;

  // Opens path for update, takes its lock and reads it whole. Status 0, or 256 + the DOS error
  // (258 for a missing file) with bytes unchanged and no lock held.
  void Open(std::string_view path, std::vector<uint8_t>& bytes, Status& status);
  // Replaces the opened file with bytes, as ReplaceWholeFile does, and lets the lock go.
  // 262 when no Open succeeded.
  void Replace(std::span<const uint8_t> bytes, Status& status);

 private:
  void Release();

  DosFileSystem& files_;
  std::string path_;
  DosHandle handle_ = 0;  // the locked library; 0 while none is
};

}  // namespace vocamire
