#pragma once

// DOS files held in memory, with faults to inject: for tests of the library layer's failure
// paths and for the fuzzers (header-only so that the fuzz targets, which link no test code,
// can use it). Paths are compared without regard to case; there are no links or wildcards, and
// no directories but the folders the files' paths name, for a current directory. A lock held by
// another handle refuses at once (kLockViolation) instead of waiting; a replacement is kept apart
// from the files until it is finished.

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_file_system.h"

namespace vocamire::testing {

class MemoryFileSystem final : public DosFileSystem {
 public:
  using Bytes = std::vector<uint8_t>;

  void Put(std::string_view path, Bytes contents) { files_[Key(path)] = std::move(contents); }
  void Put(std::string_view path, std::span<const uint8_t> contents) {
    files_[Key(path)] = Bytes(contents.begin(), contents.end());
  }
  const Bytes* Get(std::string_view path) const {
    auto it = files_.find(Key(path));
    return it == files_.end() ? nullptr : &it->second;
  }
  size_t openHandles() const { return handles_.size(); }
  // A file this program may not write: opens for writing and replacements are refused.
  void SetReadOnly(std::string_view path) { readOnly_.insert(Key(path)); }
  // The mode a handle was opened with; nothing for a handle that is not open.
  std::optional<DosOpenMode> ModeOf(DosHandle handle) const {
    auto it = handles_.find(handle);
    if (it == handles_.end()) return std::nullopt;
    return it->second.mode;
  }

  // Faults: an error number each further call of that kind returns (0: none), and the bytes a
  // disk still takes before writes come up short.
  int readError = 0;
  int writeError = 0;
  int closeError = 0;
  int openError = 0;
  int findError = 0;
  int replaceError = 0;  // FinishReplacement fails with it, leaving the old file
  size_t diskRoomBytes = SIZE_MAX;
  int reads = 0;  // Read calls so far

  int Create(std::string_view path, DosHandle& handle) override {
    if (readOnly_.count(Key(path))) return dos_error::kAccessDenied;
    files_[Key(path)].clear();
    return NewHandle(Key(path), DosOpenMode::kReadWrite, handle);
  }
  int CreateNew(std::string_view path, DosHandle& handle) override {
    if (files_.count(Key(path)) != 0) return dos_error::kFileExists;
    return Create(path, handle);
  }
  int Open(std::string_view path, DosOpenMode mode, DosHandle& handle) override {
    if (openError != 0) return openError;
    if (files_.count(Key(path)) == 0) return dos_error::kFileNotFound;
    if (mode != DosOpenMode::kRead && readOnly_.count(Key(path))) {
      return dos_error::kAccessDenied;
    }
    return NewHandle(Key(path), mode, handle);
  }
  int Read(DosHandle handle, std::span<uint8_t> buffer, size_t& bytesRead) override {
    ++reads;
    auto it = handles_.find(handle);
    if (it == handles_.end()) return dos_error::kInvalidHandle;
    if (readError != 0) return readError;
    const Bytes& file = files_[it->second.key];
    size_t from = std::min<size_t>(it->second.position, file.size());
    size_t count = std::min(buffer.size(), file.size() - from);
    if (count > 0) std::memcpy(buffer.data(), file.data() + from, count);
    it->second.position += count;
    bytesRead = count;
    return dos_error::kNone;
  }
  int Write(DosHandle handle, std::span<const uint8_t> data, size_t& bytesWritten) override {
    auto it = handles_.find(handle);
    if (it == handles_.end()) return dos_error::kInvalidHandle;
    if (it->second.mode == DosOpenMode::kRead) return dos_error::kAccessDenied;
    if (writeError != 0) return writeError;
    Bytes& file = files_[it->second.key];
    size_t count = std::min(data.size(), diskRoomBytes);
    diskRoomBytes -= count;
    size_t end = it->second.position + count;
    if (file.size() < end) file.resize(end);
    std::copy_n(data.begin(), count, file.begin() + static_cast<long>(it->second.position));
    it->second.position = end;
    bytesWritten = count;
    return dos_error::kNone;
  }
  int Seek(DosHandle handle, int64_t offset, DosSeekFrom from, uint32_t& position) override {
    auto it = handles_.find(handle);
    if (it == handles_.end()) return dos_error::kInvalidHandle;
    int64_t base = from == DosSeekFrom::kStart ? 0
                   : from == DosSeekFrom::kCurrent
                       ? static_cast<int64_t>(it->second.position)
                       : static_cast<int64_t>(files_[it->second.key].size());
    int64_t target = base + offset;
    if (target < 0 || target > UINT32_MAX) return 25;  // seek error
    it->second.position = static_cast<size_t>(target);
    position = static_cast<uint32_t>(target);
    return dos_error::kNone;
  }
  int Commit(DosHandle handle) override {
    return handles_.count(handle) ? dos_error::kNone : dos_error::kInvalidHandle;
  }
  int Close(DosHandle handle) override {
    auto it = handles_.find(handle);
    if (it == handles_.end()) return dos_error::kInvalidHandle;
    if (!it->second.replaces.empty()) files_.erase(it->second.key);  // abandoned
    Unlock(handle);
    handles_.erase(it);
    return closeError;
  }
  int Delete(std::string_view path) override {
    return files_.erase(Key(path)) ? dos_error::kNone : dos_error::kFileNotFound;
  }
  int Rename(std::string_view from, std::string_view to) override {
    auto it = files_.find(Key(from));
    if (it == files_.end()) return dos_error::kFileNotFound;
    Bytes contents = std::move(it->second);
    files_.erase(it);
    files_[Key(to)] = std::move(contents);
    return dos_error::kNone;
  }
  int Lock(DosHandle handle) override {
    auto it = handles_.find(handle);
    if (it == handles_.end()) return dos_error::kInvalidHandle;
    auto [lock, added] = locks_.emplace(it->second.key, handle);
    return added || lock->second == handle ? dos_error::kNone : dos_error::kLockViolation;
  }
  int Unlock(DosHandle handle) override {
    auto it = handles_.find(handle);
    if (it == handles_.end()) return dos_error::kInvalidHandle;
    auto lock = locks_.find(it->second.key);
    if (lock != locks_.end() && lock->second == handle) locks_.erase(lock);
    return dos_error::kNone;
  }
  int StartReplacement(std::string_view path, DosHandle& handle) override {
    if (readOnly_.count(Key(path))) return dos_error::kAccessDenied;
    // Held under a key no DOS path has, until it is finished.
    const std::string temporary = "\x01" + std::to_string(nextHandle_);
    files_[temporary].clear();
    if (int error = NewHandle(temporary, DosOpenMode::kReadWrite, handle); error != 0) {
      files_.erase(temporary);
      return error;
    }
    handles_[handle].replaces = Key(path);
    return dos_error::kNone;
  }
  int FinishReplacement(DosHandle handle) override {
    auto it = handles_.find(handle);
    if (it == handles_.end() || it->second.replaces.empty()) return dos_error::kInvalidHandle;
    const OpenFile file = it->second;
    handles_.erase(it);
    if (replaceError == 0) files_[file.replaces] = std::move(files_[file.key]);
    files_.erase(file.key);
    return replaceError;
  }
  int SameFile(std::string_view path, std::string_view other, bool& same) override {
    same = Key(path) == Key(other) && files_.count(Key(path)) != 0;
    return dos_error::kNone;
  }
  int FindFirst(std::string_view spec, uint8_t, DosFindState&, DosFindData& found) override {
    if (findError != 0) return findError;
    auto it = files_.find(Key(spec));
    if (it == files_.end()) return dos_error::kFileNotFound;
    std::string key = it->first;
    found.name = key.substr(key.find_last_of("\\:") + 1);
    found.attributes = dos_attr::kArchive;
    found.sizeBytes = static_cast<uint32_t>(it->second.size());
    return dos_error::kNone;
  }
  int FindNext(DosFindState&, DosFindData&) override { return dos_error::kNoMoreFiles; }
  char CurrentDrive() override { return 'C'; }
  int CurrentDirectoryOf(char drive, std::string& directory) override {
    if (!DriveValid(drive)) return dos_error::kInvalidDrive;
    directory = currentDirectory_;
    return dos_error::kNone;
  }
  // Directories are the folders the files' paths name: a directory exists when a file lies in
  // it or below it.
  int SetCurrentDirectory(std::string_view path) override {
    std::string key = Key(path);
    if (key.size() >= 2 && key[1] == ':') {
      if (!DriveValid(key[0])) return dos_error::kInvalidDrive;
      key.erase(0, 2);
    }
    if (key.empty() || key.front() != '\\') key = currentDirectory_.substr(2) + key;
    std::string directory = "C:";
    for (size_t start = 0; start < key.size();) {
      size_t end = key.find('\\', start);
      if (end == std::string::npos) end = key.size();
      const std::string part = key.substr(start, end - start);
      if (part == "..") {
        if (directory.size() > 2) directory.erase(directory.rfind('\\'));
      } else if (!part.empty() && part != ".") {
        directory += '\\' + part;
      }
      start = end + 1;
    }
    directory += '\\';
    const bool exists =
        directory == "C:\\" || std::any_of(files_.begin(), files_.end(), [&](const auto& file) {
          return file.first.compare(0, directory.size(), directory) == 0;
        });
    if (!exists) return dos_error::kPathNotFound;
    currentDirectory_ = directory;
    return dos_error::kNone;
  }
  bool DriveValid(char letter) override { return letter == 'C' || letter == 'c'; }
  std::string ProgramPath() override { return {}; }

 private:
  struct OpenFile {
    std::string key;
    DosOpenMode mode = DosOpenMode::kRead;
    size_t position = 0;
    std::string replaces;  // for a replacement: the key of the file it is to replace
  };

  static std::string Key(std::string_view path) {
    std::string key(path.substr(0, path.find('\0')));
    for (char& c : key) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return key;
  }
  int NewHandle(const std::string& key, DosOpenMode mode, DosHandle& handle) {
    if (handles_.size() >= 15) return dos_error::kTooManyOpenFiles;
    handle = nextHandle_++;
    handles_[handle] = {key, mode, 0, {}};
    return dos_error::kNone;
  }

  std::map<std::string, Bytes> files_;
  std::map<DosHandle, OpenFile> handles_;
  std::map<std::string, DosHandle> locks_;  // key of a locked file, the handle holding it
  std::set<std::string> readOnly_;
  std::string currentDirectory_ = "C:\\";
  DosHandle nextHandle_ = 5;
};

}  // namespace vocamire::testing
