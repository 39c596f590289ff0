#include "platform/host/private/host_replacement.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/host/private/host_directory_search.h"
#include "platform/host/private/host_path_resolver.h"

namespace vocamire {
namespace {

constexpr int kMaxTemporaryNames = 100;

constexpr size_t kTemporaryExtensionBytes = 4;  // ".$$$", ".$01" ...

// The name of the attempt'th temporary for a file: its name up to the first dot, then ".$$$",
// or ".$01" to ".$99" for the later attempts. The stem is cut where the whole would pass the
// folder's longest name (at a character's start, so that a UTF-8 name stays one): a name the
// host allows must never fail for its temporary's sake. O_EXCL keeps a cut name from any file
// it meets.
std::string TemporaryName(const std::string& name, int attempt, size_t nameMaxBytes) {
  std::string stem = name.substr(0, name.find('.'));
  const size_t stemMax =
      nameMaxBytes > kTemporaryExtensionBytes ? nameMaxBytes - kTemporaryExtensionBytes : 0;
  if (stem.size() > stemMax) {
    size_t cut = stemMax;
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
    stem.resize(cut);
  }
  if (attempt == 0) return stem + ".$$$";
  char extension[8];
  std::snprintf(extension, sizeof extension, ".$%02d", attempt);
  return stem + extension;
}

// The longest name the folder takes; NAME_MAX when it cannot tell.
size_t NameMaxBytes(const std::string& folder) {
  const long bytes = pathconf(folder.c_str(), _PC_NAME_MAX);
  return bytes > 0 ? static_cast<size_t>(bytes) : NAME_MAX;
}

// Can the file at path (described by info) be replaced by a new one without losing anything
// that belongs to it? 0 or the errno that says why not.
int CheckReplaceable(const std::string& path, const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (!S_ISREG(info.st_mode)) return EINVAL;
  if (IsReadOnly(path, info)) return EACCES;
  if (info.st_nlink > 1) return EMLINK;
  return 0;
}

int SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  // Some file systems cannot sync a folder; there is nothing more to write through then.
  if (fsync(fd) != 0 && errno != EINVAL && errno != EROFS) error = errno;
  close(fd);
  return error;
}

}  // namespace

std::string HostFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

int StartHostReplacement(const std::string& path, HostReplacement& replacement) {
  std::string target = path;
  struct stat info;
  bool exists = lstat(path.c_str(), &info) == 0;
  if (!exists && errno != ENOENT) return errno;
  if (exists && S_ISLNK(info.st_mode)) {
    // The link stays; the file it leads to is what gets replaced.
    char real[PATH_MAX];
    if (realpath(path.c_str(), real) == nullptr) return errno;
    target = real;
    if (stat(target.c_str(), &info) != 0) return errno;
  }
  if (exists) {
    if (int error = CheckReplaceable(target, info); error != 0) return error;
  }

  const std::string folder = HostFolderOf(target);
  const std::string name = target.substr(target.rfind('/') + 1);
  const size_t nameMaxBytes = NameMaxBytes(folder);
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < kMaxTemporaryNames && fd < 0; ++attempt) {
    temporary = JoinHost(folder, TemporaryName(name, attempt, nameMaxBytes));
    // O_EXCL also refuses a link of that name, wherever it leads.
    fd = open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
              exists ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;
  if (exists) {
    // The owner first: a change of owner clears the set-user and set-group bits of the mode.
    int error = 0;
    if (fchown(fd, info.st_uid, info.st_gid) != 0) error = errno;
    if (error == 0 && fchmod(fd, info.st_mode & 07777) != 0) error = errno;
    if (error != 0) {
      close(fd);
      unlink(temporary.c_str());
      return error;
    }
  }
  replacement.fd = fd;
  replacement.temporaryPath = std::move(temporary);
  replacement.targetPath = std::move(target);
  return 0;
}

int FinishHostReplacement(HostReplacement& replacement) {
  int error = 0;
  // Devices and some file systems cannot sync; there is nothing to write through then.
  if (fsync(replacement.fd) != 0 && errno != EINVAL && errno != EROFS) error = errno;
  // What is at the target now may have changed since the start: never rename over a folder,
  // a device or a file with other names.
  struct stat info;
  if (error == 0 && lstat(replacement.targetPath.c_str(), &info) == 0 && !S_ISLNK(info.st_mode)) {
    if (S_ISDIR(info.st_mode)) {
      error = EISDIR;
    } else if (!S_ISREG(info.st_mode)) {
      error = EINVAL;
    } else if (info.st_nlink > 1) {
      error = EMLINK;
    }
  }
  if (error == 0 &&
      rename(replacement.temporaryPath.c_str(), replacement.targetPath.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    AbandonHostReplacement(replacement);
    return error;
  }
  replacement.temporaryPath.clear();
  return SyncFolder(HostFolderOf(replacement.targetPath));
}

void AbandonHostReplacement(HostReplacement& replacement) {
  if (!replacement.temporaryPath.empty()) unlink(replacement.temporaryPath.c_str());
  replacement.temporaryPath.clear();
}

}  // namespace vocamire
