#include "vocamire/tool_files.h"

#include <filesystem>

#include "sound/sample_clock.h"
#include "sound/sound_image.h"
#include "vocamire/command.h"

namespace vocamire::cli {

std::string DosPathOf(const HostDosFileSystem& files, std::string_view hostPath) {
  std::error_code error;
  std::filesystem::path absolute =
      std::filesystem::absolute(std::filesystem::path(hostPath), error);
  if (error) return {};
  return files.ToDosPath(absolute.lexically_normal().string());
}

std::string DescribeStatus(Status status) {
  std::string words;
  switch (status) {
    case 258:
      words = "file not found";
      break;
    case 259:
      words = "folder not found";
      break;
    case 260:
      words = "too many open files";
      break;
    case 261:
      words = "access denied";
      break;
    case 262:
      words = "invalid handle";
      break;
    case 271:
      words = "invalid drive";
      break;
    case 274:
      words = "no matching file";
      break;
    case 339:
      words = "device error";
      break;
    case -1:
      words = "not a library";
      break;
    case -2:
      words = "library index corrupted";
      break;
    case -3:
      words = "no entry of that name";
      break;
    case -4:
      words = "unexpected end of library";
      break;
    case -6:
      words = "data error in library";
      break;
    case -7:
      words = "entry of the wrong kind";
      break;
    case -8:
      words = "does not fit a library entry";
      break;
    case 2:
      words = "bad entry name";
      break;
    case 255:
      words = "library header not written whole";
      break;
    default:
      words = "error";
      break;
  }
  return words + " (status " + std::to_string(status) + ")";
}

bool ReadSoundArgument(std::string_view command, HostDosFileSystem& files,
                       std::string_view hostPath, std::vector<uint8_t>& area, uint16_t& length) {
  std::string name(hostPath);
  std::string dosPath = DosPathOf(files, hostPath);
  if (dosPath.empty()) {
    Failure(command, name + ": not on any drive");
    return false;
  }
  area.assign(sample_clock::kAreaBytes, 0);
  Status status = kStatusOk;
  length = 0;
  ReadSoundFile(files, dosPath, length, area, status);
  if (status != kStatusOk) {
    Failure(command, "cannot read " + name + ": " + DescribeStatus(status));
    return false;
  }
  if (length == 0) {
    Failure(command, name + " is empty: there is no sound in it");
    return false;
  }
  return true;
}

}  // namespace vocamire::cli
