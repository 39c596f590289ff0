#include "platform/host/private/host_path_resolver.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

#include "platform/dos_case.h"
#include "platform/host/private/dos_path.h"
#include "platform/host/private/dos_wildcard.h"
#include "platform/host/private/host_name.h"

namespace vocamire {
namespace {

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

bool IsDots(std::string_view component) { return component == "." || component == ".."; }

// The folder a ".." leads to from directory, as the host takes it: the parent of where the
// links on the way have led, not the folder before it in the text. At the drive's root it
// stays there, as DOS does, so "C:\..\X" is "C:\X". Where a link has led out of the drive
// and its parent lies outside too, the path is refused as missing: no path leaves its drive.
int ParentFolder(const std::string& root, const std::string& directory, std::string& parent) {
  char real[PATH_MAX];
  if (realpath(directory.c_str(), real) == nullptr) return dos_error::kPathNotFound;
  const std::string resolved = real;
  if (resolved == root) {
    parent = root;
    return dos_error::kNone;
  }
  std::string up = resolved.substr(0, resolved.rfind('/'));
  if (up.empty()) up = "/";
  if (!IsUnder(root, up)) return dos_error::kPathNotFound;
  parent = std::move(up);
  return dos_error::kNone;
}

// Follows components[0, count) from the folder start (below root) as directories, "." and
// ".." included; a missing or non-directory step is a missing path.
int WalkDirectories(const std::string& root, std::string start,
                    const std::vector<std::string>& components, size_t count,
                    std::string& directory) {
  std::string current = std::move(start);
  for (size_t i = 0; i < count; ++i) {
    if (components[i] == ".") continue;
    if (components[i] == "..") {
      if (int error = ParentFolder(root, current, current); error != dos_error::kNone) {
        return error;
      }
      continue;
    }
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

std::string JoinHost(const std::string& directory, std::string_view name) {
  std::string joined = directory;
  if (joined.empty() || joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

int LookupEntry(const std::string& directory, std::string_view name, std::string& hostName) {
  if (name.empty() || name == "." || name == ".." || name.size() > NAME_MAX) {
    return dos_error::kFileNotFound;
  }
  const std::string converted = HostNameOfDos(name);
  struct stat info;
  if (converted.size() <= NAME_MAX && lstat(JoinHost(directory, converted).c_str(), &info) == 0) {
    hostName = converted;
    return dos_error::kNone;
  }
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) {
    if (errno == ENOENT || errno == ENOTDIR) return dos_error::kFileNotFound;
    return DosErrorFromErrno(errno);
  }
  // Earlier versions gave the host a name's code page 437 bytes as they were, and paths kept
  // from then still hold them. Most such names list as themselves, but bytes that happen to be
  // UTF-8 ("├⌐" kept as C3 A9 lists as é) do not: the bytes find such an entry, after every
  // converted name.
  const bool mayBeRaw = converted != name;
  std::optional<std::string> best;
  std::optional<std::string> bestRaw;
  bool rawExact = false;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view candidate = entry->d_name;
    if (candidate == "." || candidate == "..") continue;
    if (EqualsIgnoringAsciiCase(DosNameOfHost(candidate), name) && (!best || candidate < *best)) {
      best = std::string(candidate);
    }
    if (mayBeRaw && !rawExact && EqualsIgnoringAsciiCase(candidate, name)) {
      rawExact = candidate == name;
      if (rawExact || !bestRaw || candidate < *bestRaw) bestRaw = std::string(candidate);
    }
  }
  closedir(dir);
  if (best || bestRaw) {
    hostName = best ? *best : *bestRaw;
    return dos_error::kNone;
  }
  const std::string_view stripped = WithoutTrailingDot(name);
  if (stripped.size() == name.size()) return dos_error::kFileNotFound;
  return LookupEntry(directory, stripped, hostName);
}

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

HostPathResolver::HostPathResolver(const DriveMap& drives) {
  for (size_t i = 0; i < drives.roots.size(); ++i) {
    if (drives.roots[i].empty()) continue;
    std::error_code error;
    std::filesystem::path root = std::filesystem::weakly_canonical(drives.roots[i], error);
    if (error) root = std::filesystem::path(drives.roots[i]).lexically_normal();
    std::string text = root.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    canonicalRoots_[i] = text;
  }
}

std::vector<std::string> HostPathResolver::CurrentComponents(int driveIndex) const {
  if (currentSet_[driveIndex]) return *currentSet_[driveIndex];
  const std::string cwd = WorkingDirectory();
  const std::string& root = canonicalRoots_[driveIndex];
  if (!IsUnder(root, cwd)) return {};
  return HostComponentsBelow(root, cwd);
}

std::string HostPathResolver::StartFolder(int driveIndex, bool rooted) const {
  std::string folder = canonicalRoots_[driveIndex];
  if (rooted) return folder;
  for (const std::string& component : CurrentComponents(driveIndex)) {
    folder = JoinHost(folder, component);
  }
  return folder;
}

int HostPathResolver::DriveOfHostPath(const std::string& canonicalPath) const {
  int best = -1;
  for (int i = 0; i < static_cast<int>(canonicalRoots_.size()); ++i) {
    if (!IsUnder(canonicalRoots_[i], canonicalPath)) continue;
    if (best < 0 || canonicalRoots_[i].size() > canonicalRoots_[best].size()) best = i;
  }
  return best;
}

int HostPathResolver::Resolve(std::string_view dosPath, HostLocation& resolved) const {
  DosPath parsed;
  if (int error = ParseDosPath(dosPath, parsed); error != dos_error::kNone) return error;
  const char letter = parsed.drive != 0 ? parsed.drive : CurrentDrive();
  if (!DriveValid(letter)) return dos_error::kInvalidDrive;
  const int drive = letter - 'A';
  const std::string& root = canonicalRoots_[drive];
  const std::vector<std::string>& components = parsed.components;
  const bool endsInName = !components.empty() && !IsDots(components.back());

  HostLocation result;
  result.nameEmpty = parsed.nameEmpty;
  std::string directory;
  if (int error = WalkDirectories(root, StartFolder(drive, parsed.rooted), components,
                                  components.size() - (endsInName ? 1 : 0), directory);
      error != dos_error::kNone) {
    return error;
  }
  if (!endsInName) {
    // The path names a folder itself: the drive's root, or where "." or ".." led.
    result.hostPath = directory;
    result.exists = true;
    if (directory == root) {
      result.directory = root;
      result.isDriveRoot = true;
    } else {
      const size_t slash = directory.rfind('/');
      result.directory = slash == 0 ? "/" : directory.substr(0, slash);
      result.hostName = result.givenName = directory.substr(slash + 1);
    }
    resolved = std::move(result);
    return dos_error::kNone;
  }
  result.directory = std::move(directory);
  const std::string& last = components.back();
  if (last.size() > NAME_MAX) return dos_error::kPathNotFound;
  result.givenName = HostNameOfDos(WithoutTrailingDot(last));
  const int lookup = LookupEntry(result.directory, last, result.hostName);
  if (lookup != dos_error::kNone && lookup != dos_error::kFileNotFound) return lookup;
  result.exists = lookup == dos_error::kNone;
  if (!result.exists) result.hostName = result.givenName;
  result.hostPath = JoinHost(result.directory, result.hostName);
  resolved = std::move(result);
  return dos_error::kNone;
}

std::string HostPathResolver::HostName(std::string_view dosPath) const {
  if (HostLocation resolved; Resolve(dosPath, resolved) == dos_error::kNone) {
    return resolved.hostPath;
  }
  DosPath parsed;
  if (ParseDosPath(dosPath, parsed) != dos_error::kNone) return HostNameOfDos(dosPath);
  const char letter = parsed.drive != 0 ? parsed.drive : CurrentDrive();
  if (!DriveValid(letter)) return HostNameOfDos(dosPath);
  const int drive = letter - 'A';
  const std::string start = StartFolder(drive, parsed.rooted);
  const std::vector<std::string>& components = parsed.components;
  // The longest run of folders that exists, then the rest as the path has it.
  for (size_t found = components.size(); found-- > 0;) {
    std::string name;
    if (WalkDirectories(canonicalRoots_[drive], start, components, found, name) !=
        dos_error::kNone) {
      continue;
    }
    for (size_t i = found; i < components.size(); ++i) {
      name = JoinHost(name, HostNameOfDos(components[i]));
    }
    return name;
  }
  return HostNameOfDos(dosPath);
}

int HostPathResolver::ResolveSearch(std::string_view spec, std::string& directory,
                                    bool& isDriveRoot, std::string& pattern) const {
  DosPath parsed;
  if (int error = ParseDosPath(spec, parsed); error != dos_error::kNone) return error;
  const char letter = parsed.drive != 0 ? parsed.drive : CurrentDrive();
  if (!DriveValid(letter)) return dos_error::kInvalidDrive;
  if (parsed.nameEmpty) return dos_error::kPathNotFound;
  const int drive = letter - 'A';
  // The last component is the pattern as written: ".." there is the entry "..", not a step up.
  pattern = parsed.components.back();
  std::string folder;
  if (int error = WalkDirectories(canonicalRoots_[drive], StartFolder(drive, parsed.rooted),
                                  parsed.components, parsed.components.size() - 1, folder);
      error != dos_error::kNone) {
    return error;
  }
  isDriveRoot = folder == canonicalRoots_[drive];
  directory = std::move(folder);
  return dos_error::kNone;
}

char HostPathResolver::CurrentDrive() const {
  const int drive = DriveOfHostPath(WorkingDirectory());
  if (drive >= 0) return static_cast<char>('A' + drive);
  // Working outside every drive: the first drive there is, at its root.
  for (int i = 0; i < static_cast<int>(canonicalRoots_.size()); ++i) {
    if (!canonicalRoots_[i].empty()) return static_cast<char>('A' + i);
  }
  return 'C';
}

int HostPathResolver::CurrentDirectoryOf(char letter, std::string& directory) const {
  letter = DosUpper(letter);
  if (!DriveValid(letter)) return dos_error::kInvalidDrive;
  std::string text = std::string(1, letter) + ":\\";
  // Host names keep their case: an exact name always resolves, even beside a case twin.
  for (const std::string& component : CurrentComponents(letter - 'A')) {
    text += DosNameOfHost(component);
    text += '\\';
  }
  directory = std::move(text);
  return dos_error::kNone;
}

int HostPathResolver::SetCurrentDirectory(std::string_view dosPath) {
  DosPath parsed;
  if (int error = ParseDosPath(dosPath, parsed); error != dos_error::kNone) return error;
  const char letter = parsed.drive != 0 ? parsed.drive : CurrentDrive();
  if (!DriveValid(letter)) return dos_error::kInvalidDrive;
  HostLocation where;
  if (int error = Resolve(dosPath, where); error != dos_error::kNone) return error;
  struct stat info;
  if (!where.exists || stat(where.hostPath.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return dos_error::kPathNotFound;
  }
  // The walk keeps the names it went through (a link stays a link) below the root, and a ".."
  // comes back under it or fails: the path lies below the root as text.
  const std::string& root = canonicalRoots_[letter - 'A'];
  if (!IsUnder(root, where.hostPath)) return dos_error::kPathNotFound;
  currentSet_[letter - 'A'] =
      where.isDriveRoot ? std::vector<std::string>{} : HostComponentsBelow(root, where.hostPath);
  return dos_error::kNone;
}

bool HostPathResolver::DriveValid(char letter) const {
  letter = DosUpper(letter);
  if (letter < 'A' || letter > 'Z') return false;
  const std::string& root = canonicalRoots_[letter - 'A'];
  struct stat info;
  return !root.empty() && stat(root.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string HostPathResolver::ToDosPath(std::string_view hostPath) const {
  if (hostPath.empty()) return {};
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(std::string(hostPath), error);
  if (error) return {};
  // A ".." is the host's: the parent of where the path before it leads, links followed. Only
  // what comes after the last one may be taken as written.
  std::filesystem::path throughDots;
  std::filesystem::path rest;
  for (const std::filesystem::path& element : path) {
    rest /= element;
    if (element == "..") {
      throughDots /= rest;
      rest.clear();
    }
  }
  if (!throughDots.empty()) {
    throughDots = std::filesystem::weakly_canonical(throughDots, error);
    if (error) return {};
    path = throughDots / rest;
  }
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
  std::string folder = canonicalRoots_[drive];
  for (size_t i = 0; i < components.size(); ++i) {
    const std::string& component = components[i];
    const std::string dosName = DosNameOfHost(component);
    // A name that does not come back from its DOS name (a backslash's stand-in, a byte that
    // is not UTF-8, code page characters that spell another) must lead back to it through the
    // folder: not to another entry of that DOS name, nor to a new file of another name.
    if (HostNameOfDos(dosName) != component) {
      std::string found;
      if (LookupEntry(folder, dosName, found) != dos_error::kNone || found != component) return {};
    }
    folder = JoinHost(folder, component);
    if (i > 0) dosPath += '\\';
    dosPath += dosName;
  }
  return dosPath;
}

}  // namespace vocamire
