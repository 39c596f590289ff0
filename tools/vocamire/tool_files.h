#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/library_walk.h"
#include "platform/host/host_dos_file_system.h"
#include "sound/sound_image.h"
#include "sound/status.h"
#include "vocamire/tool.h"

namespace vocamire::cli {

// A file named on the command line (relative to the working folder), and the DOS path the
// file layer knows it by: the tool goes through the same file layer as the programs.
struct FileArgument {
  std::string hostName;
  std::string dosPath;
};

// Finds the DOS path of hostName. A name the file layer would read otherwise is refused, with
// its reason on err: a backslash (a DOS folder separator) or * or ? (DOS wildcards) anywhere in
// the path, or a path on no drive.
bool ResolveFile(ToolContext& context, std::string_view command, const HostDosFileSystem& files,
                 std::string_view hostName, FileArgument& file);

// Why an operation on the host path failed where the DOS status would mislead: it is a folder,
// not an ordinary file, a link loop, or a name longer than the host allows. Empty otherwise
// (a missing file among them).
std::string HostPathProblem(const std::string& hostName);

// Words for a failed operation on file: the host path's problem when the status is a DOS
// error and the path shows one, else the status's words.
std::string FileProblem(const FileArgument& file, Status status);

// The start of the message of a failed library change ("cannot write ", ...): a library opened
// to be changed and refused (read-only, another user's, not a regular file) cannot be changed,
// which is not a failure to read it.
std::string LibraryChangeFailure(bool libraryRead, Status status);

// Reads the whole of file; on failure says "cannot read NAME: why" on err and returns false.
bool ReadWholeArgument(ToolContext& context, std::string_view command, HostDosFileSystem& files,
                       const FileArgument& file, std::vector<uint8_t>& bytes);

// The messages for a library's first fault, safe to print: "offset 26: entry "HELLO": record
// mark ..."; "NAME: not a library ..." for a file without the library mark (or cut short
// before it); "NAME is damaged: offset ... (vocamire lib check lists every problem)".
std::string FaultText(const LibraryFault& fault);
std::string NotALibraryText(const FileArgument& library, const LibraryFault& fault);
std::string DamagedLibraryText(const FileArgument& library, const LibraryFault& fault);

// Whether two host names reach the same existing file (the same device and inode, through any
// path or link), as the file layer tells.
bool SameFile(HostDosFileSystem& files, const std::string& a, const std::string& b);

// A sound file read for a command: its first 65535 bytes at most, as a sound image.
struct SoundArgument : SoundImage {
  uint64_t fileBytes = 0;  // the whole file's size, which may be more
};

// Resolves hostName into file (as ResolveFile) and reads the sound file. On failure it has said
// why on err and returns false: a name ResolveFile refuses, an unreadable file, an empty one
// (there is no sound in it) and a sound library (it starts with the library mark).
bool ReadSoundArgument(ToolContext& context, std::string_view command, HostDosFileSystem& files,
                       std::string_view hostName, FileArgument& file, SoundArgument& sound);

// The warning for a sound file over 65535 bytes, of which only the first 65535 are used.
void WarnIfSoundCut(ToolContext& context, std::string_view command, const FileArgument& file,
                    const SoundArgument& sound);

// Writes image as the sound file out (through a new file that takes its place once complete).
// On failure it has said why on err, naming the file, and returns false: a full disk among
// them, which leaves the old file as it was.
bool WriteSoundArgument(ToolContext& context, std::string_view command, HostDosFileSystem& files,
                        const FileArgument& out, std::span<const uint8_t> image);

}  // namespace vocamire::cli
