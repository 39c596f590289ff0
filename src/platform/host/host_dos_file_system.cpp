#include "platform/host/host_dos_file_system.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "platform/host/private/dos_wildcard.h"
#include "platform/host/private/host_directory_search.h"
#include "platform/host/private/host_path_resolver.h"
#include "platform/host/private/host_replacement.h"
#include "platform/path_split.h"

namespace vocamire {
namespace {

// DOS hands out 0 to 4 for its standard devices; the first file a program opens gets 5, and 0
// is never a file, so callers may keep 0 for "no file".
constexpr DosHandle kFirstHandle = 5;

// File operations take names, not patterns; DOS refuses wildcards there as a bad path.
bool NamesOneFile(std::string_view dosPath) {
  return !HasDosWildcards(dosPath.substr(0, dosPath.find('\0')));
}

// Only a regular file has an end that reading comes to: a pipe can hold the open or a read
// for ever, a terminal waits for keys and /dev/zero never ends, so none of them is a file
// here (access denied, as for a directory). A character device opened for writing only is
// let through, as DOS lets a program write to its NUL device: nothing is read from it.
bool Openable(mode_t type, DosOpenMode mode) {
  return S_ISREG(type) || (mode == DosOpenMode::kWrite && S_ISCHR(type));
}

// Opens what Openable lets through. The open does not wait, so that a pipe put at the path
// after the caller looked cannot hold it, and the kind is checked again on the descriptor,
// which is then made blocking again. 0 and fd, or the errno value (EACCES for a kind refused).
int OpenFileOnly(const std::string& hostPath, int flags, DosOpenMode mode, int& fd) {
  // The mode is that of a file O_CREAT makes, less the umask.
  constexpr mode_t kNewFileMode = 0666;
  int opened = open(hostPath.c_str(), flags | O_NONBLOCK, kNewFileMode);
  // Only a file another program holds a lease on answers so (a pipe never does): its open
  // waits for the lease to be broken, as any open of it would.
  if (opened < 0 && errno == EWOULDBLOCK) opened = open(hostPath.c_str(), flags, kNewFileMode);
  if (opened < 0) return errno;
  struct stat info;
  int error = fstat(opened, &info) == 0 ? 0 : errno;
  if (error == 0 && !Openable(info.st_mode, mode)) error = EACCES;
  if (error == 0) {
    const int status = fcntl(opened, F_GETFL);
    if (status < 0 || fcntl(opened, F_SETFL, status & ~O_NONBLOCK) != 0) error = errno;
  }
  if (error != 0) {
    close(opened);
    return error;
  }
  fd = opened;
  return 0;
}

}  // namespace

HostDosFileSystem::HostDosFileSystem(DriveMap drives)
    : paths_(std::make_unique<HostPathResolver>(drives)) {}

HostDosFileSystem::~HostDosFileSystem() {
  for (const OpenFile& file : files_) {
    if (!file.temporaryPath.empty()) unlink(file.temporaryPath.c_str());
    if (file.fd >= 0) close(file.fd);
  }
}

int HostDosFileSystem::AddHandle(OpenFile file, DosHandle& handle) {
  auto slot =
      std::find_if(files_.begin(), files_.end(), [](const OpenFile& f) { return f.fd < 0; });
  if (slot == files_.end()) slot = files_.insert(files_.end(), OpenFile{});
  *slot = std::move(file);
  handle = kFirstHandle + static_cast<DosHandle>(slot - files_.begin());
  return dos_error::kNone;
}

// Closes the descriptor (an unfinished replacement's temporary goes with it) and frees the
// slot. The close's failure as an errno value, 0 when none.
int HostDosFileSystem::Release(OpenFile& file) {
  if (!file.temporaryPath.empty()) unlink(file.temporaryPath.c_str());
  const int fd = file.fd;
  file = OpenFile{};
  while (!files_.empty() && files_.back().fd < 0) files_.pop_back();
  // The descriptor is gone whatever close says; EINTR is not a failure on Linux.
  if (close(fd) != 0 && errno != EINTR) return errno;
  return 0;
}

HostDosFileSystem::OpenFile* HostDosFileSystem::FindHandle(DosHandle handle) {
  if (handle < kFirstHandle) return nullptr;
  const size_t index = static_cast<size_t>(handle - kFirstHandle);
  if (index >= files_.size() || files_[index].fd < 0) return nullptr;
  return &files_[index];
}

int HostDosFileSystem::Create(std::string_view path, DosHandle& handle) {
  if (!NamesOneFile(path)) return dos_error::kPathNotFound;
  HostLocation target;
  if (int error = paths_->Resolve(path, target); error != dos_error::kNone) return error;
  if (target.nameEmpty) return dos_error::kPathNotFound;
  struct stat info;
  if (target.exists && stat(target.hostPath.c_str(), &info) == 0) {
    // Checked before the open, which would already have emptied the file.
    if (!Openable(info.st_mode, DosOpenMode::kReadWrite) || IsReadOnly(target.hostPath, info)) {
      return dos_error::kAccessDenied;
    }
  }
  int fd = -1;
  if (int error = OpenFileOnly(target.hostPath, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY,
                               DosOpenMode::kReadWrite, fd);
      error != 0) {
    return DosErrorFromErrno(error, true);
  }
  OpenFile file;
  file.fd = fd;
  file.mode = DosOpenMode::kReadWrite;
  return AddHandle(std::move(file), handle);
}

int HostDosFileSystem::CreateNew(std::string_view path, DosHandle& handle) {
  if (!NamesOneFile(path)) return dos_error::kPathNotFound;
  HostLocation target;
  if (int error = paths_->Resolve(path, target); error != dos_error::kNone) return error;
  if (target.nameEmpty || target.isDriveRoot) return dos_error::kPathNotFound;
  if (target.exists) return dos_error::kFileExists;  // taken under another case too
  const int fd = open(target.hostPath.c_str(),
                      O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0666);
  if (fd < 0) return errno == EEXIST ? dos_error::kFileExists : DosErrorFromErrno(errno, true);
  OpenFile file;
  file.fd = fd;
  file.mode = DosOpenMode::kReadWrite;
  return AddHandle(std::move(file), handle);
}

int HostDosFileSystem::Open(std::string_view path, DosOpenMode mode, DosHandle& handle) {
  if (!NamesOneFile(path)) return dos_error::kPathNotFound;
  HostLocation target;
  if (int error = paths_->Resolve(path, target); error != dos_error::kNone) return error;
  if (target.nameEmpty) return dos_error::kPathNotFound;
  if (!target.exists) return dos_error::kFileNotFound;
  struct stat info;
  if (stat(target.hostPath.c_str(), &info) != 0) return DosErrorFromErrno(errno);
  // Refused before it is opened too: opening a device can act on it (a serial port raises its
  // lines, a tape rewinds).
  if (!Openable(info.st_mode, mode)) return dos_error::kAccessDenied;
  if (mode != DosOpenMode::kRead && S_ISREG(info.st_mode) && IsReadOnly(target.hostPath, info)) {
    return dos_error::kAccessDenied;
  }
  int flags = O_CLOEXEC | O_NOCTTY;
  switch (mode) {
    case DosOpenMode::kRead:
      flags |= O_RDONLY;
      break;
    case DosOpenMode::kWrite:
      flags |= O_WRONLY;
      break;
    case DosOpenMode::kReadWrite:
      flags |= O_RDWR;
      break;
  }
  int fd = -1;
  if (int error = OpenFileOnly(target.hostPath, flags, mode, fd); error != 0) {
    return DosErrorFromErrno(error);
  }
  OpenFile file;
  file.fd = fd;
  file.mode = mode;
  file.hostPath = target.hostPath;
  file.openFlags = flags;
  return AddHandle(std::move(file), handle);
}

int HostDosFileSystem::Read(DosHandle handle, std::span<uint8_t> buffer, size_t& bytesRead) {
  OpenFile* file = FindHandle(handle);
  if (file == nullptr) return dos_error::kInvalidHandle;
  if (file->mode == DosOpenMode::kWrite) return dos_error::kAccessDenied;
  size_t total = 0;
  while (total < buffer.size()) {
    const ssize_t count = read(file->fd, buffer.data() + total, buffer.size() - total);
    if (count < 0) {
      if (errno == EINTR) continue;
      if (total > 0) break;  // the bytes read so far stand; the next read reports the failure
      return DosErrorFromErrno(errno);
    }
    if (count == 0) break;
    total += static_cast<size_t>(count);
  }
  bytesRead = total;
  return dos_error::kNone;
}

int HostDosFileSystem::Write(DosHandle handle, std::span<const uint8_t> data,
                             size_t& bytesWritten) {
  OpenFile* file = FindHandle(handle);
  if (file == nullptr) return dos_error::kInvalidHandle;
  if (file->mode == DosOpenMode::kRead) return dos_error::kAccessDenied;
  // A zero-byte write writes nothing here; DOS would cut the file at the position, which no
  // caller of this layer wants from an empty buffer.
  size_t total = 0;
  while (total < data.size()) {
    const ssize_t count = write(file->fd, data.data() + total, data.size() - total);
    if (count < 0) {
      if (errno == EINTR) continue;
      // A full disk is told by the count, as DOS tells it, even when nothing was written.
      if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) break;
      if (total > 0) break;  // the bytes written so far stand; the next write reports it
      return DosErrorFromErrno(errno);
    }
    if (count == 0) break;
    total += static_cast<size_t>(count);
  }
  bytesWritten = total;
  return dos_error::kNone;
}

int HostDosFileSystem::Seek(DosHandle handle, int64_t offset, DosSeekFrom from,
                            uint32_t& position) {
  OpenFile* file = FindHandle(handle);
  if (file == nullptr) return dos_error::kInvalidHandle;
  int64_t base = 0;
  if (from == DosSeekFrom::kCurrent) {
    const off_t current = lseek(file->fd, 0, SEEK_CUR);
    if (current < 0) return DosErrorFromErrno(errno);
    base = current;
  } else if (from == DosSeekFrom::kEnd) {
    struct stat info;
    if (fstat(file->fd, &info) != 0) return DosErrorFromErrno(errno);
    base = info.st_size;
  }
  // DOS positions are unsigned 32-bit; one outside them is refused and the position kept.
  constexpr int64_t kLastPosition = 0xFFFFFFFF;
  if (offset > kLastPosition - base || offset < -base) return dos_error::kSeekError;
  const off_t target = lseek(file->fd, static_cast<off_t>(base + offset), SEEK_SET);
  if (target < 0) return DosErrorFromErrno(errno);
  position = static_cast<uint32_t>(target);
  return dos_error::kNone;
}

int HostDosFileSystem::Commit(DosHandle handle) {
  OpenFile* file = FindHandle(handle);
  if (file == nullptr) return dos_error::kInvalidHandle;
  if (fsync(file->fd) != 0) {
    // Devices and some file systems cannot sync; there is nothing to write through then.
    if (errno == EINVAL || errno == EROFS) return dos_error::kNone;
    return DosErrorFromErrno(errno);
  }
  return dos_error::kNone;
}

int HostDosFileSystem::Close(DosHandle handle) {
  OpenFile* file = FindHandle(handle);
  if (file == nullptr) return dos_error::kInvalidHandle;
  return DosErrorFromErrno(Release(*file));
}

int HostDosFileSystem::Delete(std::string_view path) {
  if (!NamesOneFile(path)) return dos_error::kPathNotFound;
  HostLocation target;
  if (int error = paths_->Resolve(path, target); error != dos_error::kNone) return error;
  if (target.nameEmpty || target.isDriveRoot) return dos_error::kPathNotFound;
  if (!target.exists) return dos_error::kFileNotFound;
  struct stat info;
  if (lstat(target.hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    return dos_error::kAccessDenied;
  }
  if (unlink(target.hostPath.c_str()) != 0) return DosErrorFromErrno(errno);
  return dos_error::kNone;
}

int HostDosFileSystem::Rename(std::string_view from, std::string_view to) {
  if (!NamesOneFile(from) || !NamesOneFile(to)) return dos_error::kPathNotFound;
  HostLocation source;
  if (int error = paths_->Resolve(from, source); error != dos_error::kNone) return error;
  if (source.nameEmpty || source.isDriveRoot) return dos_error::kPathNotFound;
  if (!source.exists) return dos_error::kFileNotFound;
  HostLocation target;
  if (int error = paths_->Resolve(to, target); error != dos_error::kNone) return error;
  if (target.nameEmpty || target.isDriveRoot) return dos_error::kPathNotFound;
  std::string targetPath = target.hostPath;
  // A new name that differs only in case finds the source itself: rename to the name as given.
  // One that finds it under another host name (a backslash's "_", a raw byte of before) is the
  // name it has: it keeps its own.
  if (targetPath == source.hostPath) {
    if (!EqualsIgnoringAsciiCase(target.givenName, source.hostName)) return dos_error::kNone;
    targetPath = JoinHost(target.directory, target.givenName);
  }
  if (targetPath == source.hostPath) return dos_error::kNone;
  if (rename(source.hostPath.c_str(), targetPath.c_str()) != 0) return DosErrorFromErrno(errno);
  return dos_error::kNone;
}

int HostDosFileSystem::Lock(DosHandle handle) {
  OpenFile* file = FindHandle(handle);
  if (file == nullptr) return dos_error::kInvalidHandle;
  const auto deadline = std::chrono::steady_clock::now() + lockWait_;
  for (;;) {
    if (flock(file->fd, LOCK_EX | LOCK_NB) == 0) {
      // The holder this call waited for may have renamed a new file over the one locked here:
      // the lock is worth something only on the file now at the path.
      struct stat locked;
      struct stat current;
      if (file->hostPath.empty() || fstat(file->fd, &locked) != 0) return dos_error::kNone;
      if (stat(file->hostPath.c_str(), &current) != 0) {
        const int error = errno;
        flock(file->fd, LOCK_UN);
        return DosErrorFromErrno(error);
      }
      if (locked.st_dev == current.st_dev && locked.st_ino == current.st_ino) {
        return dos_error::kNone;
      }
      int fresh = -1;
      if (int error = OpenFileOnly(file->hostPath, file->openFlags, file->mode, fresh);
          error != 0) {
        flock(file->fd, LOCK_UN);
        return DosErrorFromErrno(error);
      }
      close(file->fd);
      file->fd = fresh;
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return DosErrorFromErrno(errno);
    if (std::chrono::steady_clock::now() >= deadline) return dos_error::kLockViolation;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

int HostDosFileSystem::Unlock(DosHandle handle) {
  OpenFile* file = FindHandle(handle);
  if (file == nullptr) return dos_error::kInvalidHandle;
  if (flock(file->fd, LOCK_UN) != 0) return DosErrorFromErrno(errno);
  return dos_error::kNone;
}

int HostDosFileSystem::StartReplacement(std::string_view path, DosHandle& handle) {
  if (!NamesOneFile(path)) return dos_error::kPathNotFound;
  HostLocation target;
  if (int error = paths_->Resolve(path, target); error != dos_error::kNone) return error;
  if (target.nameEmpty || target.isDriveRoot) return dos_error::kPathNotFound;
  HostReplacement replacement;
  if (int error = StartHostReplacement(target.hostPath, replacement); error != 0) {
    return DosErrorFromErrno(error, true);
  }
  OpenFile file;
  file.fd = replacement.fd;
  file.mode = DosOpenMode::kReadWrite;
  file.temporaryPath = std::move(replacement.temporaryPath);
  file.targetPath = std::move(replacement.targetPath);
  return AddHandle(std::move(file), handle);
}

int HostDosFileSystem::FinishReplacement(DosHandle handle) {
  OpenFile* file = FindHandle(handle);
  if (file == nullptr || file->temporaryPath.empty()) return dos_error::kInvalidHandle;
  HostReplacement replacement{file->fd, file->temporaryPath, file->targetPath};
  const int error = FinishHostReplacement(replacement);
  file->temporaryPath = replacement.temporaryPath;  // emptied: nothing left to remove
  Release(*file);
  return DosErrorFromErrno(error);
}

int HostDosFileSystem::SameFile(std::string_view path, std::string_view other, bool& same) {
  struct stat info[2];
  const std::string_view paths[2] = {path, other};
  for (int i = 0; i < 2; ++i) {
    HostLocation location;
    if (int error = paths_->Resolve(paths[i], location); error != dos_error::kNone) return error;
    if (!location.exists || stat(location.hostPath.c_str(), &info[i]) != 0) {
      same = false;
      return dos_error::kNone;
    }
  }
  same = info[0].st_dev == info[1].st_dev && info[0].st_ino == info[1].st_ino;
  return dos_error::kNone;
}

int HostDosFileSystem::FindFirst(std::string_view spec, uint8_t attributes, DosFindState& state,
                                 DosFindData& found) {
  std::string directory;
  std::string pattern;
  bool isDriveRoot = false;
  if (int error = paths_->ResolveSearch(spec, directory, isDriveRoot, pattern);
      error != dos_error::kNone) {
    return error;
  }
  return FindInFirst(directory, isDriveRoot, pattern, attributes, state, found);
}

int HostDosFileSystem::FindNext(DosFindState& state, DosFindData& found) {
  return FindInNext(state, found);
}

char HostDosFileSystem::CurrentDrive() { return paths_->CurrentDrive(); }

int HostDosFileSystem::CurrentDirectoryOf(char drive, std::string& directory) {
  return paths_->CurrentDirectoryOf(drive, directory);
}

int HostDosFileSystem::SetCurrentDirectory(std::string_view path) {
  return paths_->SetCurrentDirectory(path);
}

bool HostDosFileSystem::DriveValid(char letter) { return paths_->DriveValid(letter); }

std::string HostDosFileSystem::ProgramPath() {
  char buffer[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  return ToDosPath(std::string_view(buffer, static_cast<size_t>(length)));
}

std::string HostDosFileSystem::HostName(std::string_view path) { return paths_->HostName(path); }

int HostDosFileSystem::ToHostPath(std::string_view dosPath, std::string& hostPath) {
  HostLocation resolved;
  if (int error = paths_->Resolve(dosPath, resolved); error != dos_error::kNone) return error;
  hostPath = resolved.hostPath;
  return dos_error::kNone;
}

std::string HostDosFileSystem::ToDosPath(std::string_view hostPath) const {
  return paths_->ToDosPath(hostPath);
}

int DosErrorFromErrno(int hostErrno, bool missingIsPath) {
  switch (hostErrno) {
    case 0:
      return dos_error::kNone;
    case ENOENT:
      return missingIsPath ? dos_error::kPathNotFound : dos_error::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos_error::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return dos_error::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
    case ENOTEMPTY:
    case EBUSY:
    case EINVAL:
      return dos_error::kAccessDenied;
    case EBADF:
      return dos_error::kInvalidHandle;
    case ENOMEM:
      return dos_error::kInsufficientMemory;
    case EXDEV:
      return dos_error::kNotSameDevice;
    case EMLINK:
      return dos_error::kNotSupported;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return dos_error::kDiskFull;
    default:  // EIO and the other device failures
      return dos_error::kFailedAfterDeviceError;
  }
}

}  // namespace vocamire
