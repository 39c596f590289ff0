/*
 * Handles sound libraries through six subcommands chosen from one table. Run finds the table row,
 * parses the remaining arguments against that row's shape, resolves the library's name and calls
 * the row's handler with everything gathered in a LibRun. Listing, checking and extracting only
 * read the library; the other three write it as a whole. Adding and removing bring their results
 * to one status and one SoundEntryEdit, which EditExit turns into the exit code and message.
 * Handlers return the exit code, and an error is reported before it is returned.
 */
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "library/codec.h"
#include "library/library_builder.h"
#include "library/library_check.h"
#include "library/library_edit.h"
#include "library/library_file.h"
#include "library/library_rewrite.h"
#include "library/library_save.h"
#include "library/library_walk.h"
#include "library/sound_library.h"
#include "library/status_words.h"
#include "platform/host/host_dos_file_system.h"
#include "platform/terminal_text.h"
#include "sound/sample_clock.h"
#include "sound/sound_image.h"
#include "vocamire/command.h"
#include "vocamire/options.h"
#include "vocamire/tool_files.h"

namespace vocamire::cli {
namespace {

constexpr std::string_view kName = "lib";

// What every subcommand is handed: the tool's context, the files, the checked arguments, its
// usage line and the library it names first.
struct LibRun {
  // The three references point at locals and parameters of Run, so a LibRun is valid only during
  // that call and must not be kept.
  ToolContext& context;
  HostDosFileSystem& files;
  const ParsedArguments& parsed;
  std::string usage;
  // Empty when the LibRun is made; Run resolves it before any handler is called.
  FileArgument library;
};

// One row of the table: the text a user sees, the arguments accepted and the handler. The name is
// taken from the synopsis, so the two cannot differ.
struct Subcommand {
  std::string_view synopsis;  // "lib list FILE.SLB": the name, then what it takes
  CommandShape shape;
  int (*run)(LibRun& run);

  // Skips the four characters of "lib " and takes what stands before the next space: in "lib list
  // FILE.SLB" that space is at 8, so 8 - 4 = 4 characters give "list". Every synopsis has to start
  // with "lib " for this to hold.
  std::string_view name() const { return synopsis.substr(4, synopsis.find(' ', 4) - 4); }
};

// Declared ahead because the table below takes their addresses.
int RunList(LibRun& run);
int RunCheck(LibRun& run);
int RunExtract(LibRun& run);
int RunNew(LibRun& run);
int RunAdd(LibRun& run);
int RunRemove(LibRun& run);

constexpr Option kNewOptions[] = {Flag("--force")};
constexpr Option kAddOptions[] = {Flag("--replace")};
// The count in each shape is of operands after the subcommand's name, the library included:
// operand 0 is the library and handlers index the others from 1. A changed count therefore has to
// be matched in the handler. A new subcommand needs a row here and its lines in Help, and Run's
// message for an empty command line spells out the names as well.
constexpr Subcommand kSubcommands[] = {
    {"lib list FILE.SLB", {{}, 1, "list takes 1 argument"}, RunList},
    {"lib check FILE.SLB", {{}, 1, "check takes 1 argument"}, RunCheck},
    {"lib extract FILE.SLB NAME OUT.VMR", {{}, 3, "extract takes 3 arguments"}, RunExtract},
    {"lib new FILE.SLB [--force]", {kNewOptions, 1, "new takes 1 argument"}, RunNew},
    {"lib add FILE.SLB NAME IN.VMR [--replace]", {kAddOptions, 3, "add takes 3 arguments"}, RunAdd},
    {"lib remove FILE.SLB NAME", {{}, 2, "remove takes 2 arguments"}, RunRemove},
};

// The usage lines of the subcommands given, as "Usage: vocamire lib ..." and then aligned.
std::string UsageOf(std::span<const Subcommand> subcommands) {
  std::string usage;
  for (const Subcommand& sub : subcommands) {
    // The seven spaces are as wide as "Usage: ", which lines up the later rows under the first.
    usage += usage.empty() ? "Usage: " : "       ";
    usage += "vocamire " + std::string(sub.synopsis) + "\n";
  }
  return usage;
}

std::string Help() {
  return UsageOf(kSubcommands) +
         "\n"
         "Works on sound libraries.\n"
         "  list     one line per entry, in index order: name, kind, compression method,\n"
         "           stored and expanded size in bytes, and the offset of its record\n"
         "  check    reads the header, every index entry and record, and expands every\n"
         "           stream; names each problem with its offset. Exit code 0 only for a\n"
         "           whole library\n"
         "  extract  writes the sound entry NAME (any case) to a sound file; a damaged\n"
         "           entry (its stream past its record, or not expanding to its size) is\n"
         "           refused\n"
         "  new      creates an empty library; --force empties an existing file\n"
         "  add      compresses a sound file into a new entry NAME at the end of the\n"
         "           library; with --replace an entry of that name is replaced in its\n"
         "           place. A sound of 1 to " +
         std::to_string(kMaxEntrySoundBytes) +
         " bytes always fits (vocamire import\n"
         "           writes no more); one of up to 65535 fits when it compresses enough\n"
         "  remove   takes the first entry NAME (any case; a sound or a screen) out of\n"
         "           the library\n"
         "\n"
         "Entry names are 1 to 40 bytes of code page 437: any byte but the control bytes\n"
         "0x00 to 0x1F and 0x7F. Letters a to z are stored as A to Z and no other byte\n"
         "changes, so a letter outside ASCII, typed as UTF-8, takes two or more bytes.\n"
         "list shows bytes 0x80 to 0xFF as their code page 437 characters, control bytes\n"
         "as \\xHH, \\ as \\\\.\n"
         "\n"
         "add, new and remove write the whole library anew beside the old one and rename\n"
         "it into its place, so that the old library stays whole until the new one is.\n"
         "add and remove refuse a damaged library rather than leave out what they cannot\n"
         "read.\n"
         "\n"
         "Exit codes: 0 done, 1 a file is missing, not a library, damaged, or lacks the\n"
         "entry, 2 wrong arguments.\n";
}

// The match is exact, case included. The pointer goes into the static table, so it stays valid,
// and null means that no row has the name.
const Subcommand* FindSubcommand(std::string_view name) {
  for (const Subcommand& sub : kSubcommands) {
    if (sub.name() == name) return &sub;
  }
  return nullptr;
}

// The one line for a file without the library mark, or cut short before it ends.
int NotALibrary(LibRun& run, const LibraryFault& fault) {
  return Failure(run.context, kName, NotALibraryText(run.library, fault));
}

// The one line for a library that is not whole: its first problem.
int Damaged(LibRun& run, const LibraryFault& fault) {
  return Failure(run.context, kName, DamagedLibraryText(run.library, fault));
}

// Reports its own failure; the caller only has to return 1.
bool ReadLibraryBytes(LibRun& run, std::vector<uint8_t>& bytes) {
  return ReadWholeArgument(run.context, kName, run.files, run.library, bytes);
}

// A kind this tool does not know is shown by its number, such as "kind 7", so that a listing can
// still show the entry.
std::string KindName(uint8_t kind) {
  if (kind == static_cast<uint8_t>(EntryKind::kSound)) return "sound";
  if (kind == static_cast<uint8_t>(EntryKind::kScreen)) return "screen";
  return "kind " + std::to_string(kind);
}

// The name column: 40 wide as the terminal counts it (a glyph takes one column, as a byte did
// on the PC).
std::string NameColumn(std::string_view name) {
  // The text can have more bytes than columns: a letter outside ASCII is one column but several
  // bytes in UTF-8. A printf width counts bytes and would misalign the row, so the padding is
  // worked out from columns. A name of 5 columns gets 35 spaces; one made wider than 40 by its
  // escapes is printed whole.
  std::string text = EntryNameText(name);
  const size_t columns = TextColumns(text);
  if (columns < library_format::kMaxNameBytes) {
    text.append(library_format::kMaxNameBytes - columns, ' ');
  }
  return text;
}

// Lists what can be read even from a damaged library, then reports the first fault and returns 1.
// Exit code 0 therefore means that the walk met no fault, though the streams are expanded only by
// RunCheck.
int RunList(LibRun& run) {
  std::vector<uint8_t> bytes;
  if (!ReadLibraryBytes(run, bytes)) return 1;
  LibraryWalk walk = WalkLibrary(bytes);
  // front() needs at least one fault to be there, so the walk has to record one whenever it says
  // that this is no library.
  if (!walk.isLibrary) return NotALibrary(run, walk.faults.front());
  std::ostream& out = run.context.out;
  char line[96];
  if (!walk.entries.empty()) {
    std::snprintf(line, sizeof line, "%-40s  %-6s  %6s  %6s  %8s  %10s\n", "NAME", "KIND", "METHOD",
                  "STORED", "EXPANDED", "OFFSET");
    out << line;
  }
  for (const LibraryEntry& entry : walk.entries) {
    // A dash stands where a column does not apply to the kind of entry.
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
    // The format starts after the name, which NameColumn has already padded; the widths must stay
    // those of the heading line above.
    std::snprintf(line, sizeof line, "  %-6s  %6s  %6s  %8s  %10u\n", KindName(entry.kind).c_str(),
                  method.c_str(), stored.c_str(), expanded.c_str(), entry.recordOffset);
    out << NameColumn(entry.name) << line;
  }
  // With a fault present an empty list proves nothing about the library, so this line is kept for
  // a clean walk.
  if (walk.entries.empty() && walk.faults.empty()) {
    out << TerminalText(run.library.hostName) << ": no entries\n";
  }
  if (!walk.faults.empty()) return Damaged(run, walk.faults.front());
  return 0;
}

// Puts every problem on the normal output, one to a line, and only their number in the error
// message, so the report can be redirected by itself.
int RunCheck(LibRun& run) {
  std::vector<uint8_t> bytes;
  if (!ReadLibraryBytes(run, bytes)) return 1;
  std::vector<LibraryFault> faults = CheckLibrary(bytes);
  const std::string name = TerminalText(run.library.hostName);
  for (const LibraryFault& fault : faults)
    run.context.out << name << ": " << FaultText(fault) << "\n";
  if (!faults.empty()) {
    return Failure(run.context, kName,
                   run.library.hostName + ": " + std::to_string(faults.size()) +
                       (faults.size() == 1 ? " problem" : " problems"));
  }
  // The check returns faults alone, so the entries are counted by a second walk, made only once
  // the library is known to be whole.
  const size_t entries = WalkLibrary(bytes).entries.size();
  run.context.out << name << ": whole, " << entries << (entries == 1 ? " entry\n" : " entries\n");
  return 0;
}

// The index has to be below the operand count in the subcommand's shape; it is not tested here.
bool ResolveOperand(LibRun& run, size_t index, FileArgument& file) {
  return ResolveFile(run.context, kName, run.files, run.parsed.operands[index], file);
}

// Loads one entry, then compares it with its index data before anything is written. The output's
// name is settled first, so a bad one is refused without opening the library.
int RunExtract(LibRun& run) {
  const std::string_view name = run.parsed.operands[1];
  FileArgument out;
  if (!ResolveOperand(run, 2, out)) return 1;
  // The sound would otherwise be written over the library it came from.
  if (SameFile(run.files, run.library.hostName, out.hostName)) {
    return Failure(run.context, kName,
                   out.hostName + " is the library itself; name another sound file");
  }
  // Opened through the open-library layer, as the programs open it, and for reading only, so
  // that an installed, read-only library serves too.
  SoundLibrary soundLibrary(run.files);
  if (!OpenLibraryArgument(run.context, kName, run.files, run.library, soundLibrary)) return 1;
  Status status = kStatusOk;
  std::vector<uint8_t> workArea(kWorkAreaBytes);
  // As large as a full sample area, so the length of the sound need not be known before it is
  // loaded.
  std::vector<uint8_t> sound(sample_clock::kAreaBytes);
  uint16_t length = 0;
  soundLibrary.LoadSound(name, workArea, sound, length, status);
  // Names are stored in upper case, so messages show the name in that form and not as it was
  // typed.
  const std::string quoted = "\"" + EntryNameText(UpperCaseName(name)) + "\"";
  // The expected refusals are told apart first, each with its own words; the general test below
  // takes whatever status is left.
  if (status == library_status::kBadName) {
    return Failure(run.context, kName, "entry names are 1 to 40 bytes");
  }
  if (status == library_status::kNotFound) {
    return Failure(run.context, kName, NoEntryText(run.files, run.library, quoted));
  }
  if (status == library_status::kWrongKind) {
    return Failure(run.context, kName,
                   quoted + " in " + run.library.hostName + " is a screen, not a sound");
  }
  if (status != kStatusOk) {
    return Failure(
        run.context, kName,
        "cannot load " + quoted + " from " + run.library.hostName + ": " + DescribeStatus(status));
  }
  // The programs play what the stream gives; a file made from a damaged entry would pass for
  // the sound itself, with bytes of the next record in it or its end missing.
  const LibraryEntry& entry = soundLibrary.LastEntry();
  // The first test finds a stream that runs past the end of its record, the second one that
  // expanded to a different length than the index gives: 900 bytes loaded where 1000 are recorded
  // is refused. A load can report success in both cases, so its status alone is not enough.
  if (entry.storedSize + library_format::kSoundRecordOverhead > entry.recordLength ||
      length != entry.expandedSize) {
    return Failure(run.context, kName,
                   quoted + " in " + run.library.hostName +
                       " is damaged (vocamire lib check tells why); nothing written");
  }
  // The buffer is larger than the sound; only its first length bytes belong to the entry.
  return WriteSoundArgument(run.context, kName, run.files, out,
                            std::span<const uint8_t>(sound).first(length))
             ? 0
             : 1;
}

// Here an OK status from the lookup means that the file is there. Every other result goes on to
// the write, so a bad folder or name is reported with the reason the write gives.
int RunNew(LibRun& run) {
  Status status = kStatusOk;
  FileExists(run.files, run.library.dosPath, status);
  if (status == kStatusOk && !run.parsed.Has("--force")) {
    return Failure(run.context, kName,
                   run.library.hostName + " already exists (--force empties it)");
  }
  // An empty library is what a builder yields when nothing was added to it. The test below reads
  // status as the result of this call, no longer that of the lookup.
  ReplaceWholeFile(run.files, run.library.dosPath, LibraryBuilder().Build(), status);
  if (status != kStatusOk) {
    return Failure(
        run.context, kName,
        "cannot write " + run.library.hostName + ": " + FileProblem(run.library, status));
  }
  return 0;
}

// The usage error for a name that is not 1 to 40 bytes.
int NameLengthError(LibRun& run, std::string_view name) {
  return UsageError(run.context, kName,
                    "an entry name is 1 to 40 bytes, not " + std::to_string(name.size()),
                    run.usage);
}

// A rewrite's result as AddSoundEntry reports its refusals, so that every edit says the same.
Status AsEditStatus(const LibrarySaveResult& result, SoundEntryEdit& edit) {
  // These two outcomes arise once the old library has been read and the new one is being written.
  // EditExit uses the flag to choose the verb of its message, so a full disk is not described as a
  // failure to read.
  edit.libraryRead = result.outcome == LibrarySaveOutcome::kWritingLibrary ||
                     result.outcome == LibrarySaveOutcome::kDiskFull;
  edit.fault = result.fault;
  return result.saved() ? kStatusOk : result.status;
}

// The exit of an edit of the library: 0, or the one line that says why it was refused.
int EditExit(LibRun& run, std::string_view name, Status status, const SoundEntryEdit& edit) {
  const std::string& library = run.library.hostName;
  const std::string quoted = "\"" + EntryNameText(UpperCaseName(name)) + "\"";
  // Each status an edit is expected to refuse with has its own sentence. The default takes the
  // errors of files and disks, where the verb depends on how far the edit got.
  switch (status) {
    case kStatusOk:
      return 0;
    case library_status::kNotOpen:
      return NotALibrary(run, edit.fault);
    case library_status::kDamaged:
      return Damaged(run, edit.fault);
    case library_status::kDuplicateName:
      return Failure(run.context, kName,
                     library + " already has an entry " + quoted + " (--replace replaces it)");
    case library_status::kWrongKind:
      return Failure(run.context, kName,
                     quoted + " in " + library + " is a screen, not a sound; it stays as it is");
    case library_status::kNotFound:
      return Failure(run.context, kName, library + " has no entry " + quoted);
    case library_status::kLibraryFull:
      return Failure(run.context, kName,
                     library + " already holds " + std::to_string(library_format::kMaxEntries) +
                         " entries, the most a library can hold");
    default:
      return Failure(run.context, kName,
                     std::string(EditFailureVerb(edit.libraryRead, status, false)) + library +
                         ": " + FileProblem(run.library, status));
  }
}

// Tests run from cheap to costly: the name by itself, then the sound file, then the library. A bad
// name is a usage error and shows the usage line; what is wrong with a file is an ordinary
// failure.
int RunAdd(LibRun& run) {
  const std::string_view name = run.parsed.operands[1];
  if (!ValidNameLength(name)) return NameLengthError(run, name);
  if (const size_t at = FindNameControlByte(name); at != std::string_view::npos) {
    char byte[8];
    // Positions are counted from 1 in the message: a name of A, B and byte 0x07 is reported as
    // 0x07 at byte 3.
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<uint8_t>(name[at]));
    // The name itself is not quoted: its escapes would leave it no room in the line.
    return UsageError(run.context, kName,
                      "an entry name may not hold control bytes (" + std::string(byte) +
                          " at byte " + std::to_string(at + 1) + ")",
                      run.usage);
  }
  FileArgument in;
  SoundArgument sound;
  if (!ReadSoundArgument(run.context, kName, run.files, run.parsed.operands[2], in, sound)) {
    return 1;
  }
  // The size compared is that of the file, not of the part that was loaded. Export plays the part
  // that fits and warns; here a longer file is refused, so no shortened sound enters a library.
  if (sound.fileBytes > kMaxSourceBytes) {
    return Failure(run.context, kName,
                   in.hostName + " has " + std::to_string(sound.fileBytes) +
                       " bytes; a library sound holds at most " + std::to_string(kMaxSourceBytes));
  }

  // Stands before the branch because both ways of adding write the library.
  if (!CheckWholeFile(run.context, kName, run.library, "cannot write")) return 1;
  const std::span<const uint8_t> image = std::span(sound.area).first(sound.length);
  Status status = kStatusOk;
  SoundEntryEdit edit;
  if (run.parsed.Has("--replace")) {
    // The workbench's Library Save, but always through a rewrite: the tool never writes into a
    // library, and refuses a damaged one rather than rebuild it as far as it can be read.
    SoundLibrary library(run.files);
    LibrarySave save(library, run.files, run.library.dosPath, name,
                     {.inPlace = false, .rewrite = {.refuseDamaged = true}});
    // Has to come before Save, which stores the image compressed here.
    save.CompressImage(image);
    status = AsEditStatus(save.Save(), edit);
  } else {
    // An entry of the same name makes this fail instead of adding a second one. This call fills in
    // edit by itself, whereas the branch above needs AsEditStatus to do it.
    AddSoundEntry(run.files, run.library.dosPath, name, image, SameNameEntry::kRefuse, status,
                  &edit);
  }
  // Handled here because the message is about the sound file, whose name EditExit is not given.
  if (status == library_status::kDoesNotFit) {
    return Failure(run.context, kName,
                   in.hostName + " does not fit a library entry: it does not compress, and " +
                       "stored as it is it would be over the " + std::to_string(kWorkAreaBytes) +
                       "-byte work area (" + std::to_string(kMaxEntrySoundBytes) +
                       " bytes always fit)");
  }
  return EditExit(run, name, status, edit);
}

// Only the length of the name is checked. Control bytes are not refused as in RunAdd, so an entry
// that already has one in its name can still be asked for.
int RunRemove(LibRun& run) {
  const std::string_view name = run.parsed.operands[1];
  if (!ValidNameLength(name)) return NameLengthError(run, name);
  if (!CheckWholeFile(run.context, kName, run.library, "cannot write")) return 1;
  SoundEntryEdit edit;
  // The empty second member gives no replacement, so the entry is left out of the rewritten
  // library. With refuseDamaged the edit stops at a damaged library, where a rewrite could
  // otherwise drop entries it cannot read.
  const Status status = AsEditStatus(
      RewriteLibrary(run.files, run.library.dosPath, {name, {}}, {.refuseDamaged = true}), edit);
  return EditExit(run, name, status, edit);
}

// The arguments are parsed before any operand is used, since only the parse makes sure that
// operand 0 and the handler's other operands exist.
int Run(std::span<const std::string_view> args, ToolContext& context) {
  // Has to precede the lookup, which reads args[0].
  if (args.empty()) {
    return UsageError(context, kName, "name a subcommand: list, check, extract, new, add, remove",
                      UsageOf(kSubcommands));
  }
  const Subcommand* sub = FindSubcommand(args[0]);
  if (sub == nullptr) {
    return UsageError(context, kName,
                      FitInput(kCommandStartColumns, "no subcommand '", args[0], "'"),
                      UsageOf(kSubcommands));
  }
  // A span of one row, so an error in the arguments shows the usage of this subcommand and not of
  // all six.
  const std::string usage = UsageOf({sub, 1});
  ParsedArguments parsed;
  std::string error;
  // The subcommand's name is dropped first; without that it would be counted as an operand and the
  // library would be looked for under it.
  if (!ParseArguments(args.subspan(1), sub->shape, parsed, error)) {
    return UsageError(context, kName, error, usage);
  }
  HostDosFileSystem files;
  LibRun run{context, files, parsed, usage, {}};
  // Every subcommand names its library first, so it is resolved once here instead of in each
  // handler.
  if (!ResolveOperand(run, 0, run.library)) return 1;
  return sub->run(run);
}

}  // namespace

// The one way into this code from outside; the subcommands are not commands of their own and are
// found through Run.
const Command kLibCommand = {
    kName, "list, check, extract from, add to and remove from sound libraries", Help, Run};

}  // namespace vocamire::cli
