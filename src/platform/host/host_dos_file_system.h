#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_file_system.h"

namespace vocamire {

// Host folder of each drive letter; empty for a drive that does not exist.
struct DriveMap {
  std::array<std::string, 26> roots;
};

// Drive C: is the host's "/"; VOCAMIRE_DRIVE_<L>=DIR maps a further drive L to a folder.
DriveMap DriveMapFromEnvironment();
// Drive C: alone, as the host's "/": what a machine sees that reads no environment.
DriveMap RootDriveOnly();

// DOS paths over the host file system. Each path component is matched exactly first, then
// without regard to case; a new file gets its name as given.
class HostDosFileSystem final : public DosFileSystem {
 public:
  explicit HostDosFileSystem(DriveMap drives = DriveMapFromEnvironment());
  ~HostDosFileSystem() override;

  int Create(std::string_view path, DosHandle& handle) override;
  int Open(std::string_view path, DosOpenMode mode, DosHandle& handle) override;
  int Read(DosHandle handle, std::span<uint8_t> buffer, size_t& bytesRead) override;
  int Write(DosHandle handle, std::span<const uint8_t> data, size_t& bytesWritten) override;
  int Seek(DosHandle handle, int64_t offset, DosSeekFrom from, uint32_t& position) override;
  int Commit(DosHandle handle) override;
  int Close(DosHandle handle) override;
  int Delete(std::string_view path) override;
  int Rename(std::string_view from, std::string_view to) override;
  int FindFirst(std::string_view spec, uint8_t attributes, DosFindState& state,
                DosFindData& found) override;
  int FindNext(DosFindState& state, DosFindData& found) override;
  char CurrentDrive() override;
  std::string CurrentDirectory() override;
  bool DriveValid(char letter) override;
  std::string ProgramPath() override;

  // The host path a DOS path resolves to (for messages and the command-line tools).
  int ToHostPath(std::string_view dosPath, std::string& hostPath);
  // The DOS path of an absolute host path: the drive whose folder is its longest prefix.
  // Empty when no drive holds it.
  std::string ToDosPath(std::string_view hostPath) const;

 private:
  struct OpenFile {
    int fd = -1;
    DosOpenMode mode = DosOpenMode::kRead;
    bool regular = true;  // a device answers a read with what it has; a file fills the buffer
  };
  // Where a DOS path lands on the host: the folder it resolved to and the entry in it.
  struct Resolved {
    std::string hostPath;   // the entry's full host path
    std::string directory;  // host folder that holds it
    std::string hostName;   // the entry's host name; givenName when it is missing
    std::string givenName;  // the last component as written (a new entry's name)
    bool exists = false;
    bool isDriveRoot = false;  // the path names the drive's root folder itself
    bool nameEmpty = false;    // the path ends in a backslash or a bare drive: no file named
  };

  int ResolvePath(std::string_view dosPath, Resolved& resolved);
  // Host folder of the directory part of a search spec and the raw pattern after it.
  int ResolveSearch(std::string_view spec, std::string& directory, bool& isDriveRoot,
                    std::string& pattern);
  std::vector<std::string> CurrentComponents(int driveIndex) const;
  int DriveOfHostPath(const std::string& canonicalPath) const;
  int AddHandle(int fd, DosOpenMode mode, bool regular, DosHandle& handle);
  OpenFile* FindHandle(DosHandle handle);

  DriveMap drives_;
  std::array<std::string, 26> canonicalRoots_;  // the roots with symbolic links resolved
  std::vector<OpenFile> files_;                 // handle kFirstHandle + i is files_[i]
};

// The DOS error number of a host errno value; `missingIsPath` picks 3 over 2 for ENOENT when
// a directory of the path is what is missing.
int DosErrorFromErrno(int hostErrno, bool missingIsPath = false);

}  // namespace vocamire
