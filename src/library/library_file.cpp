#include "library/library_file.h"

namespace vocamire {

void ReadWholeFile(DosFileSystem& files, std::string_view path, std::vector<uint8_t>& bytes,
                   Status& status) {
  DosHandle handle = 0;
  int error = files.Open(path, DosOpenMode::kRead, handle);
  if (error != dos_error::kNone) {
    status = StatusFromDosError(error);
    return;
  }
  std::vector<uint8_t> contents;
  std::vector<uint8_t> chunk(1 << 16);
  for (;;) {
    size_t got = 0;
    error = files.Read(handle, chunk, got);
    if (error != dos_error::kNone || got == 0) break;
    contents.insert(contents.end(), chunk.begin(), chunk.begin() + static_cast<long>(got));
  }
  files.Close(handle);
  if (error != dos_error::kNone) {
    status = StatusFromDosError(error);
    return;
  }
  bytes = std::move(contents);
  status = kStatusOk;
}

std::string RewritePath(std::string_view path) {
  size_t nameAt = path.find_last_of("\\:");
  nameAt = nameAt == std::string_view::npos ? 0 : nameAt + 1;
  size_t dot = path.find('.', nameAt);
  return std::string(path.substr(0, dot)) + ".$$$";
}

void ReplaceWholeFile(DosFileSystem& files, std::string_view path, std::span<const uint8_t> bytes,
                      Status& status) {
  const std::string rewrite = RewritePath(path);
  DosHandle handle = 0;
  int error = files.Create(rewrite, handle);
  if (error != dos_error::kNone) {
    status = StatusFromDosError(error);
    return;
  }
  size_t written = 0;
  error = files.Write(handle, bytes, written);
  if (error == dos_error::kNone && written != bytes.size()) error = dos_error::kDiskFull;
  if (error == dos_error::kNone) error = files.Commit(handle);
  int closeError = files.Close(handle);
  if (error == dos_error::kNone) error = closeError;
  if (error == dos_error::kNone) error = files.Rename(rewrite, path);
  if (error != dos_error::kNone) {
    files.Delete(rewrite);
    status = StatusFromDosError(error);
    return;
  }
  status = kStatusOk;
}

}  // namespace vocamire
