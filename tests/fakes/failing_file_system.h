#pragma once

// A file system that hands every call on to another one and numbers them, and fails the call
// of one number with a DOS error: a fault at each point of an operation in turn, one run at a
// time. A failed call does nothing, except that a failed FinishReplacement or Close still lets
// its handle go, as the file layer does (the replacement then abandoned). Header-only, like
// memory_file_system.h.

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/dos_file_system.h"

namespace vocamire::testing {

class FailingFileSystem final : public DosFileSystem {
 public:
  explicit FailingFileSystem(DosFileSystem& inner) : inner_(inner) {}

  int calls = 0;     // calls so far (the directory queries without a DOS error not counted)
  int failCall = 0;  // the number (1, 2 ...) of the call that fails; 0: none
  int failError = dos_error::kFailedAfterDeviceError;
  std::vector<size_t> writeSizes;  // the bytes asked of each Write that went through
  // Called with the call's name before each call, failed or not.
  std::function<void(std::string_view call)> beforeCall;

  int Create(std::string_view path, DosHandle& handle) override {
    return Fail("Create") ? failError : inner_.Create(path, handle);
  }
  int CreateNew(std::string_view path, DosHandle& handle) override {
    return Fail("CreateNew") ? failError : inner_.CreateNew(path, handle);
  }
  int Open(std::string_view path, DosOpenMode mode, DosHandle& handle) override {
    return Fail("Open") ? failError : inner_.Open(path, mode, handle);
  }
  int Read(DosHandle handle, std::span<uint8_t> buffer, size_t& bytesRead) override {
    return Fail("Read") ? failError : inner_.Read(handle, buffer, bytesRead);
  }
  int Write(DosHandle handle, std::span<const uint8_t> data, size_t& bytesWritten) override {
    if (Fail("Write")) return failError;
    writeSizes.push_back(data.size());
    return inner_.Write(handle, data, bytesWritten);
  }
  int Seek(DosHandle handle, int64_t offset, DosSeekFrom from, uint32_t& position) override {
    return Fail("Seek") ? failError : inner_.Seek(handle, offset, from, position);
  }
  int Commit(DosHandle handle) override {
    return Fail("Commit") ? failError : inner_.Commit(handle);
  }
  int Close(DosHandle handle) override {
    if (!Fail("Close")) return inner_.Close(handle);
    inner_.Close(handle);
    return failError;
  }
  int Delete(std::string_view path) override {
    return Fail("Delete") ? failError : inner_.Delete(path);
  }
  int Rename(std::string_view from, std::string_view to) override {
    return Fail("Rename") ? failError : inner_.Rename(from, to);
  }
  int Lock(DosHandle handle) override { return Fail("Lock") ? failError : inner_.Lock(handle); }
  int Unlock(DosHandle handle) override {
    return Fail("Unlock") ? failError : inner_.Unlock(handle);
  }
  int StartReplacement(std::string_view path, DosHandle& handle) override {
    return Fail("StartReplacement") ? failError : inner_.StartReplacement(path, handle);
  }
  int FinishReplacement(DosHandle handle) override {
    if (!Fail("FinishReplacement")) return inner_.FinishReplacement(handle);
    inner_.Close(handle);
    return failError;
  }
  int SameFile(std::string_view path, std::string_view other, bool& same) override {
    return Fail("SameFile") ? failError : inner_.SameFile(path, other, same);
  }
  int FindFirst(std::string_view spec, uint8_t attributes, DosFindState& state,
                DosFindData& found) override {
    return Fail("FindFirst") ? failError : inner_.FindFirst(spec, attributes, state, found);
  }
  int FindNext(DosFindState& state, DosFindData& found) override {
    return Fail("FindNext") ? failError : inner_.FindNext(state, found);
  }
  char CurrentDrive() override { return inner_.CurrentDrive(); }
  int CurrentDirectoryOf(char drive, std::string& directory) override {
    return Fail("CurrentDirectoryOf") ? failError : inner_.CurrentDirectoryOf(drive, directory);
  }
  int SetCurrentDirectory(std::string_view path) override {
    return Fail("SetCurrentDirectory") ? failError : inner_.SetCurrentDirectory(path);
  }
  bool DriveValid(char letter) override { return inner_.DriveValid(letter); }
  std::string ProgramPath() override { return inner_.ProgramPath(); }

 private:
  bool Fail(std::string_view call) {
    if (beforeCall) beforeCall(call);
    return ++calls == failCall;
  }

  DosFileSystem& inner_;
};

}  // namespace vocamire::testing
