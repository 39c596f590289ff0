#include "platform/host/host_file_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host/private/host_replacement.h"

namespace vocamire {

int ReplaceHostFile(const std::string& path, std::span<const uint8_t> bytes) {
  HostReplacement replacement;
  if (int failure = StartHostReplacement(path, replacement); failure != 0) return failure;
  int failure = 0;
  for (size_t written = 0; written < bytes.size() && failure == 0;) {
    const ssize_t n = write(replacement.fd, bytes.data() + written, bytes.size() - written);
    if (n > 0) {
      written += static_cast<size_t>(n);
    } else if (n == 0) {
      failure = ENOSPC;
    } else if (errno != EINTR) {
      failure = errno;
    }
  }
  if (failure == 0) {
    failure = FinishHostReplacement(replacement);
  } else {
    AbandonHostReplacement(replacement);
  }
  close(replacement.fd);
  return failure;
}

int CheckHostOutputPath(const std::string& path, std::string& folder) {
  folder = HostFolderOf(path);
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return EISDIR;
  if (stat(folder.c_str(), &info) != 0) return errno;
  if (!S_ISDIR(info.st_mode)) return ENOTDIR;
  // The temporary is created in the folder: writing and searching it are both needed.
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return errno;
  return 0;
}

}  // namespace vocamire
