#include "pickers/library_listing.h"

#include <array>

#include "library/library_format.h"
#include "library/library_status.h"
#include "platform/dos_file_system.h"

namespace vocamire {

namespace {

// The file, read a few bytes at a time, closed at the end.
class LibraryReader {
 public:
  explicit LibraryReader(DosFileSystem& files) : files_(files) {}
  ~LibraryReader() {
    if (open_) files_.Close(handle_);
  }
  LibraryReader(const LibraryReader&) = delete;
  LibraryReader& operator=(const LibraryReader&) = delete;

  int Open(std::string_view path) {
    const int error = files_.Open(path, DosOpenMode::kRead, handle_);
    open_ = error == dos_error::kNone;
    return error;
  }
  int Seek(int64_t offset) {
    uint32_t position = 0;
    return files_.Seek(handle_, offset, DosSeekFrom::kStart, position);
  }
  // Reads up to into.size() bytes; count is what came (short at the file's end).
  int Read(std::span<uint8_t> into, size_t& count) {
    count = 0;
    return files_.Read(handle_, into, count);
  }
  int Close() {
    open_ = false;
    return files_.Close(handle_);
  }

 private:
  DosFileSystem& files_;
  DosHandle handle_ = 0;
  bool open_ = false;
};

Status Walk(LibraryReader& file, std::vector<std::string>& names, size_t capacity) {
  using namespace library_format;
  std::array<uint8_t, kHeaderBytes> header{};
  size_t count = 0;
  if (int error = file.Read(header, count); error != dos_error::kNone) {
    return StatusFromDosError(error);
  }
  const std::optional<uint32_t> indexOffset =
      ParseLibraryHeader(std::span<const uint8_t>(header.data(), count));
  if (!indexOffset) return library_status::kNotOpen;
  if (*indexOffset == 0) return kStatusOk;
  int64_t at = *indexOffset;
  while (names.size() < capacity) {
    // Mark and name length, the name, the record offset.
    std::array<uint8_t, 3 + 255 + 4> entry{};
    if (int error = file.Seek(at); error != dos_error::kNone) return StatusFromDosError(error);
    if (int error = file.Read(std::span(entry).first(3), count); error != dos_error::kNone) {
      return StatusFromDosError(error);
    }
    if (count == 0) return kStatusOk;  // the index ends here
    if (count < 3 || ReadLe16(entry, 0) != kIndexMark) return library_status::kIndexCorrupt;
    const size_t nameBytes = entry[2];
    const std::span<uint8_t> rest = std::span(entry).subspan(3, nameBytes + 4);
    if (int error = file.Read(rest, count); error != dos_error::kNone) {
      return StatusFromDosError(error);
    }
    if (count < rest.size()) return library_status::kIndexCorrupt;
    at += static_cast<int64_t>(3 + rest.size());
    const uint32_t recordOffset = ReadLe32(rest, nameBytes);
    // The record's kind, the byte after its length and mark.
    std::array<uint8_t, 1> kind{};
    if (int error = file.Seek(int64_t{recordOffset} + 6); error != dos_error::kNone) {
      return StatusFromDosError(error);
    }
    if (int error = file.Read(kind, count); error != dos_error::kNone) {
      return StatusFromDosError(error);
    }
    // A name no lookup could find (an empty one) is not offered.
    if (count == 1 && kind[0] == static_cast<uint8_t>(EntryKind::kSound) && nameBytes > 0) {
      names.push_back(
          UpperCaseName(std::string_view(reinterpret_cast<const char*>(rest.data()), nameBytes)));
    }
  }
  return kStatusOk;
}

}  // namespace

void ListSoundEntries(DosFileSystem& files, std::string_view path, std::vector<std::string>& names,
                      size_t capacity, Status& status) {
  LibraryReader file(files);
  if (int error = file.Open(path); error != dos_error::kNone) {
    status = StatusFromDosError(error);
    return;
  }
  std::vector<std::string> found;
  Status result = Walk(file, found, capacity);
  if (const int error = file.Close(); error != dos_error::kNone && result == kStatusOk) {
    result = StatusFromDosError(error);
  }
  status = result;
  if (result == kStatusOk) names = std::move(found);
}

}  // namespace vocamire
