#include "sound/sound_image.h"

#include <algorithm>
#include <vector>

#include "platform/dos_file_system.h"

namespace vocamire {

namespace {
void LoadWithMode(DosFileSystem& files, std::string_view name, DosOpenMode mode, uint16_t& length,
                  std::span<uint8_t> area, Status& status) {
  DosHandle handle = 0;
  int error = files.Open(name, mode, handle);
  if (error != dos_error::kNone) {
    status = StatusFromDosError(error);
    return;
  }
  // Read aside first: a load that fails leaves the image as it was, not half of another one.
  size_t bytesRead = 0;
  std::vector<uint8_t> loaded(std::min<size_t>(area.size(), sample_clock::kMaxLength));
  // Until the window is full or a read gives nothing: a read that stops short has met the end
  // of the file, or a failure part way that the file layer reports at the next read, and a
  // sound cut short there is a failed load, not a sound.
  while (bytesRead < loaded.size()) {
    size_t count = 0;
    error = files.Read(handle, std::span(loaded).subspan(bytesRead), count);
    if (error != dos_error::kNone || count == 0) break;
    bytesRead += count;
  }
  files.Close(handle);  // a failing close is ignored
  if (error != dos_error::kNone) {
    status = StatusFromDosError(error);
    return;
  }
  std::copy_n(loaded.begin(), bytesRead, area.begin());
  length = static_cast<uint16_t>(bytesRead);
  status = kStatusOk;
}
}  // namespace

void LoadSoundFile(DosFileSystem& files, std::string_view name, uint16_t& length,
                   std::span<uint8_t> area, Status& status) {
  // Opened for writing too, as the engine always has: a read-only file is refused (261).
  LoadWithMode(files, name, DosOpenMode::kReadWrite, length, area, status);
}

void ReadSoundFile(DosFileSystem& files, std::string_view name, uint16_t& length,
                   std::span<uint8_t> area, Status& status) {
  LoadWithMode(files, name, DosOpenMode::kRead, length, area, status);
}

void SaveSoundFile(DosFileSystem& files, std::string_view name, uint16_t& length,
                   std::span<const uint8_t> area, Status& status) {
  size_t bytesWritten = 0;
  int error = WriteWholeFileSafely(files, name, area.first(std::min<size_t>(area.size(), length)),
                                   bytesWritten);
  if (error != dos_error::kNone) {
    status = StatusFromDosError(error);
    return;
  }
  length = static_cast<uint16_t>(bytesWritten);
  status = kStatusOk;
}

void ClearSoundArea(std::span<uint8_t> area, uint32_t offset, uint32_t count) {
  uint32_t words = count / 2;
  if (offset >= area.size()) return;
  size_t bytes = std::min<size_t>(static_cast<size_t>(words) * 2, area.size() - offset);
  std::fill_n(area.begin() + offset, bytes, uint8_t{0});
}

}  // namespace vocamire
