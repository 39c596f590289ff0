#include "vocamire/tool_files.h"

#include <limits.h>

#include <algorithm>
#include <filesystem>

#include "library/library_file.h"
#include "library/library_format.h"
#include "library/status_words.h"
#include "sound/sample_clock.h"
#include "sound/sound_image.h"
#include "vocamire/command.h"
#include "vocamire/terminal_text.h"

namespace vocamire::cli {

bool ResolveFile(ToolContext& context, std::string_view command, const HostDosFileSystem& files,
                 std::string_view hostName, FileArgument& file) {
  file.hostName = std::string(hostName);
  std::error_code error;
  // Not normalised here: ".." is the file layer's to resolve, the host's way (after links).
  const std::string absolute = std::filesystem::absolute(std::filesystem::path(hostName), error);
  if (error) {
    Failure(context, command, file.hostName + ": " + error.message());
    return false;
  }
  if (absolute.find_first_of("\\*?") != std::string::npos) {
    Failure(context, command,
            file.hostName + ": a name with \\, * or ? cannot be used (the DOS file layer reads " +
                "\\ as a folder separator and * and ? as wildcards)");
    return false;
  }
  file.dosPath = files.ToDosPath(absolute);
  if (file.dosPath.empty()) {
    Failure(context, command, file.hostName + ": not on any drive");
    return false;
  }
  return true;
}

std::string HostPathProblem(const std::string& hostName) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(hostName, error);
  if (error == std::errc::too_many_symbolic_link_levels) {
    return "a link loop (too many levels of symbolic links)";
  }
  if (error == std::errc::filename_too_long) {
    return "the name is longer than the host allows (" + std::to_string(NAME_MAX) +
           " bytes a name, " + std::to_string(PATH_MAX - 1) + " a path)";
  }
  if (error) return {};
  if (std::filesystem::is_directory(status)) return "it is a folder";
  if (!std::filesystem::is_regular_file(status)) return "it is not an ordinary file";
  return {};
}

std::string FileProblem(const FileArgument& file, Status status) {
  if (status > StatusFromDosError(0)) {
    if (std::string problem = HostPathProblem(file.hostName); !problem.empty()) return problem;
  }
  return DescribeStatus(status);
}

std::string LibraryChangeFailure(bool libraryRead, Status status) {
  if (libraryRead) return "cannot write ";
  return status == StatusFromDosError(dos_error::kAccessDenied) ? "cannot change " : "cannot read ";
}

bool SameFile(HostDosFileSystem& files, const std::string& a, const std::string& b) {
  std::error_code error;
  const std::string dosA = files.ToDosPath(std::filesystem::absolute(a, error).string());
  const std::string dosB = files.ToDosPath(std::filesystem::absolute(b, error).string());
  bool same = false;
  return !dosA.empty() && !dosB.empty() && files.SameFile(dosA, dosB, same) == 0 && same;
}

bool ReadSoundArgument(ToolContext& context, std::string_view command, HostDosFileSystem& files,
                       std::string_view hostName, FileArgument& file, SoundArgument& sound) {
  if (!ResolveFile(context, command, files, hostName, file)) return false;
  Status status = kStatusOk;
  ReadSoundFile(files, file.dosPath, sound.length, sound.area, status);
  if (status != kStatusOk) {
    Failure(context, command, "cannot read " + file.hostName + ": " + FileProblem(file, status));
    return false;
  }
  // The layer reads no more than a sound holds; the host tells what was left.
  std::error_code error;
  const uintmax_t fileBytes = std::filesystem::file_size(file.hostName, error);
  sound.fileBytes = error ? sound.length : std::max<uint64_t>(fileBytes, sound.length);
  if (sound.length == 0) {
    Failure(context, command, file.hostName + " is empty: there is no sound in it");
    return false;
  }
  const std::string_view magic = library_format::kMagic;
  if (sound.length >= magic.size() && std::equal(magic.begin(), magic.end(), sound.area.begin())) {
    Failure(context, command,
            file.hostName + " is a sound library, not a sound file (vocamire lib list shows " +
                "its entries)");
    return false;
  }
  return true;
}

void WarnIfSoundCut(ToolContext& context, std::string_view command, const FileArgument& file,
                    const SoundArgument& sound) {
  if (sound.fileBytes <= sample_clock::kMaxLength) return;
  Warning(context, command,
          file.hostName + " has " + std::to_string(sound.fileBytes) +
              " bytes; a sound file holds at most " + std::to_string(sample_clock::kMaxLength) +
              ", the rest is left out");
}

bool WriteSoundArgument(ToolContext& context, std::string_view command, HostDosFileSystem& files,
                        const FileArgument& out, std::span<const uint8_t> image) {
  const auto wanted =
      static_cast<uint16_t>(std::min<size_t>(image.size(), sample_clock::kMaxLength));
  uint16_t length = wanted;
  Status status = kStatusOk;
  SaveSoundFile(files, out.dosPath, length, image, status);
  if (status == kStatusOk && length != wanted) status = StatusFromDosError(dos_error::kDiskFull);
  if (status != kStatusOk) {
    Failure(context, command, out.hostName + ": " + FileProblem(out, status));
    return false;
  }
  return true;
}

bool ReadWholeArgument(ToolContext& context, std::string_view command, HostDosFileSystem& files,
                       const FileArgument& file, std::vector<uint8_t>& bytes) {
  Status status = kStatusOk;
  ReadWholeFile(files, file.dosPath, bytes, status);
  if (status == kStatusOk) return true;
  Failure(context, command, "cannot read " + file.hostName + ": " + FileProblem(file, status));
  return false;
}

std::string FaultText(const LibraryFault& fault) {
  return "offset " + std::to_string(fault.offset) + ": " + EntryNameText(fault.what);
}

std::string NotALibraryText(const FileArgument& library, const LibraryFault& fault) {
  return library.hostName + ": " + EntryNameText(fault.what);
}

std::string DamagedLibraryText(const FileArgument& library, const LibraryFault& fault) {
  return library.hostName + " is damaged: " + FaultText(fault) +
         " (vocamire lib check lists every problem)";
}

}  // namespace vocamire::cli
