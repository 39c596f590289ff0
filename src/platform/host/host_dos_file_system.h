#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_file_system.h"

namespace vocamire {

class HostPathResolver;

// Host folder of each drive letter; empty for a drive that does not exist.
struct DriveMap {
  std::array<std::string, 26> roots;
};

// Drive C: is the host's "/"; VOCAMIRE_DRIVE_<L>=DIR maps a further drive L to a folder.
DriveMap DriveMapFromEnvironment();
// Drive C: alone, as the host's "/": what a machine sees that reads no environment.
DriveMap RootDriveOnly();

// DOS paths over the host file system. Names are code page 437 inside and UTF-8 on the host
// (private/host_name.h): a new file gets its name as given, its bytes 0x80 to 0xFF as their
// characters in UTF-8, and a search reports each host name in code page 437, where characters
// the code page lacks and bytes that are not UTF-8 keep their bytes, and a backslash is "_". Each
// path component is matched exactly first, then on the folder's names so converted, without regard
// to ASCII case; when two host names convert to one DOS name, that name opens the first exact byte
// match, then the first in byte order. This class keeps the handles; the paths are resolved in
// private/host_path_resolver, searches run in private/host_directory_search.
class HostDosFileSystem final : public DosFileSystem {
 public:
  explicit HostDosFileSystem(DriveMap drives = DriveMapFromEnvironment());
  ~HostDosFileSystem() override;

  int Create(std::string_view path, DosHandle& handle) override;
  int CreateNew(std::string_view path, DosHandle& handle) override;
  int Open(std::string_view path, DosOpenMode mode, DosHandle& handle) override;
  int Read(DosHandle handle, std::span<uint8_t> buffer, size_t& bytesRead) override;
  int Write(DosHandle handle, std::span<const uint8_t> data, size_t& bytesWritten) override;
  int Seek(DosHandle handle, int64_t offset, DosSeekFrom from, uint32_t& position) override;
  int Commit(DosHandle handle) override;
  int Close(DosHandle handle) override;
  int Delete(std::string_view path) override;
  int Rename(std::string_view from, std::string_view to) override;
  int Lock(DosHandle handle) override;
  int Unlock(DosHandle handle) override;
  int StartReplacement(std::string_view path, DosHandle& handle) override;
  int FinishReplacement(DosHandle handle) override;
  int SameFile(std::string_view path, std::string_view other, bool& same) override;
  int FindFirst(std::string_view spec, uint8_t attributes, DosFindState& state,
                DosFindData& found) override;
  int FindNext(DosFindState& state, DosFindData& found) override;
  char CurrentDrive() override;
  int CurrentDirectoryOf(char drive, std::string& directory) override;
  int SetCurrentDirectory(std::string_view path) override;
  bool DriveValid(char letter) override;
  std::string ProgramPath() override;
  std::string HostName(std::string_view path) override;

  // The host path a DOS path resolves to (for messages and the command-line tools).
  int ToHostPath(std::string_view dosPath, std::string& hostPath);
  // The DOS path of an absolute host path: the drive whose folder is its longest prefix.
  // Empty when no drive holds it, or when no DOS path leads to it: a name whose DOS name is
  // another on the host (a backslash, a byte that is not UTF-8, "╨ö" that spells "Д") that is
  // not there yet, or whose DOS name opens another entry.
  std::string ToDosPath(std::string_view hostPath) const;

  // How long Lock waits for another holder before it gives up with kLockViolation.
  static constexpr std::chrono::milliseconds kDefaultLockWait{5000};
  void SetLockWait(std::chrono::milliseconds wait) { lockWait_ = wait; }

 private:
  struct OpenFile {
    int fd = -1;
    DosOpenMode mode = DosOpenMode::kRead;
    // What Lock opens again when the file at the path was replaced while it waited.
    std::string hostPath;
    int openFlags = 0;
    // A replacement's temporary (removed unless finished) and the file it is to replace.
    std::string temporaryPath;
    std::string targetPath;
  };

  int AddHandle(OpenFile file, DosHandle& handle);
  OpenFile* FindHandle(DosHandle handle);
  int Release(OpenFile& file);

  std::unique_ptr<HostPathResolver> paths_;
  std::vector<OpenFile> files_;  // handle kFirstHandle + i is files_[i]
  std::chrono::milliseconds lockWait_ = kDefaultLockWait;
};

// The DOS error number of a host errno value; `missingIsPath` picks 3 over 2 for ENOENT when
// a directory of the path is what is missing.
int DosErrorFromErrno(int hostErrno, bool missingIsPath = false);

}  // namespace vocamire
