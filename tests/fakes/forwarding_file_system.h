#pragma once

// A file system that hands every call on to one it owns: a test derives from it and changes
// the few calls its case needs (a DOS that cannot tell its drives, a folder that may not be
// read), the rest behaving as the real one. Header-only, like memory_file_system.h.

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/dos_file_system.h"

namespace vocamire::testing {

class ForwardingFileSystem : public DosFileSystem {
 public:
  explicit ForwardingFileSystem(std::unique_ptr<DosFileSystem> inner) : inner_(std::move(inner)) {}

  int Create(std::string_view path, DosHandle& handle) override {
    return inner_->Create(path, handle);
  }
  int CreateNew(std::string_view path, DosHandle& handle) override {
    return inner_->CreateNew(path, handle);
  }
  int Open(std::string_view path, DosOpenMode mode, DosHandle& handle) override {
    return inner_->Open(path, mode, handle);
  }
  int Read(DosHandle handle, std::span<uint8_t> buffer, size_t& bytesRead) override {
    return inner_->Read(handle, buffer, bytesRead);
  }
  int Write(DosHandle handle, std::span<const uint8_t> data, size_t& bytesWritten) override {
    return inner_->Write(handle, data, bytesWritten);
  }
  int Seek(DosHandle handle, int64_t offset, DosSeekFrom from, uint32_t& position) override {
    return inner_->Seek(handle, offset, from, position);
  }
  int Commit(DosHandle handle) override { return inner_->Commit(handle); }
  int Close(DosHandle handle) override { return inner_->Close(handle); }
  int Delete(std::string_view path) override { return inner_->Delete(path); }
  int Rename(std::string_view from, std::string_view to) override {
    return inner_->Rename(from, to);
  }
  int Lock(DosHandle handle) override { return inner_->Lock(handle); }
  int Unlock(DosHandle handle) override { return inner_->Unlock(handle); }
  int StartReplacement(std::string_view path, DosHandle& handle) override {
    return inner_->StartReplacement(path, handle);
  }
  int FinishReplacement(DosHandle handle) override { return inner_->FinishReplacement(handle); }
  int SameFile(std::string_view path, std::string_view other, bool& same) override {
    return inner_->SameFile(path, other, same);
  }
  int FindFirst(std::string_view spec, uint8_t attributes, DosFindState& state,
                DosFindData& found) override {
    return inner_->FindFirst(spec, attributes, state, found);
  }
  int FindNext(DosFindState& state, DosFindData& found) override {
    return inner_->FindNext(state, found);
  }
  char CurrentDrive() override { return inner_->CurrentDrive(); }
  int CurrentDirectoryOf(char drive, std::string& directory) override {
    return inner_->CurrentDirectoryOf(drive, directory);
  }
  int SetCurrentDirectory(std::string_view path) override {
    return inner_->SetCurrentDirectory(path);
  }
  bool DriveValid(char letter) override { return inner_->DriveValid(letter); }
  std::string ProgramPath() override { return inner_->ProgramPath(); }

 private:
  std::unique_ptr<DosFileSystem> inner_;
};

}  // namespace vocamire::testing
