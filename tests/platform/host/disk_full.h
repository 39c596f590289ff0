#pragma once

// A full disk for the tests, real to every write call: the process may not make any file
// longer than a limit (RLIMIT_FSIZE), so a write past it fails as a full disk does (EFBIG,
// which the file layer takes as one). SIGXFSZ, which would end the process, is ignored
// meanwhile. Both are put back when the object goes.

#include <signal.h>
#include <sys/resource.h>

#include <cstddef>

namespace vocamire::testing {

class DiskFull {
 public:
  explicit DiskFull(size_t roomBytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    savedHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = static_cast<rlim_t>(roomBytes);
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~DiskFull() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, savedHandler_);
  }
  DiskFull(const DiskFull&) = delete;
  DiskFull& operator=(const DiskFull&) = delete;

 private:
  rlimit saved_{};
  sighandler_t savedHandler_ = SIG_DFL;
};

}  // namespace vocamire::testing
