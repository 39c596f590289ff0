#include "platform/host/private/host_directory_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/dos_case.h"
#include "platform/host/host_dos_file_system.h"
#include "platform/host/private/dos_wildcard.h"
#include "platform/host/private/host_name.h"
#include "platform/host/private/host_path_resolver.h"
#include "platform/path_split.h"

namespace vocamire {
namespace {

constexpr uint8_t kSelectableAttributes =
    dos_attr::kHidden | dos_attr::kSystem | dos_attr::kDirectory;

// A search reports ordinary files always, and directories, hidden and system entries only when
// the attribute mask asks for each of the attributes they carry.
bool Selected(uint8_t entryAttributes, uint8_t mask) {
  return (entryAttributes & kSelectableAttributes & ~mask) == 0;
}

// How one host entry looks to a search; nothing when it cannot be examined (a dangling link).
// Directories get kDirectory, regular files kArchive, and what DOS had no word for (devices,
// pipes, sockets) kSystem, which keeps them out of ordinary listings. Names starting with "."
// are hidden; files this user may not write are read-only (DOS ignores that on directories).
// The name is the host name's in code page 437, ASCII letters upper-cased.
std::optional<DosFindData> DescribeEntry(const std::string& directory,
                                         const std::string& hostName) {
  const std::string path = JoinHost(directory, hostName);
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  DosFindData data;
  data.name = DosUpper(DosNameOfHost(hostName));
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

// Every match of a wildcard pattern (on the DOS names), sorted by reported name. When several
// host names report as the same DOS name, the one a path of that name opens is kept: the host
// name of the reported one itself, else the lowest in byte order.
int ListMatches(const std::string& directory, bool isDriveRoot, std::string_view pattern,
                uint8_t attributes, std::vector<DosFindData>& found) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return DosErrorFromErrno(errno, true);
  struct Match {
    std::string hostName;
    DosFindData data;  // what is reported
    bool exact;        // hostName is the host name of the reported name
  };
  std::vector<Match> matches;
  while (const dirent* entry = readdir(dir)) {
    const std::string hostName = entry->d_name;
    if (hostName == "." || hostName == "..") continue;
    if (!MatchDosWildcard(pattern, DosNameOfHost(hostName))) continue;
    std::optional<DosFindData> data = DescribeEntry(directory, hostName);
    if (data && Selected(data->attributes, attributes)) {
      const bool exact = hostName == HostNameOfDos(data->name);
      matches.push_back({hostName, std::move(*data), exact});
    }
  }
  closedir(dir);
  std::sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
    if (a.data.name != b.data.name) return a.data.name < b.data.name;
    if (a.exact != b.exact) return a.exact;
    return a.hostName < b.hostName;
  });
  // DOS lists "." and ".." first in every directory but a drive's root.
  std::vector<DosFindData> results;
  if (!isDriveRoot && Selected(dos_attr::kDirectory, attributes)) {
    for (const char* dots : {".", ".."}) {
      if (MatchDosWildcard(pattern, dots)) results.push_back({dots, dos_attr::kDirectory, 0});
    }
  }
  for (size_t i = 0; i < matches.size(); ++i) {
    if (i > 0 && matches[i].data.name == matches[i - 1].data.name) continue;
    results.push_back(matches[i].data);
  }
  found = std::move(results);
  return dos_error::kNone;
}

struct FindResults {
  std::vector<DosFindData> entries;
  size_t next = 0;
};

}  // namespace

bool IsReadOnly(const std::string& path, const struct stat& info) {
  if (geteuid() == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

int FindInFirst(const std::string& directory, bool isDriveRoot, const std::string& pattern,
                uint8_t attributes, DosFindState& state, DosFindData& found) {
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

int FindInNext(DosFindState& state, DosFindData& found) {
  // The state is this file's own, from FindInFirst: the directory as it was then.
  auto* results = static_cast<FindResults*>(state.impl.get());
  if (results == nullptr || results->next >= results->entries.size()) {
    return dos_error::kNoMoreFiles;
  }
  found = results->entries[results->next++];
  return dos_error::kNone;
}

}  // namespace vocamire
