#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/library_walk.h"
#include "library/sound_library.h"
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

// Refuses a file that is there but cannot be read whole, before it is read whole or rewritten:
// no ordinary file (a folder, a device such as /dev/zero, whose reading would never end), a
// link loop, or one over 1 GiB (no library or source is anywhere near it). Says "VERB NAME:
// why" on err (verb: "cannot read", "cannot write") and returns false. A missing file passes:
// what reads or creates it tells.
bool CheckWholeFile(ToolContext& context, std::string_view command, const FileArgument& file,
                    std::string_view verb);

// Words for a failed operation on file: the host path's problem when the status is a DOS
// error and the path shows one, else the status's words.
std::string FileProblem(const FileArgument& file, Status status);

// Reads the whole of file, one CheckWholeFile passes; on failure says "cannot read NAME: why"
// on err and returns false.
bool ReadWholeArgument(ToolContext& context, std::string_view command, HostDosFileSystem& files,
                       const FileArgument& file, std::vector<uint8_t>& bytes);

// The messages for a library's first fault, safe to print: "offset 26: entry "HELLO": record
// mark ..."; "NAME: not a library ..." for a file without the library mark (or cut short
// before it); "NAME is damaged: offset ... (vocamire lib check lists every problem)".
std::string FaultText(const LibraryFault& fault);
std::string NotALibraryText(const FileArgument& library, const LibraryFault& fault);
std::string DamagedLibraryText(const FileArgument& library, const LibraryFault& fault);

// Opens library through the open-library layer for reading only, as the programs open a
// library they only read (an installed, read-only one serves too). False when it has said why
// on err: "cannot open NAME: why", a folder or a missing file among the reasons.
bool OpenLibraryArgument(ToolContext& context, std::string_view command, HostDosFileSystem& files,
                         const FileArgument& library, SoundLibrary& opened);

// The message for a lookup of quotedName that found nothing: "NAME has no entry "X"", or, when
// the library is damaged so that the lookup could not see all of it, what damages it.
std::string NoEntryText(HostDosFileSystem& files, const FileArgument& library,
                        const std::string& quotedName);

// "cannot read " or "cannot write " for a library edit that failed with status: a failure after
// the library was read whole came from the write, and so did one that denied the opening for a
// change, found another writer's lock held too long, or (for an edit that creates a missing
// library) found no folder to create it in.
std::string_view EditFailureVerb(bool libraryRead, Status status, bool creates);

// Whether two host names reach the same existing file (the same device and inode, through any
// path or link), as the file layer tells.
bool SameFile(HostDosFileSystem& files, const std::string& a, const std::string& b);

// A sound file read for a command: its first 65535 bytes at most, as a sound image.
struct SoundArgument : SoundImage {
  uint64_t fileBytes = 0;  // the whole file's size, which may be more
};

// Resolves hostName into file (as ResolveFile) and reads the sound file. On failure it has said
// why on err and returns false: a name ResolveFile refuses, an unreadable file, an empty one
// (there is no sound in it), a sound library (it starts with the library mark) and a WAV file
// (it starts with the RIFF and WAVE marks; import turns it into a sound).
bool ReadSoundArgument(ToolContext& context, std::string_view command, HostDosFileSystem& files,
                       std::string_view hostName, FileArgument& file, SoundArgument& sound);

// The warning for a sound file over 65535 bytes, of which only the first 65535 are used.
void WarnIfSoundCut(ToolContext& context, std::string_view command, const FileArgument& file,
                    const SoundArgument& sound);

// Whether out is an existing file that starts with the library mark.
bool IsSoundLibrary(HostDosFileSystem& files, const FileArgument& out);

// Refuses an output of another kind (kind: "a sound file", "a WAV file") that would take the
// place of a sound library: a slip of the name would cost every entry. On refusal it has said
// why on err and returns false.
bool RefuseLibraryOutput(ToolContext& context, std::string_view command, HostDosFileSystem& files,
                         const FileArgument& out, std::string_view kind);

// Refuses a WAV file to write (export's, or --audio=wav:FILE) that would take the place of the
// sound it is made from (input, when given) or of a sound library. True when it may be written;
// else it has said why on err.
bool CheckWavOutput(ToolContext& context, std::string_view command, HostDosFileSystem& files,
                    const std::string& wavPath, const FileArgument* input);

// Says "cannot write NAME: why" on err for an output that failed with dosError, in the words
// FileProblem gives; returns false.
bool OutputFailure(ToolContext& context, std::string_view command, const FileArgument& out,
                   int dosError);

// Whether out can take a sound file, tried the way it will be written (its new file started
// beside it, then dropped), so that long work (a recording, an encoding) is not done for a
// name that cannot take the result: a folder, a missing folder, a sound library, a file that
// may not be replaced. False when it has said why on err, naming the file.
bool CheckSoundOutput(ToolContext& context, std::string_view command, HostDosFileSystem& files,
                      const FileArgument& out);

// Writes the first 65535 bytes of image at most as the sound file out, through a new file that
// takes its place once complete; never over a sound library. False when it has said why on
// err, naming the file: a full disk among the reasons, which leaves the old file as it was.
bool WriteSoundArgument(ToolContext& context, std::string_view command, HostDosFileSystem& files,
                        const FileArgument& out, std::span<const uint8_t> image);

}  // namespace vocamire::cli
