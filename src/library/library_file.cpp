#include "library/library_file.h"

namespace vocamire {
namespace {

// Opens the file at path for update and takes its lock. A missing file is no error and
// leaves handle 0: there is nothing to lock, and the replacement makes a new one.
int OpenLocked(DosFileSystem& files, std::string_view path, DosHandle& handle) {
  DosHandle opened = 0;
  int error = files.Open(path, DosOpenMode::kReadWrite, opened);
  if (error == dos_error::kFileNotFound) return dos_error::kNone;
  if (error != dos_error::kNone) return error;
  error = files.Lock(opened);
  if (error != dos_error::kNone) {
    files.Close(opened);
    return error;
  }
  handle = opened;
  return dos_error::kNone;
}

Status WriteReplacement(DosFileSystem& files, std::string_view path,
                        std::span<const uint8_t> bytes) {
  size_t written = 0;
  int error = WriteWholeFileSafely(files, path, bytes, written);
  if (error == dos_error::kNone && written != bytes.size()) error = dos_error::kDiskFull;
  return StatusFromDosError(error);
}

Status ReadAll(DosFileSystem& files, DosHandle handle, std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> contents;
  std::vector<uint8_t> chunk(1 << 16);
  for (;;) {
    size_t got = 0;
    int error = files.Read(handle, chunk, got);
    if (error != dos_error::kNone) return StatusFromDosError(error);
    if (got == 0) break;
    contents.insert(contents.end(), chunk.begin(), chunk.begin() + static_cast<long>(got));
  }
  bytes = std::move(contents);
  return kStatusOk;
}

}  // namespace

void ReadWholeFile(DosFileSystem& files, std::string_view path, std::vector<uint8_t>& bytes,
                   Status& status) {
  DosHandle handle = 0;
  int error = files.Open(path, DosOpenMode::kRead, handle);
  if (error != dos_error::kNone) {
    status = StatusFromDosError(error);
    return;
  }
  status = ReadAll(files, handle, bytes);
  files.Close(handle);
}

void ReplaceWholeFile(DosFileSystem& files, std::string_view path, std::span<const uint8_t> bytes,
                      Status& status) {
  DosHandle locked = 0;
  if (int error = OpenLocked(files, path, locked); error != dos_error::kNone) {
    status = StatusFromDosError(error);
    return;
  }
  status = WriteReplacement(files, path, bytes);
  if (locked != 0) files.Close(locked);  // the lock goes with it, after the rename
}

LockedRewrite::LockedRewrite(DosFileSystem& files) : files_(files) {}

LockedRewrite::~LockedRewrite() { Release(); }

void LockedRewrite::Release() {
  if (handle_ != 0) files_.Close(handle_);
  handle_ = 0;
}

void LockedRewrite::Open(std::string_view path, std::vector<uint8_t>& bytes, Status& status) {
  Release();
  DosHandle locked = 0;
  int error = OpenLocked(files_, path, locked);
  if (error == dos_error::kNone && locked == 0) error = dos_error::kFileNotFound;
  if (error != dos_error::kNone) {
    status = StatusFromDosError(error);
    return;
  }
  status = ReadAll(files_, locked, bytes);
  if (status != kStatusOk) {
    files_.Close(locked);
    return;
  }
  handle_ = locked;
  path_ = std::string(path);
}

void LockedRewrite::Replace(std::span<const uint8_t> bytes, Status& status) {
  if (handle_ == 0) {
    status = StatusFromDosError(dos_error::kInvalidHandle);
    return;
  }
  status = WriteReplacement(files_, path_, bytes);
  Release();
}

}  // namespace vocamire
