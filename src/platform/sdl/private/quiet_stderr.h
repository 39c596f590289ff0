#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace vocamire {

// Sound libraries under SDL (ALSA's above all) print their own complaints to stderr when there
// is no device, which would land in the middle of a full-screen terminal. SDL's error string
// says the same in one line, so stderr is closed while a device is looked for.
class QuietStderr {
 public:
  QuietStderr() : saved_(dup(STDERR_FILENO)) {
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

}  // namespace vocamire
