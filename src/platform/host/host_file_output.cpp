#include "platform/host/host_file_output.h"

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

}  // namespace vocamire
