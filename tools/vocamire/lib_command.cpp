#include <cstdio>
#include <string>
#include <vector>

#include "library/codec.h"
#include "library/library_builder.h"
#include "library/library_check.h"
#include "library/library_file.h"
#include "library/library_walk.h"
#include "library/sound_library.h"
#include "platform/host/host_dos_file_system.h"
#include "sound/sample_clock.h"
#include "sound/sound_image.h"
#include "vocamire/command.h"
#include "vocamire/tool_files.h"

namespace vocamire::cli {

const std::string_view kLibHelp =
    "Usage: vocamire lib list FILE.SLB\n"
    "       vocamire lib check FILE.SLB\n"
    "       vocamire lib extract FILE.SLB NAME OUT.VMR\n"
    "       vocamire lib new FILE.SLB [--force]\n"
    "       vocamire lib add FILE.SLB NAME IN.VMR\n"
    "\n"
    "Works on sound libraries.\n"
    "  list     one line per entry, in index order: name, kind, compression method, stored\n"
    "           and expanded size in bytes, and the offset of its record\n"
    "  check    reads the header, every index entry and record, and expands every stream;\n"
    "           names each problem with its offset. Exit code 0 only for a whole library\n"
    "  extract  writes the sound entry NAME (any case) to a sound file\n"
    "  new      creates an empty library; --force empties an existing file\n"
    "  add      compresses a sound file (1 to 65535 bytes) into a new entry NAME (1 to 40\n"
    "           characters, stored in upper case) at the end of the library\n"
    "\n"
    "Exit codes: 0 done, 1 a file is missing, not a library, damaged, or lacks the entry,\n"
    "2 wrong arguments.\n";

namespace {

constexpr std::string_view kCommand = "lib";

// A file named on the command line, with the DOS path the file layer knows it by.
struct FileArgument {
  std::string hostName;
  std::string dosPath;
};

bool ResolveFile(const HostDosFileSystem& files, std::string_view hostName, FileArgument& file) {
  file.hostName = std::string(hostName);
  file.dosPath = DosPathOf(files, hostName);
  if (file.dosPath.empty()) {
    Failure(kCommand, file.hostName + ": not on any drive");
    return false;
  }
  return true;
}

bool ReadLibraryBytes(HostDosFileSystem& files, const FileArgument& library,
                      std::vector<uint8_t>& bytes) {
  Status status = kStatusOk;
  ReadWholeFile(files, library.dosPath, bytes, status);
  if (status != kStatusOk) {
    Failure(kCommand, "cannot read " + library.hostName + ": " + DescribeStatus(status));
    return false;
  }
  return true;
}

std::string KindName(uint8_t kind) {
  if (kind == static_cast<uint8_t>(EntryKind::kSound)) return "sound";
  if (kind == static_cast<uint8_t>(EntryKind::kScreen)) return "screen";
  return "kind " + std::to_string(kind);
}

void PrintFault(FILE* out, const FileArgument& library, const LibraryFault& fault) {
  std::fprintf(out, "%s: offset %u: %s\n", library.hostName.c_str(), fault.offset,
               fault.what.c_str());
}

int RunList(HostDosFileSystem& files, const FileArgument& library) {
  std::vector<uint8_t> bytes;
  if (!ReadLibraryBytes(files, library, bytes)) return 1;
  LibraryWalk walk = WalkLibrary(bytes);
  if (!walk.isLibrary) {
    return Failure(kCommand, library.hostName + ": " + walk.faults[0].what);
  }
  if (!walk.entries.empty()) {
    std::printf("%-40s  %-6s  %6s  %6s  %8s  %10s\n", "NAME", "KIND", "METHOD", "STORED",
                "EXPANDED", "OFFSET");
  }
  for (const LibraryEntry& entry : walk.entries) {
    std::string method = "-";
    std::string stored = "-";
    std::string expanded = "-";
    if (entry.kind == static_cast<uint8_t>(EntryKind::kSound)) {
      method = std::to_string(entry.method);
      stored = std::to_string(entry.storedSize);
      expanded = std::to_string(entry.expandedSize);
    } else if (entry.kind == static_cast<uint8_t>(EntryKind::kScreen) && entry.recordLength >= 3) {
      stored = std::to_string(entry.recordLength - 3);  // the whole screen payload
    }
    std::printf("%-40s  %-6s  %6s  %6s  %8s  %10u\n", entry.name.c_str(),
                KindName(entry.kind).c_str(), method.c_str(), stored.c_str(), expanded.c_str(),
                entry.recordOffset);
  }
  if (walk.entries.empty() && walk.faults.empty()) {
    std::printf("%s: no entries\n", library.hostName.c_str());
  }
  for (const LibraryFault& fault : walk.faults) PrintFault(stderr, library, fault);
  if (!walk.faults.empty()) {
    return Failure(kCommand, library.hostName + " is damaged (see vocamire lib check)");
  }
  return 0;
}

int RunCheck(HostDosFileSystem& files, const FileArgument& library) {
  std::vector<uint8_t> bytes;
  if (!ReadLibraryBytes(files, library, bytes)) return 1;
  std::vector<LibraryFault> faults = CheckLibrary(bytes);
  for (const LibraryFault& fault : faults) PrintFault(stdout, library, fault);
  if (!faults.empty()) {
    return Failure(kCommand, library.hostName + ": " + std::to_string(faults.size()) +
                                 (faults.size() == 1 ? " problem" : " problems"));
  }
  std::printf("%s: whole, %zu entries\n", library.hostName.c_str(),
              WalkLibrary(bytes).entries.size());
  return 0;
}

// Opens a library through the open-library layer, as the programs do.
bool OpenExisting(HostDosFileSystem& files, SoundLibrary& soundLibrary,
                  const FileArgument& library) {
  Status status = kStatusOk;
  FileExists(files, library.dosPath, status);
  if (status == kStatusOk) soundLibrary.OpenLibrary(library.dosPath, status);
  if (status != kStatusOk) {
    Failure(kCommand, "cannot open " + library.hostName + ": " + DescribeStatus(status));
    return false;
  }
  return true;
}

int RunExtract(HostDosFileSystem& files, const FileArgument& library, std::string_view name,
               const FileArgument& out) {
  SoundLibrary soundLibrary(files);
  if (!OpenExisting(files, soundLibrary, library)) return 1;
  std::vector<uint8_t> workArea(kWorkAreaBytes);
  std::vector<uint8_t> sound(sample_clock::kAreaBytes);
  uint16_t length = 0;
  Status status = kStatusOk;
  soundLibrary.LoadSound(name, workArea, sound, length, status);
  if (status == library_status::kBadName) {
    return Failure(kCommand, "entry names are 1 to 40 characters");
  }
  if (status == library_status::kNotFound) {
    return Failure(kCommand, library.hostName + " has no entry \"" + UpperCaseName(name) + "\"");
  }
  if (status == library_status::kWrongKind) {
    return Failure(kCommand, "\"" + UpperCaseName(name) + "\" in " + library.hostName +
                                 " is a screen, not a sound");
  }
  if (status != kStatusOk) {
    return Failure(kCommand, "cannot load \"" + UpperCaseName(name) + "\" from " +
                                 library.hostName + ": " + DescribeStatus(status));
  }
  const uint16_t loaded = length;
  SaveSoundFile(files, out.dosPath, length, sound, status);
  if (status == kStatusOk && length != loaded) status = StatusFromDosError(dos_error::kDiskFull);
  if (status != kStatusOk) {
    return Failure(kCommand, "cannot write " + out.hostName + ": " + DescribeStatus(status));
  }
  return 0;
}

int RunNew(HostDosFileSystem& files, const FileArgument& library, bool force) {
  Status status = kStatusOk;
  FileExists(files, library.dosPath, status);
  if (status == kStatusOk && !force) {
    return Failure(kCommand, library.hostName + " already exists (--force empties it)");
  }
  std::vector<uint8_t> empty = LibraryBuilder().Build();
  ReplaceWholeFile(files, library.dosPath, empty, status);
  if (status != kStatusOk) {
    return Failure(kCommand, "cannot write " + library.hostName + ": " + DescribeStatus(status));
  }
  return 0;
}

int RunAdd(HostDosFileSystem& files, const FileArgument& library, std::string_view name,
           const FileArgument& in) {
  if (!ValidNameLength(name)) {
    return UsageError(kCommand,
                      "an entry name is 1 to 40 characters, not " + std::to_string(name.size()));
  }
  DosFindState search;
  DosFindData found;
  int error = files.FindFirst(in.dosPath, 0, search, found);
  if (error != dos_error::kNone) {
    return Failure(kCommand,
                   "cannot read " + in.hostName + ": " + DescribeStatus(StatusFromDosError(error)));
  }
  if (found.sizeBytes > kMaxSourceBytes) {
    return Failure(kCommand, in.hostName + " has " + std::to_string(found.sizeBytes) +
                                 " bytes; a library sound holds at most 65535");
  }
  std::vector<uint8_t> sound;
  Status status = kStatusOk;
  ReadWholeFile(files, in.dosPath, sound, status);
  if (status != kStatusOk) {
    return Failure(kCommand, "cannot read " + in.hostName + ": " + DescribeStatus(status));
  }
  if (sound.empty()) return Failure(kCommand, in.hostName + " is empty: there is no sound in it");
  if (sound.size() > kMaxSourceBytes) {
    return Failure(kCommand, in.hostName + " has more than 65535 bytes");
  }

  std::vector<uint8_t> bytes;
  if (!ReadLibraryBytes(files, library, bytes)) return 1;
  LibraryWalk walk = WalkLibrary(bytes);
  if (!walk.isLibrary) {
    return Failure(kCommand, library.hostName + ": " + walk.faults[0].what);
  }
  std::vector<LibraryFault> faults = CheckLibrary(bytes);
  if (!faults.empty()) {
    PrintFault(stderr, library, faults[0]);
    return Failure(kCommand, library.hostName + " is damaged (see vocamire lib check)");
  }
  const std::string upper = UpperCaseName(name);
  LibraryBuilder builder;
  for (const LibraryEntry& entry : walk.entries) {
    if (entry.name == upper) {
      return Failure(kCommand, library.hostName + " already has an entry \"" + upper +
                                   "\" (replacing entries is not supported)");
    }
    auto record = std::span(bytes).subspan(entry.recordOffset, 4 + size_t{entry.recordLength});
    builder.AddRecord(entry.name, record);
  }
  if (builder.entryCount() >= library_format::kMaxEntries) {
    return Failure(kCommand,
                   library.hostName + " already holds 500 entries, the most a library may");
  }
  builder.AddSound(upper, sound, status);
  if (status == library_status::kDoesNotFit) {
    return Failure(kCommand, in.hostName + " does not fit a library entry: stored as it is it " +
                                 "would be over the " + std::to_string(kWorkAreaBytes) +
                                 "-byte work area");
  }
  ReplaceWholeFile(files, library.dosPath, builder.Build(), status);
  if (status != kStatusOk) {
    return Failure(kCommand, "cannot write " + library.hostName + ": " + DescribeStatus(status));
  }
  return 0;
}

}  // namespace

int RunLib(std::span<const std::string_view> args) {
  if (args.empty())
    return UsageError(kCommand, "name a subcommand: list, check, extract, new, add");
  const std::string_view sub = args[0];
  std::vector<std::string_view> operands;
  bool force = false;
  for (std::string_view arg : args.subspan(1)) {
    if (arg == "--force" && sub == "new") {
      force = true;
    } else if (arg.starts_with("--")) {
      return UsageError(kCommand, "unknown option " + std::string(arg));
    } else {
      operands.push_back(arg);
    }
  }
  struct Shape {
    std::string_view name;
    size_t operands;
  };
  const Shape shapes[] = {{"list", 1}, {"check", 1}, {"extract", 3}, {"new", 1}, {"add", 3}};
  const Shape* shape = nullptr;
  for (const Shape& s : shapes) {
    if (s.name == sub) shape = &s;
  }
  if (shape == nullptr) return UsageError(kCommand, "no subcommand '" + std::string(sub) + "'");
  if (operands.size() != shape->operands) {
    return UsageError(kCommand, std::string(sub) + " takes " + std::to_string(shape->operands) +
                                    (shape->operands == 1 ? " argument" : " arguments"));
  }

  HostDosFileSystem files;
  FileArgument library;
  if (!ResolveFile(files, operands[0], library)) return 1;
  if (sub == "list") return RunList(files, library);
  if (sub == "check") return RunCheck(files, library);
  if (sub == "new") return RunNew(files, library, force);
  FileArgument other;
  if (!ResolveFile(files, operands[2], other)) return 1;
  if (sub == "extract") return RunExtract(files, library, operands[1], other);
  return RunAdd(files, library, operands[1], other);
}

}  // namespace vocamire::cli
