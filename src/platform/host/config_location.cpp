#include "platform/host/config_location.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/host/host_dos_file_system.h"
#include "platform/path_split.h"

namespace vocamire {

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
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
    folder = std::filesystem::path(home) / ".config";
  } else {
    return besideProgram;
  }
  folder /= "vocamire";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::string directory, name;
  SplitPath(besideProgram, directory, name);
  const std::string dosFolder = files.ToDosPath(folder.string());
  if (error || dosFolder.empty()) return besideProgram;
  return dosFolder + "\\" + name;
}

}  // namespace vocamire
