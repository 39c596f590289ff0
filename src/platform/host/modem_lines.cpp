#include "platform/host/modem_lines.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vocamire {

int DeviceModemLines::Open(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return errno;
  // Only a device may be opened read-write here: never a file someone named by mistake.
  if (!S_ISCHR(info.st_mode)) return kNotADevice;
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  int lines = 0;
  if (ioctl(fd, TIOCMGET, &lines) != 0) {
    const int error = errno;
    close(fd);
    return error;
  }
  fd_ = fd;
  return 0;
}

void DeviceModemLines::Close() {
  if (fd_ < 0) return;
  close(fd_);
  fd_ = -1;
}

int DeviceModemLines::Get(int& lines) { return ioctl(fd_, TIOCMGET, &lines) == 0 ? 0 : errno; }

int DeviceModemLines::Raise(int lines) { return ioctl(fd_, TIOCMBIS, &lines) == 0 ? 0 : errno; }

int DeviceModemLines::Set(int lines) { return ioctl(fd_, TIOCMSET, &lines) == 0 ? 0 : errno; }

}  // namespace vocamire
