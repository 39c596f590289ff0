#include "platform/host/config_location.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/host/host_dos_file_system.h"
#include "platform/path_split.h"

namespace vocamire {
namespace {

// The user's home: $HOME, else the password database's entry (a service or a cron job may run
// without HOME). Empty when neither gives an absolute path.
std::filesystem::path UserHome() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return {};
}

}  // namespace

std::string ConfigFileLocation(HostDosFileSystem& files, const std::string& besideProgram,
                               bool installed) {
  std::string hostPath;
  if (files.ToHostPath(besideProgram, hostPath) == 0) {
    const std::filesystem::path beside(hostPath);
    std::error_code error;
    if (std::filesystem::exists(beside, error) ||
        (!installed && access(beside.parent_path().c_str(), W_OK) == 0)) {
      return besideProgram;
    }
  }
  std::filesystem::path folder;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/') {
    folder = config;
  } else if (const std::filesystem::path home = UserHome(); !home.empty()) {
    folder = home / ".config";
  } else {
    return besideProgram;
  }
  folder /= "vocamire";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::string directory, name;
  SplitPath(besideProgram, directory, name);
  const std::string dosFolder = files.ToDosPath(folder.string());
  // An installed program never writes into its own folder (root could, and would leave a file
  // in /usr/bin): when the user's folder cannot be made, writing the file there fails and says
  // so, as any other write error does.
  if (dosFolder.empty() || (error && !installed)) return besideProgram;
  return dosFolder + "\\" + name;
}

}  // namespace vocamire
