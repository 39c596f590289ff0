#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/host_dos_file_system.h"

namespace vocamire {

// Where a DOS path lands on the host: the folder it resolved to and the entry in it.
struct HostLocation {
  std::string hostPath;   // the entry's full host path
  std::string directory;  // host folder that holds it
  std::string hostName;   // the entry's host name; givenName when it is missing
  std::string givenName;  // the last component as written, as a host name (a new entry's)
  bool exists = false;
  bool isDriveRoot = false;  // the path names the drive's root folder itself
  bool nameEmpty = false;    // the path ends in a backslash or a bare drive: no file named
};

// DOS paths to host paths and back, over a fixed map of drives, the names converted between
// code page 437 and UTF-8 (host_name.h). Each component is matched exactly first, then on the
// DOS names of the folder's entries without regard to ASCII case (LookupEntry). The working
// directory gives the current drive, and the current directory of every drive that holds it until
// one is set for that drive.
class HostPathResolver {
 public:
  explicit HostPathResolver(const DriveMap& drives);

  int Resolve(std::string_view dosPath, HostLocation& resolved) const;
  // The host's path for a DOS path, as far as its folders exist, and the rest as written after
  // them ("/home/u/SHARE/VOCAMIRE/X.SLB" for a folder that is not there); the DOS path itself
  // when it names no drive of the map. In UTF-8 throughout, as the host names it.
  std::string HostName(std::string_view dosPath) const;
  // Host folder of the directory part of a search spec and the raw pattern after it.
  int ResolveSearch(std::string_view spec, std::string& directory, bool& isDriveRoot,
                    std::string& pattern) const;

  char CurrentDrive() const;
  // The current folders by their DOS names, in their own case. Where two host folders convert
  // to one DOS name the text may lead to the other one; relative paths start in the right one.
  int CurrentDirectoryOf(char letter, std::string& directory) const;
  int SetCurrentDirectory(std::string_view dosPath);
  bool DriveValid(char letter) const;
  std::string ToDosPath(std::string_view hostPath) const;

 private:
  std::vector<std::string> CurrentComponents(int driveIndex) const;
  // Where a path on the drive starts: its root, or the working directory when that is on it.
  std::string StartFolder(int driveIndex, bool rooted) const;
  int DriveOfHostPath(const std::string& canonicalPath) const;

  std::array<std::string, 26> canonicalRoots_;  // the roots with symbolic links resolved
  // The current directory set for each drive, as host names below its root; none: the
  // working directory's, where the drive holds it, else the root.
  std::array<std::optional<std::vector<std::string>>, 26> currentSet_;
};

std::string JoinHost(const std::string& directory, std::string_view name);

// The host name a DOS component stands for in directory, matched on the DOS names of the
// folder's entries (host_name.h): the component's own host name first, else an entry whose DOS
// name differs at most in ASCII case (the lowest in byte order when several do), else an entry
// named with the component's bytes as they are (a raw code page 437 name of earlier versions
// that lists as something else, exact before ASCII case), else the same again without a trailing
// dot. kNone when found, kFileNotFound when not, or the error that kept the folder from being read
// (out of descriptors, no permission).
int LookupEntry(const std::string& directory, std::string_view name, std::string& hostName);

}  // namespace vocamire
