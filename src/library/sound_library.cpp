#include "library/sound_library.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "library/codec.h"
#include "sound/sample_clock.h"

namespace vocamire {
namespace {

constexpr uint8_t kAllAttributes = 0x3F;
constexpr size_t kRefillBytes = 4000;

}  // namespace

SoundLibrary::SoundLibrary(DosFileSystem& files) : files_(files) {}

SoundLibrary::~SoundLibrary() {
  if (file_ != kNoFile) files_.Close(file_);
}

void SoundLibrary::AllowCreate() { allowCreate_ = true; }

void SoundLibrary::Forget() {
  file_ = kNoFile;
  indexOffset_ = 0;
}

Status SoundLibrary::ReadHeader() {
  std::array<uint8_t, library_format::kHeaderBytes> header{};
  const Status status = ReadWhole(header, library_status::kNotOpen);
  if (status != kStatusOk) return status;
  const std::optional<uint32_t> indexOffset = ParseLibraryHeader(header);
  if (!indexOffset) return library_status::kNotOpen;
  indexOffset_ = *indexOffset;
  return kStatusOk;
}

Status SoundLibrary::ReadWhole(std::span<uint8_t> into, Status shortStatus) {
  size_t got = 0;
  int error = files_.Read(file_, into, got);
  if (error != dos_error::kNone) return StatusFromDosError(error);
  return got == into.size() ? kStatusOk : shortStatus;
}

void SoundLibrary::OpenLibrary(std::string_view path, Status& status) {
  Open(path, DosOpenMode::kReadWrite, status);
}

void SoundLibrary::OpenLibraryReadOnly(std::string_view path, Status& status) {
  Open(path, DosOpenMode::kRead, status);
}

void SoundLibrary::Open(std::string_view path, DosOpenMode mode, Status& status) {
  using namespace library_format;
  if (file_ != kNoFile) {
    Status closeStatus = kStatusOk;
    CloseLibrary(closeStatus);
    if (closeStatus != kStatusOk) {
      status = closeStatus;
      return;
    }
  }
  path_ = std::string(path.substr(0, path.find('\0')));
  openMode_ = mode;

  DosFindState search;
  DosFindData found;
  // Hidden and system files too: on the host a hidden file is one whose name starts with a
  // dot, and a library of such a name is a library all the same.
  int error = files_.FindFirst(path_, dos_attr::kHidden | dos_attr::kSystem, search, found);
  if (error == dos_error::kFileNotFound || error == dos_error::kNoMoreFiles) {
    if (!allowCreate_ || mode == DosOpenMode::kRead) {
      status = library_status::kNotOpen;
      return;
    }
    // Made only where nothing is: a file the search did not see, or one another program has
    // just made, is opened as it is below, never emptied.
    DosHandle handle = kNoFile;
    error = files_.CreateNew(path_, handle);
    if (error == dos_error::kFileExists) return OpenExisting(mode, status);
    if (error != dos_error::kNone) {
      status = StatusFromDosError(error);
      return;
    }
    auto header = MakeLibraryHeader(0);
    size_t written = 0;
    error = files_.Write(handle, header, written);
    if (error != dos_error::kNone || written != header.size()) {
      // The file made here goes again: left with part of a header, it would be refused as no
      // library by every later save to that name.
      files_.Close(handle);
      files_.Delete(path_);
      status = error != dos_error::kNone ? StatusFromDosError(error) : library_status::kHeaderShort;
      return;
    }
    file_ = handle;
    indexOffset_ = 0;
    status = kStatusOk;
    return;
  }
  if (error != dos_error::kNone) {
    status = StatusFromDosError(error);
    return;
  }
  OpenExisting(mode, status);
}

void SoundLibrary::OpenExisting(DosOpenMode mode, Status& status) {
  const int error = files_.Open(path_, mode, file_);
  if (error != dos_error::kNone) {
    Forget();
    status = StatusFromDosError(error);
    return;
  }
  status = ReadHeader();
  if (status != kStatusOk) {
    files_.Close(file_);
    Forget();
  }
}

void SoundLibrary::CloseLibrary(Status& status) {
  if (file_ == kNoFile) {
    status = kStatusOk;
    return;
  }
  int error = files_.Close(file_);
  Forget();
  status = StatusFromDosError(error);
}

void SoundLibrary::ReopenLibrary(Status& status) {
  files_.Close(file_);
  Forget();
  DosHandle handle = kNoFile;
  int error = files_.Open(path_, openMode_, handle);
  if (error != dos_error::kNone) {
    status = StatusFromDosError(error);
    return;
  }
  file_ = handle;
  uint32_t position = 0;
  std::array<uint8_t, 4> offset{};
  error = files_.Seek(file_, library_format::kIndexOffsetAt, DosSeekFrom::kStart, position);
  Status readStatus = error != dos_error::kNone ? StatusFromDosError(error)
                                                : ReadWhole(offset, library_status::kUnexpectedEnd);
  if (readStatus != kStatusOk) {
    files_.Close(file_);
    Forget();
    status = readStatus;
    return;
  }
  indexOffset_ = ReadLe32(offset, 0);
  status = kStatusOk;
}

Status SoundLibrary::Refill(size_t need) {
  if (buffered_ - readAt_ >= need) return kStatusOk;
  std::memmove(buffer_.data(), buffer_.data() + readAt_, buffered_ - readAt_);
  buffered_ -= readAt_;
  readAt_ = 0;
  while (buffered_ < need) {
    size_t room = std::min(kRefillBytes, buffer_.size() - buffered_);
    size_t got = 0;
    int error = files_.Read(file_, std::span(buffer_).subspan(buffered_, room), got);
    if (error != dos_error::kNone) return StatusFromDosError(error);
    if (got == 0) break;  // the end of the file
    buffered_ += got;
  }
  return kStatusOk;
}

Status SoundLibrary::WalkIndex(const std::string& upperName, uint32_t& recordOffset) {
  using namespace library_format;
  uint32_t position = 0;
  int error = files_.Seek(file_, indexOffset_, DosSeekFrom::kStart, position);
  if (error != dos_error::kNone) return StatusFromDosError(error);
  readAt_ = buffered_ = 0;
  size_t got = 0;
  error = files_.Read(file_, buffer_, got);
  if (error != dos_error::kNone) return StatusFromDosError(error);
  buffered_ = got;

  for (;;) {
    if (Status status = Refill(3); status != kStatusOk) return status;
    size_t left = buffered_ - readAt_;
    if (left < 3) return left == 0 ? library_status::kNotFound : library_status::kIndexCorrupt;
    if (ReadLe16(buffer_, readAt_) != kIndexMark) return library_status::kIndexCorrupt;
    const size_t nameBytes = buffer_[readAt_ + 2];
    readAt_ += 3;
    if (Status status = Refill(nameBytes); status != kStatusOk) return status;
    if (buffered_ - readAt_ < nameBytes) return library_status::kIndexCorrupt;
    const bool match = nameBytes == upperName.size() &&
                       std::memcmp(buffer_.data() + readAt_, upperName.data(), nameBytes) == 0;
    readAt_ += nameBytes;
    if (Status status = Refill(4); status != kStatusOk) return status;
    left = buffered_ - readAt_;
    if (left == 0) return library_status::kNotFound;
    if (left < 4) return library_status::kIndexCorrupt;
    if (match) {
      recordOffset = ReadLe32(buffer_, readAt_);
      return kStatusOk;
    }
    readAt_ += 4;
  }
}

void SoundLibrary::FindEntry(std::string_view name, Status& status) {
  using namespace library_format;
  if (file_ == kNoFile) {
    status = library_status::kNotOpen;
    return;
  }
  if (AskLibraryChanged()) {
    Status reopenStatus = kStatusOk;
    ReopenLibrary(reopenStatus);
    if (reopenStatus != kStatusOk) {
      status = reopenStatus;
      return;
    }
  }
  if (indexOffset_ == 0) {
    status = library_status::kNotFound;
    return;
  }
  uint32_t recordOffset = 0;
  Status walkStatus = WalkIndex(UpperCaseName(name), recordOffset);
  if (walkStatus != kStatusOk) {
    status = walkStatus;
    return;
  }
  // The last entry moves with every match, even when its record proves damaged.
  lastEntry_ = LibraryEntry{};
  lastEntry_.name = UpperCaseName(name);
  lastEntry_.recordOffset = recordOffset;
  uint32_t position = 0;
  int error = files_.Seek(file_, recordOffset, DosSeekFrom::kStart, position);
  if (error != dos_error::kNone) {
    status = StatusFromDosError(error);
    return;
  }
  std::array<uint8_t, kRecordHeadBytes> head{};
  Status readStatus = ReadWhole(head, library_status::kDataError);
  if (readStatus != kStatusOk) {
    status = readStatus;
    return;
  }
  RecordHead record = ParseRecordHead(head);
  if (record.mark != kRecordMark) {
    status = library_status::kDataError;
    return;
  }
  lastEntry_.recordLength = record.length;
  lastEntry_.kind = record.kind;
  status = kStatusOk;
}

void SoundLibrary::ReadFromLibrary(std::span<uint8_t> into, Status& status) {
  if (file_ == kNoFile) {
    status = library_status::kNotOpen;
    return;
  }
  status = ReadWhole(into, library_status::kUnexpectedEnd);
}

void SoundLibrary::SoundEntryInfo(std::string_view name, uint16_t& expandedSize,
                                  uint16_t& storedSize, Status& status) {
  if (file_ == kNoFile) {
    status = library_status::kNotOpen;
    return;
  }
  if (!ValidNameLength(name)) {
    status = library_status::kBadName;
    return;
  }
  Status findStatus = kStatusOk;
  FindEntry(name, findStatus);
  if (findStatus != kStatusOk) {
    status = findStatus;
    return;
  }
  if (lastEntry_.kind != static_cast<uint8_t>(EntryKind::kSound)) {
    status = library_status::kWrongKind;
    return;
  }
  std::array<uint8_t, kSoundHeadBytes> headBytes{};
  Status readStatus = ReadWhole(headBytes, library_status::kUnexpectedEnd);
  if (readStatus != kStatusOk) {
    status = readStatus;
    return;
  }
  SoundHead head = ParseSoundHead(headBytes);
  lastEntry_.method = head.method;
  lastEntry_.storedSize = head.storedSize;
  lastEntry_.expandedSize = head.expandedSize;
  expandedSize = head.expandedSize;
  storedSize = head.storedSize;
  status = kStatusOk;
}

void SoundLibrary::LoadSound(std::string_view name, std::span<uint8_t> workArea,
                             std::span<uint8_t> soundArea, uint16_t& length, Status& status) {
  uint16_t expandedSize = 0;
  uint16_t storedSize = 0;
  Status infoStatus = kStatusOk;
  SoundEntryInfo(name, expandedSize, storedSize, infoStatus);
  if (infoStatus != kStatusOk) {
    status = infoStatus;
    return;
  }
  if (storedSize > workArea.size()) {
    status = library_status::kDataError;
    return;
  }
  std::span<uint8_t> stream = workArea.first(storedSize);
  Status readStatus = ReadWhole(stream, library_status::kUnexpectedEnd);
  if (readStatus != kStatusOk) {
    status = readStatus;
    return;
  }
  std::span<uint8_t> destination =
      soundArea.first(std::min<size_t>(soundArea.size(), sample_clock::kMaxLength));
  ExpandResult result =
      ExpandSound({lastEntry_.method, storedSize, expandedSize}, stream, destination);
  if (result.end != ExpandEnd::kComplete) {
    status = library_status::kDataError;
    return;
  }
  length = static_cast<uint16_t>(result.produced);
  status = kStatusOk;
}

void SoundLibrary::CurrentEntryPosition(DosHandle& file, uint32_t& recordOffset) const {
  file = file_;
  recordOffset = lastEntry_.recordOffset;
}

void SoundLibrary::LockLibrary(Status& status) {
  using namespace library_format;
  if (file_ == kNoFile) {
    status = library_status::kNotOpen;
    return;
  }
  int error = files_.Lock(file_);
  if (error != dos_error::kNone) {
    status = StatusFromDosError(error);
    return;
  }
  uint32_t position = 0;
  error = files_.Seek(file_, 0, DosSeekFrom::kStart, position);
  status = error != dos_error::kNone ? StatusFromDosError(error) : ReadHeader();
  if (status != kStatusOk) files_.Unlock(file_);
}

void SoundLibrary::UnlockLibrary() {
  if (file_ != kNoFile) files_.Unlock(file_);
}

void FileExists(DosFileSystem& files, std::string_view path, Status& status) {
  DosFindState search;
  DosFindData found;
  status = StatusFromDosError(
      files.FindFirst(path.substr(0, path.find('\0')), kAllAttributes, search, found));
}

}  // namespace vocamire
