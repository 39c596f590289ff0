#include "platform/host/host_dos_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

#include "platform/host/private/dos_path.h"
#include "platform/host/private/dos_wildcard.h"

namespace vocamire {
namespace {

// DOS hands out 0 to 4 for its standard devices; the first file a program opens gets 5, and 0
// is never a file, so callers may keep 0 for "no file".
constexpr DosHandle kFirstHandle = 5;
// DOS numbers beyond the ones callers test for, for the few host failures DOS also knew.
constexpr int kInsufficientMemory = 8;
constexpr int kNotSameDevice = 17;
constexpr int kSeekError = 25;

constexpr uint8_t kSelectableAttributes =
    dos_attr::kHidden | dos_attr::kSystem | dos_attr::kDirectory;

std::string JoinHost(const std::string& directory, std::string_view name) {
  std::string joined = directory;
  if (joined.empty() || joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

bool IsUnder(const std::string& root, const std::string& path) {
  if (root.empty()) return false;
  if (root == "/") return !path.empty() && path.front() == '/';
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

// The components of path below root (which holds it).
std::vector<std::string> HostComponentsBelow(const std::string& root, const std::string& path) {
  std::vector<std::string> components;
  size_t start = root == "/" ? 1 : root.size() + 1;
  while (start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) components.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

std::string WorkingDirectory() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return {};
  return buffer;
}

bool IsAllDots(std::string_view name) {
  return name.find_first_not_of('.') == std::string_view::npos;
}

// DOS ignores one dot at the end of a name ("HELLO." is HELLO, without extension).
std::string_view WithoutTrailingDot(std::string_view name) {
  if (name.size() > 1 && name.back() == '.' && !IsAllDots(name)) name.remove_suffix(1);
  return name;
}

// The host name a DOS component stands for in directory: an exact match first, else a match
// without regard to ASCII case (the lowest in byte order when several differ only in case),
// else the same again without a trailing dot. kNone when found, kFileNotFound when not, or the
// error that kept the folder from being read (out of descriptors, no permission).
int LookupEntry(const std::string& directory, std::string_view name, std::string& hostName) {
  if (name.empty() || name == "." || name == ".." || name.size() > NAME_MAX) {
    return dos_error::kFileNotFound;
  }
  struct stat info;
  if (lstat(JoinHost(directory, name).c_str(), &info) == 0) {
    hostName = name;
    return dos_error::kNone;
  }
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) {
    if (errno == ENOENT || errno == ENOTDIR) return dos_error::kFileNotFound;
    return DosErrorFromErrno(errno);
  }
  std::optional<std::string> best;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view candidate = entry->d_name;
    if (candidate == "." || candidate == "..") continue;
    if (EqualsIgnoringAsciiCase(candidate, name) && (!best || candidate < *best)) {
      best = std::string(candidate);
    }
  }
  closedir(dir);
  if (best) {
    hostName = *best;
    return dos_error::kNone;
  }
  const std::string_view stripped = WithoutTrailingDot(name);
  if (stripped.size() == name.size()) return dos_error::kFileNotFound;
  return LookupEntry(directory, stripped, hostName);
}

// Read-only is "this user may not write it". Root may write anything the kernel lets it, so
// for root a file that grants nobody write permission counts as read-only too, as DOS would
// have it: the attribute and the refusal to open it for writing then agree for every user.
bool IsReadOnly(const std::string& path, const struct stat& info) {
  if (geteuid() == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

// A search reports ordinary files always, and directories, hidden and system entries only when
// the attribute mask asks for each of the attributes they carry.
bool Selected(uint8_t entryAttributes, uint8_t mask) {
  return (entryAttributes & kSelectableAttributes & ~mask) == 0;
}

// How one host entry looks to a search; nothing when it cannot be examined (a dangling link).
// Directories get kDirectory, regular files kArchive, and what DOS had no word for (devices,
// pipes, sockets) kSystem, which keeps them out of ordinary listings. Names starting with "."
// are hidden; files this user may not write are read-only (DOS ignores that on directories).
std::optional<DosFindData> DescribeEntry(const std::string& directory,
                                         const std::string& hostName) {
  const std::string path = JoinHost(directory, hostName);
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  DosFindData data;
  data.name = DosUpperCase(hostName);
  if (S_ISDIR(info.st_mode)) {
    data.attributes = dos_attr::kDirectory;
  } else {
    data.attributes = S_ISREG(info.st_mode) ? dos_attr::kArchive : dos_attr::kSystem;
    if (IsReadOnly(path, info)) data.attributes |= dos_attr::kReadOnly;
    if (S_ISREG(info.st_mode)) {
      data.sizeBytes = static_cast<uint32_t>(std::min<off_t>(info.st_size, 0xFFFFFFFF));
    }
  }
  if (hostName.front() == '.') data.attributes |= dos_attr::kHidden;
  return data;
}

// Every match of a wildcard pattern, sorted by reported name. When several host names report
// as the same DOS name, the one a path of that name opens is kept: the exact upper-case name,
// else the lowest in byte order.
int ListMatches(const std::string& directory, bool isDriveRoot, std::string_view pattern,
                uint8_t attributes, std::vector<DosFindData>& found) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return DosErrorFromErrno(errno, true);
  std::vector<std::pair<std::string, DosFindData>> matches;  // host name, what is reported
  while (const dirent* entry = readdir(dir)) {
    const std::string hostName = entry->d_name;
    if (hostName == "." || hostName == "..") continue;
    if (!MatchDosWildcard(pattern, hostName)) continue;
    std::optional<DosFindData> data = DescribeEntry(directory, hostName);
    if (data && Selected(data->attributes, attributes)) matches.emplace_back(hostName, *data);
  }
  closedir(dir);
  std::sort(matches.begin(), matches.end(), [](const auto& a, const auto& b) {
    if (a.second.name != b.second.name) return a.second.name < b.second.name;
    const bool aExact = a.first == a.second.name;
    const bool bExact = b.first == b.second.name;
    if (aExact != bExact) return aExact;
    return a.first < b.first;
  });
  // DOS lists "." and ".." first in every directory but a drive's root.
  std::vector<DosFindData> results;
  if (!isDriveRoot && Selected(dos_attr::kDirectory, attributes)) {
    for (const char* dots : {".", ".."}) {
      if (MatchDosWildcard(pattern, dots)) results.push_back({dots, dos_attr::kDirectory, 0});
    }
  }
  for (size_t i = 0; i < matches.size(); ++i) {
    if (i > 0 && matches[i].second.name == matches[i - 1].second.name) continue;
    results.push_back(matches[i].second);
  }
  found = std::move(results);
  return dos_error::kNone;
}

struct FindResults {
  std::vector<DosFindData> entries;
  size_t next = 0;
};

}  // namespace

DriveMap RootDriveOnly() {
  DriveMap map;
  map.roots['C' - 'A'] = "/";
  return map;
}

DriveMap DriveMapFromEnvironment() {
  DriveMap map = RootDriveOnly();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string name = std::string("VOCAMIRE_DRIVE_") + letter;
    const char* value = std::getenv(name.c_str());
    if (value != nullptr && *value != '\0') map.roots[letter - 'A'] = value;
  }
  return map;
}

HostDosFileSystem::HostDosFileSystem(DriveMap drives) : drives_(std::move(drives)) {
  for (size_t i = 0; i < drives_.roots.size(); ++i) {
    if (drives_.roots[i].empty()) continue;
    std::error_code error;
    std::filesystem::path root = std::filesystem::weakly_canonical(drives_.roots[i], error);
    if (error) root = std::filesystem::path(drives_.roots[i]).lexically_normal();
    std::string text = root.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    canonicalRoots_[i] = text;
  }
}

HostDosFileSystem::~HostDosFileSystem() {
  for (const OpenFile& file : files_) {
    if (file.fd >= 0) close(file.fd);
  }
}

std::vector<std::string> HostDosFileSystem::CurrentComponents(int driveIndex) const {
  const std::string cwd = WorkingDirectory();
  const std::string& root = canonicalRoots_[driveIndex];
  if (!IsUnder(root, cwd)) return {};
  return HostComponentsBelow(root, cwd);
}

int HostDosFileSystem::DriveOfHostPath(const std::string& canonicalPath) const {
  int best = -1;
  for (int i = 0; i < static_cast<int>(canonicalRoots_.size()); ++i) {
    if (!IsUnder(canonicalRoots_[i], canonicalPath)) continue;
    if (best < 0 || canonicalRoots_[i].size() > canonicalRoots_[best].size()) best = i;
  }
  return best;
}

namespace {

// Follows components[0, count) from root as directories; a missing or non-directory step is
// a missing path.
int WalkDirectories(const std::string& root, const std::vector<std::string>& components,
                    size_t count, std::string& directory) {
  std::string current = root;
  for (size_t i = 0; i < count; ++i) {
    std::string hostName;
    if (int error = LookupEntry(current, components[i], hostName); error != dos_error::kNone) {
      return error == dos_error::kFileNotFound ? dos_error::kPathNotFound : error;
    }
    std::string next = JoinHost(current, hostName);
    struct stat info;
    if (stat(next.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      return dos_error::kPathNotFound;
    }
    current = std::move(next);
  }
  directory = std::move(current);
  return dos_error::kNone;
}

}  // namespace

int HostDosFileSystem::ResolvePath(std::string_view dosPath, Resolved& resolved) {
  DosPath parsed;
  if (int error = ParseDosPath(dosPath, parsed); error != dos_error::kNone) return error;
  const char letter = parsed.drive != 0 ? parsed.drive : CurrentDrive();
  if (!DriveValid(letter)) return dos_error::kInvalidDrive;
  const int drive = letter - 'A';
  std::vector<std::string> components;
  if (!parsed.rooted) components = CurrentComponents(drive);
  AppendDosComponents(components, parsed.components);

  Resolved result;
  result.nameEmpty = parsed.nameEmpty;
  if (components.empty()) {
    result.hostPath = result.directory = canonicalRoots_[drive];
    result.exists = true;
    result.isDriveRoot = true;
    resolved = std::move(result);
    return dos_error::kNone;
  }
  if (int error = WalkDirectories(canonicalRoots_[drive], components, components.size() - 1,
                                  result.directory);
      error != dos_error::kNone) {
    return error;
  }
  const std::string& last = components.back();
  if (last.size() > NAME_MAX) return dos_error::kPathNotFound;
  result.givenName = WithoutTrailingDot(last);
  const int lookup = LookupEntry(result.directory, last, result.hostName);
  if (lookup != dos_error::kNone && lookup != dos_error::kFileNotFound) return lookup;
  result.exists = lookup == dos_error::kNone;
  if (!result.exists) result.hostName = result.givenName;
  result.hostPath = JoinHost(result.directory, result.hostName);
  resolved = std::move(result);
  return dos_error::kNone;
}

int HostDosFileSystem::ResolveSearch(std::string_view spec, std::string& directory,
                                     bool& isDriveRoot, std::string& pattern) {
  DosPath parsed;
  if (int error = ParseDosPath(spec, parsed); error != dos_error::kNone) return error;
  const char letter = parsed.drive != 0 ? parsed.drive : CurrentDrive();
  if (!DriveValid(letter)) return dos_error::kInvalidDrive;
  if (parsed.nameEmpty) return dos_error::kPathNotFound;
  const int drive = letter - 'A';
  // The last component is the pattern as written: ".." there is the entry "..", not a step up.
  pattern = parsed.components.back();
  parsed.components.pop_back();
  std::vector<std::string> components;
  if (!parsed.rooted) components = CurrentComponents(drive);
  AppendDosComponents(components, parsed.components);
  isDriveRoot = components.empty();
  return WalkDirectories(canonicalRoots_[drive], components, components.size(), directory);
}

namespace {

// File operations take names, not patterns; DOS refuses wildcards there as a bad path.
bool NamesOneFile(std::string_view dosPath) {
  return !HasDosWildcards(dosPath.substr(0, dosPath.find('\0')));
}

}  // namespace

int HostDosFileSystem::AddHandle(int fd, DosOpenMode mode, bool regular, DosHandle& handle) {
  auto slot =
      std::find_if(files_.begin(), files_.end(), [](const OpenFile& f) { return f.fd < 0; });
  if (slot == files_.end()) slot = files_.insert(files_.end(), OpenFile{});
  slot->fd = fd;
  slot->mode = mode;
  slot->regular = regular;
  handle = kFirstHandle + static_cast<DosHandle>(slot - files_.begin());
  return dos_error::kNone;
}

HostDosFileSystem::OpenFile* HostDosFileSystem::FindHandle(DosHandle handle) {
  if (handle < kFirstHandle) return nullptr;
  const size_t index = static_cast<size_t>(handle - kFirstHandle);
  if (index >= files_.size() || files_[index].fd < 0) return nullptr;
  return &files_[index];
}

int HostDosFileSystem::Create(std::string_view path, DosHandle& handle) {
  if (!NamesOneFile(path)) return dos_error::kPathNotFound;
  Resolved target;
  if (int error = ResolvePath(path, target); error != dos_error::kNone) return error;
  if (target.nameEmpty) return dos_error::kPathNotFound;
  struct stat info;
  if (target.exists && stat(target.hostPath.c_str(), &info) == 0) {
    // Checked before the open, which would already have emptied the file.
    if (S_ISDIR(info.st_mode)) return dos_error::kAccessDenied;
    if (S_ISREG(info.st_mode) && IsReadOnly(target.hostPath, info)) {
      return dos_error::kAccessDenied;
    }
  }
  const int fd =
      open(target.hostPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return DosErrorFromErrno(errno, true);
  struct stat opened;
  const bool regular = fstat(fd, &opened) != 0 || S_ISREG(opened.st_mode);
  return AddHandle(fd, DosOpenMode::kReadWrite, regular, handle);
}

int HostDosFileSystem::Open(std::string_view path, DosOpenMode mode, DosHandle& handle) {
  if (!NamesOneFile(path)) return dos_error::kPathNotFound;
  Resolved target;
  if (int error = ResolvePath(path, target); error != dos_error::kNone) return error;
  if (target.nameEmpty) return dos_error::kPathNotFound;
  if (!target.exists) return dos_error::kFileNotFound;
  struct stat info;
  if (stat(target.hostPath.c_str(), &info) != 0) return DosErrorFromErrno(errno);
  // Directories are not files to DOS; a pipe or socket would block the open or make no sense.
  if (S_ISDIR(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
    return dos_error::kAccessDenied;
  }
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
  const int fd = open(target.hostPath.c_str(), flags);
  if (fd < 0) return DosErrorFromErrno(errno);
  if (fstat(fd, &info) != 0) info.st_mode = S_IFREG;
  if (S_ISDIR(info.st_mode)) {
    close(fd);
    return dos_error::kAccessDenied;
  }
  return AddHandle(fd, mode, S_ISREG(info.st_mode), handle);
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
    if (!file->regular) break;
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
  if (offset > kLastPosition - base || offset < -base) return kSeekError;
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
  const int fd = file->fd;
  file->fd = -1;
  while (!files_.empty() && files_.back().fd < 0) files_.pop_back();
  // The descriptor is gone whatever close says; EINTR is not a failure on Linux.
  if (close(fd) != 0 && errno != EINTR) return DosErrorFromErrno(errno);
  return dos_error::kNone;
}

int HostDosFileSystem::Delete(std::string_view path) {
  if (!NamesOneFile(path)) return dos_error::kPathNotFound;
  Resolved target;
  if (int error = ResolvePath(path, target); error != dos_error::kNone) return error;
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
  Resolved source;
  if (int error = ResolvePath(from, source); error != dos_error::kNone) return error;
  if (source.nameEmpty || source.isDriveRoot) return dos_error::kPathNotFound;
  if (!source.exists) return dos_error::kFileNotFound;
  Resolved target;
  if (int error = ResolvePath(to, target); error != dos_error::kNone) return error;
  if (target.nameEmpty || target.isDriveRoot) return dos_error::kPathNotFound;
  std::string targetPath = target.hostPath;
  // A new name that differs only in case finds the source itself: rename to the name as given.
  if (targetPath == source.hostPath) targetPath = JoinHost(target.directory, target.givenName);
  if (targetPath == source.hostPath) return dos_error::kNone;
  if (rename(source.hostPath.c_str(), targetPath.c_str()) != 0) return DosErrorFromErrno(errno);
  return dos_error::kNone;
}

int HostDosFileSystem::FindFirst(std::string_view spec, uint8_t attributes, DosFindState& state,
                                 DosFindData& found) {
  std::string directory;
  std::string pattern;
  bool isDriveRoot = false;
  if (int error = ResolveSearch(spec, directory, isDriveRoot, pattern); error != dos_error::kNone) {
    return error;
  }
  auto results = std::make_shared<FindResults>();
  const bool wild = HasDosWildcards(pattern);
  if (wild) {
    if (int error = ListMatches(directory, isDriveRoot, pattern, attributes, results->entries);
        error != dos_error::kNone) {
      return error;
    }
  } else if (pattern == "." || pattern == "..") {
    if (!isDriveRoot && Selected(dos_attr::kDirectory, attributes)) {
      results->entries.push_back({pattern, dos_attr::kDirectory, 0});
    }
  } else {
    std::string hostName;
    const int lookup = LookupEntry(directory, pattern, hostName);
    if (lookup != dos_error::kNone && lookup != dos_error::kFileNotFound) return lookup;
    if (lookup == dos_error::kNone) {
      std::optional<DosFindData> data = DescribeEntry(directory, hostName);
      if (data && Selected(data->attributes, attributes)) results->entries.push_back(*data);
    }
  }
  // DOS says "no more files" when a pattern matches nothing, "file not found" for a name.
  if (results->entries.empty()) return wild ? dos_error::kNoMoreFiles : dos_error::kFileNotFound;
  found = results->entries.front();
  results->next = 1;
  state.impl = std::move(results);
  return dos_error::kNone;
}

int HostDosFileSystem::FindNext(DosFindState& state, DosFindData& found) {
  // The state is this class's own, from FindFirst: the directory as it was then.
  auto* results = static_cast<FindResults*>(state.impl.get());
  if (results == nullptr || results->next >= results->entries.size()) {
    return dos_error::kNoMoreFiles;
  }
  found = results->entries[results->next++];
  return dos_error::kNone;
}

char HostDosFileSystem::CurrentDrive() {
  const int drive = DriveOfHostPath(WorkingDirectory());
  if (drive >= 0) return static_cast<char>('A' + drive);
  // Working outside every drive: the first drive there is, at its root.
  for (int i = 0; i < static_cast<int>(canonicalRoots_.size()); ++i) {
    if (!canonicalRoots_[i].empty()) return static_cast<char>('A' + i);
  }
  return 'C';
}

std::string HostDosFileSystem::CurrentDirectory() {
  const char letter = CurrentDrive();
  std::string directory = std::string(1, letter) + ":\\";
  if (canonicalRoots_[letter - 'A'].empty()) return directory;
  // Host names keep their case: an exact name always resolves, even beside a case twin.
  for (const std::string& component : CurrentComponents(letter - 'A')) {
    directory += component;
    directory += '\\';
  }
  return directory;
}

bool HostDosFileSystem::DriveValid(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return false;
  const std::string& root = canonicalRoots_[letter - 'A'];
  struct stat info;
  return !root.empty() && stat(root.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string HostDosFileSystem::ProgramPath() {
  char buffer[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  return ToDosPath(std::string_view(buffer, static_cast<size_t>(length)));
}

int HostDosFileSystem::ToHostPath(std::string_view dosPath, std::string& hostPath) {
  Resolved resolved;
  if (int error = ResolvePath(dosPath, resolved); error != dos_error::kNone) return error;
  hostPath = resolved.hostPath;
  return dos_error::kNone;
}

std::string HostDosFileSystem::ToDosPath(std::string_view hostPath) const {
  if (hostPath.empty()) return {};
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(std::string(hostPath), error);
  if (error) return {};
  auto normalized = [](const std::filesystem::path& p) {
    std::string text = p.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
  };
  std::string text = normalized(path);
  int drive = DriveOfHostPath(text);
  if (drive < 0) {
    // The roots are kept with links resolved; the path may reach them through a link.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    if (error) return {};
    text = normalized(canonical);
    drive = DriveOfHostPath(text);
    if (drive < 0) return {};
  }
  std::string dosPath = std::string(1, static_cast<char>('A' + drive)) + ":\\";
  const std::vector<std::string> components = HostComponentsBelow(canonicalRoots_[drive], text);
  for (size_t i = 0; i < components.size(); ++i) {
    if (i > 0) dosPath += '\\';
    dosPath += components[i];
  }
  return dosPath;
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
      return kInsufficientMemory;
    case EXDEV:
      return kNotSameDevice;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return dos_error::kDiskFull;
    default:  // EIO and the other device failures
      return dos_error::kFailedAfterDeviceError;
  }
}

}  // namespace vocamire
