#include "vocamire/tool_files.h"

#include <limits.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "library/library_file.h"
#include "library/library_format.h"
#include "library/status_words.h"
#include "platform/terminal_text.h"
#include "sound/sample_clock.h"
#include "sound/sound_image.h"
#include "vocamire/command.h"

namespace vocamire::cli {
namespace {

// Read whole, a file takes as much memory: a library holds at most 500 sounds of 64 KiB.
constexpr uintmax_t kMaxWholeFileBytes = uintmax_t{1} << 30;

}  // namespace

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

bool CheckWholeFile(ToolContext& context, std::string_view command, const FileArgument& file,
                    std::string_view verb) {
  std::string problem = HostPathProblem(file.hostName);
  std::error_code error;
  if (const uintmax_t bytes = std::filesystem::file_size(file.hostName, error);
      problem.empty() && !error && bytes > kMaxWholeFileBytes) {
    problem = "too large (over 1 GiB) for a library or a source";
  }
  if (problem.empty()) return true;
  Failure(context, command, std::string(verb) + " " + file.hostName + ": " + problem);
  return false;
}

std::string FileProblem(const FileArgument& file, Status status) {
  if (status > StatusFromDosError(0)) {
    if (std::string problem = HostPathProblem(file.hostName); !problem.empty()) return problem;
  }
  return DescribeStatus(status);
}

bool OpenLibraryArgument(ToolContext& context, std::string_view command, HostDosFileSystem& files,
                         const FileArgument& library, SoundLibrary& opened) {
  Status status = kStatusOk;
  FileExists(files, library.dosPath, status);
  if (status == kStatusOk) opened.OpenLibraryReadOnly(library.dosPath, status);
  if (status == kStatusOk) return true;
  // Opened, a folder would read as no library: the host tells what it is.
  std::string problem = HostPathProblem(library.hostName);
  if (problem.empty()) problem = FileProblem(library, status);
  Failure(context, command, "cannot open " + library.hostName + ": " + problem);
  return false;
}

std::string NoEntryText(HostDosFileSystem& files, const FileArgument& library,
                        const std::string& quotedName) {
  std::vector<uint8_t> bytes;
  Status status = kStatusOk;
  if (HostPathProblem(library.hostName).empty()) {
    ReadWholeFile(files, library.dosPath, bytes, status);
  }
  if (status == kStatusOk) {
    const LibraryWalk walk = WalkLibrary(bytes);
    if (walk.isLibrary && !walk.faults.empty()) {
      return library.hostName + " has no entry " + quotedName + " where it can be read; it is " +
             "damaged: " + FaultText(walk.faults.front()) +
             " (vocamire lib check lists every problem)";
    }
  }
  return library.hostName + " has no entry " + quotedName;
}

std::string_view EditFailureVerb(bool libraryRead, Status status, bool creates) {
  const bool writeRefused = status == StatusFromDosError(dos_error::kAccessDenied) ||
                            status == StatusFromDosError(dos_error::kLockViolation) ||
                            (creates && status == StatusFromDosError(dos_error::kPathNotFound));
  return libraryRead || writeRefused ? "cannot write " : "cannot read ";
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
  // Played as one-bit samples, a WAV file's bytes are only noise.
  const auto marks = [&](size_t at, std::string_view mark) {
    return sound.length >= at + mark.size() &&
           std::equal(mark.begin(), mark.end(), sound.area.begin() + at);
  };
  if (marks(0, "RIFF") && marks(8, "WAVE")) {
    Failure(context, command,
            file.hostName + " is a WAV file, not a sound file (vocamire import turns it into " +
                "one)");
    return false;
  }
  return true;
}

bool IsSoundLibrary(HostDosFileSystem& files, const FileArgument& out) {
  // Only a file is looked into: a read from a terminal written to would wait for a key.
  std::error_code error;
  if (!std::filesystem::is_regular_file(out.hostName, error)) return false;
  DosHandle handle = 0;
  if (files.Open(out.dosPath, DosOpenMode::kRead, handle) != dos_error::kNone) return false;
  std::array<uint8_t, library_format::kHeaderBytes> header{};
  size_t read = 0;
  const bool readHeader = files.Read(handle, header, read) == dos_error::kNone;
  files.Close(handle);
  return readHeader && ParseLibraryHeader(std::span(header).first(read)).has_value();
}

bool RefuseLibraryOutput(ToolContext& context, std::string_view command, HostDosFileSystem& files,
                         const FileArgument& out, std::string_view kind) {
  if (!IsSoundLibrary(files, out)) return true;
  Failure(context, command,
          out.hostName + " is a sound library; " + std::string(kind) +
              " would take its place (name another file)");
  return false;
}

bool CheckWavOutput(ToolContext& context, std::string_view command, HostDosFileSystem& files,
                    const std::string& wavPath, const FileArgument* input) {
  // The WAV is written by its host name: one the file layer would read otherwise (a \, a
  // wildcard) is neither the sound nor a library it could tell.
  std::error_code error;
  const std::string absolute = std::filesystem::absolute(wavPath, error).string();
  if (error || absolute.find_first_of("\\*?") != std::string::npos) return true;
  const FileArgument wav{wavPath, files.ToDosPath(absolute)};
  if (wav.dosPath.empty()) return true;
  if (input != nullptr && SameFile(files, input->hostName, wav.hostName)) {
    Failure(context, command, wav.hostName + " is the sound file itself; name another WAV file");
    return false;
  }
  return RefuseLibraryOutput(context, command, files, wav, "a WAV file");
}

bool OutputFailure(ToolContext& context, std::string_view command, const FileArgument& out,
                   int dosError) {
  Failure(context, command,
          "cannot write " + out.hostName + ": " + FileProblem(out, StatusFromDosError(dosError)));
  return false;
}

bool CheckSoundOutput(ToolContext& context, std::string_view command, HostDosFileSystem& files,
                      const FileArgument& out) {
  if (!RefuseLibraryOutput(context, command, files, out, "a sound file")) return false;
  DosHandle handle = 0;
  if (int error = files.StartReplacement(out.dosPath, handle); error != dos_error::kNone) {
    return OutputFailure(context, command, out, error);
  }
  files.Close(handle);  // dropped: nothing is left of the try
  return true;
}

bool WriteSoundArgument(ToolContext& context, std::string_view command, HostDosFileSystem& files,
                        const FileArgument& out, std::span<const uint8_t> image) {
  if (!RefuseLibraryOutput(context, command, files, out, "a sound file")) return false;
  image = image.first(std::min<size_t>(image.size(), sample_clock::kMaxLength));
  size_t written = 0;
  int error = WriteWholeFileSafely(files, out.dosPath, image, written);
  if (error == dos_error::kNone && written < image.size()) error = dos_error::kDiskFull;
  return error == dos_error::kNone || OutputFailure(context, command, out, error);
}

void WarnIfSoundCut(ToolContext& context, std::string_view command, const FileArgument& file,
                    const SoundArgument& sound) {
  if (sound.fileBytes <= sample_clock::kMaxLength) return;
  Warning(context, command,
          file.hostName + " has " + std::to_string(sound.fileBytes) +
              " bytes; a sound file holds at most " + std::to_string(sample_clock::kMaxLength) +
              ", the rest is left out");
}

bool ReadWholeArgument(ToolContext& context, std::string_view command, HostDosFileSystem& files,
                       const FileArgument& file, std::vector<uint8_t>& bytes) {
  if (!CheckWholeFile(context, command, file, "cannot read")) return false;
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
