/*
 * Builds screen entries of a library from text sources and extracts them back into such sources.
 * Run checks the subcommand and its arguments, then hands one file layer to RunBuild or
 * RunExtract. Building goes from ListSources, which settles the order, through reading and
 * checking each source, to a single AddScreenEntries call. Extracting walks the library in memory,
 * converts its screens to text, then passes the texts to ExtractOutputs, which holds each new file
 * open until Finish puts them in place. Helpers report a failure themselves, so callers just
 * return 1.
 */
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "library/library_edit.h"
#include "library/library_file.h"
#include "library/library_walk.h"
#include "library/screen_source.h"
#include "library/status_words.h"
#include "platform/host/host_dos_file_system.h"
#include "platform/terminal_text.h"
#include "vocamire/command.h"
#include "vocamire/options.h"
#include "vocamire/tool_files.h"

namespace vocamire::cli {
namespace {

constexpr std::string_view kName = "screens";
constexpr std::string_view kUsage =
    "Usage: vocamire screens build SRC_DIR OUT.SLB\n"
    "       vocamire screens extract LIB.SLB OUT_DIR\n";
// In lower case and with its dot, because IsSourceName folds an extension to lower case and
// path::extension() keeps the dot. ListedSources and RunExtract append it to bare names.
constexpr std::string_view kSourceExtension = ".scr";
constexpr std::string_view kListFile = "LIST.txt";
// Both subcommands take no options and two operands, so one shape serves them, and RunBuild and
// RunExtract may index operands[0] and operands[1] unchecked.
constexpr CommandShape kShape{{}, 2, "build and extract take 2 arguments"};

std::string Help() {
  return std::string(kUsage) +
         "\n"
         "Turns screen sources into the screen entries of a library and back.\n"
         "  build    every source SRC_DIR/*.scr becomes a screen entry of OUT.SLB, in the\n"
         "           order of SRC_DIR/LIST.txt (one source a line, without .scr; every\n"
         "           source must be listed) or, without that file, in the order of the\n"
         "           file names. A screen replaces the screen of its name in its place,\n"
         "           the others go at the end; every other entry stays. A missing OUT.SLB\n"
         "           is created\n"
         "  extract  every screen entry of LIB.SLB becomes a source in OUT_DIR (created\n"
         "           when missing), named after the entry, and LIST.txt gives their\n"
         "           order, so that build gives the same entries byte for byte; none is\n"
         "           put in place before all are written\n"
         "\n"
         "A source is UTF-8 text:\n"
         "  screen \"MainMenu\"       the entry's name\n"
         "  position 1 1            the default top row and left column, 1-based\n"
         "  size 80 25              width and height in cells\n"
         "  table 17 1A ... 6F      optional: the colour table, 20 attributes in hex\n"
         "  characters              then one row a line between bars: |...|, each cell a\n"
         "                          code page 437 character as its glyph (U+2400 for NUL)\n"
         "  colours                 then the rows of colour numbers: 1 to 9, A to K\n"
         "                          (10 to 20)\n"
         "  (or attributes)         or, without a table, of attributes in hex pairs\n"
         "  payload                 optional, written by extract: a library's exact bytes\n"
         "Outside the grids, blank lines and lines starting with # are left out. The\n"
         "format's whole description is content/screens/README.md in the sources. An\n"
         "error in a source is named as FILE:LINE:COLUMN.\n"
         "\n"
         "Exit codes: 0 done, 1 a file is missing, damaged or wrong, 2 wrong arguments.\n";
}

// Matches the extension in any case, so both menu.scr and MENU.SCR count. The lambda takes
// unsigned char because std::tolower is undefined for negative values, which a plain char above
// 0x7F can have.
bool IsSourceName(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == kSourceExtension;
}

// Equality under the library's own upper-casing. It matches LIST.txt lines to files and keeps
// extracted stems apart, so two names differing just in case count as one here.
bool SameLetters(std::string_view a, std::string_view b) {
  return UpperCaseName(a) == UpperCaseName(b);
}

// Reads a whole file named on the host through the file layer; says why on failure.
bool ReadHostFile(ToolContext& context, HostDosFileSystem& files, const std::string& hostName,
                  std::vector<uint8_t>& bytes) {
  FileArgument file;
  return ResolveFile(context, kName, files, hostName, file) &&
         ReadWholeArgument(context, kName, files, file, bytes);
}

// Cuts blanks from both ends, and also the carriage return that a CRLF file leaves once the text
// is split at '\n': "  Menu \r" becomes "Menu". The result is a view into the caller's text, valid
// as long as that text is.
std::string_view TrimmedLine(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
    line.remove_suffix(1);
  }
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line;
}

// The sources LIST.txt names, in its order: each must be one of found (file names of the
// folder, any case), once, and every one of found must be named. False when it has said why.
bool ListedSources(ToolContext& context, HostDosFileSystem& files, const std::filesystem::path& dir,
                   const std::vector<std::string>& found, std::vector<std::string>& sources) {
  const std::string listName = (dir / kListFile).string();
  std::vector<uint8_t> bytes;
  if (!ReadHostFile(context, files, listName, bytes)) return false;
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Runs parallel to found: listed[i] tells whether a line has named found[i]. It serves both the
  // duplicate check in the loop and the completeness check after it.
  std::vector<bool> listed(found.size(), false);
  // number counts blank and comment lines too, since it advances in the loop header even on
  // continue; the line in a message is therefore the one an editor shows.
  for (size_t number = 1; !text.empty(); ++number) {
    // A last line without '\n' makes find return npos, which min turns into the text's size. The
    // second min below keeps remove_prefix from going past the end in that case: with 4 characters
    // left, end is 4 and 4 are removed, not 5.
    const size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = TrimmedLine(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.empty() || line.front() == '#') continue;
    const std::string where = listName + ":" + std::to_string(number) + ": ";
    // Refused before the name is joined to dir, so that a line cannot lead out of the source
    // folder.
    if (line.find_first_of("/\\") != std::string_view::npos || line == "." || line == "..") {
      Failure(context, kName, where + "a source is named without a folder");
      return false;
    }
    const std::string file = std::string(line) + std::string(kSourceExtension);
    const auto it = std::find_if(found.begin(), found.end(),
                                 [&](const std::string& name) { return SameLetters(name, file); });
    if (it == found.end()) {
      Failure(context, kName, where + "there is no " + (dir / file).string());
      return false;
    }
    const auto index = static_cast<size_t>(it - found.begin());
    if (listed[index]) {
      Failure(context, kName, where + std::string(line) + " is listed twice");
      return false;
    }
    listed[index] = true;
    // Takes the spelling found in the folder, not the one in the list: the line "menu" may stand
    // for Menu.scr, which a host that minds case opens only under its own name.
    sources.push_back((dir / *it).string());
  }
  // A source left out of the list stops the build rather than being silently dropped from it.
  for (size_t i = 0; i < found.size(); ++i) {
    if (!listed[i]) {
      Failure(context, kName,
              (dir / found[i]).string() + " is not in " + listName + ": list it or remove it");
      return false;
    }
  }
  return true;
}

// The sources of a folder, in build order; false when it has said why not.
bool ListSources(ToolContext& context, HostDosFileSystem& files, const std::string& folder,
                 std::vector<std::string>& sources) {
  const std::filesystem::path dir(folder);
  std::error_code error;
  if (!std::filesystem::is_directory(dir, error)) {
    Failure(context, kName, folder + " is not a folder of screen sources");
    return false;
  }
  std::vector<std::string> found;  // file names
  for (const auto& item : std::filesystem::directory_iterator(dir, error)) {
    if (IsSourceName(item.path()) && !item.is_directory()) {
      found.push_back(item.path().filename().string());
    }
  }
  // A folder that cannot be opened gives an empty loop and sets error. Without this check it would
  // be reported as a folder without sources.
  if (error) {
    Failure(context, kName, "cannot list " + folder + ": " + error.message());
    return false;
  }
  // Directory iteration has no defined order, so sorting makes the build repeatable. The
  // comparison is by character value: on a host with narrow names B.scr comes before a.scr.
  std::sort(found.begin(), found.end());
  if (std::filesystem::exists(dir / kListFile, error)) {
    if (!ListedSources(context, files, dir, found, sources)) return false;
  } else {
    for (const std::string& name : found) sources.push_back((dir / name).string());
  }
  if (sources.empty()) {
    Failure(context, kName, folder + " holds no screen sources (*.scr)");
    return false;
  }
  return true;
}

// The files of an extract, each written whole as a new file beside its place before any of them
// takes its place: a full disk or a name that may not be replaced leaves the folder as it was.
// Unfinished new files are removed when the set goes, and the folders it made with them.
class ExtractOutputs {
 public:
  ExtractOutputs(ToolContext& context, HostDosFileSystem& files, const FileArgument& library)
      : context_(context), files_(files), library_(library) {}
  // Files are closed before the folders are tried, because remove deletes a folder only when it is
  // empty. After a successful Finish both lists are empty and nothing happens here. Errors are
  // ignored: a folder may never have been made, or may hold files that Finish had already placed.
  ~ExtractOutputs() {
    for (const Pending& file : pending_) files_.Close(file.handle);
    // Emptied now: from the deepest folder made up, each goes if nothing else came into it.
    std::error_code ignored;
    for (auto folder = madeFolders_.rbegin(); folder != madeFolders_.rend(); ++folder) {
      std::filesystem::remove(*folder, ignored);
    }
  }
  ExtractOutputs(const ExtractOutputs&) = delete;
  ExtractOutputs& operator=(const ExtractOutputs&) = delete;

  // Makes dir and the folders above it that are missing. False when it has said why.
  bool MakeFolder(const std::filesystem::path& dir) {
    std::error_code error;
    // Climbs from dir to the first folder that exists, putting each missing one at the front. With
    // a present and a/b/c asked for, madeFolders_ becomes a/b, a/b/c. They are noted before they
    // are made, so that a creation that stops halfway is undone as well.
    for (std::filesystem::path folder = dir;
         !folder.empty() && !std::filesystem::exists(folder, error);
         folder = folder.parent_path()) {
      madeFolders_.insert(madeFolders_.begin(), folder);
      // The parent of a root is the root itself, so without this a missing drive or root would
      // keep the loop going forever. A relative path ends at its empty parent instead.
      if (folder == folder.parent_path()) break;
    }
    std::filesystem::create_directories(dir, error);
    // The folder itself is tested, not the result of create_directories, which is false also for a
    // folder that was already there.
    if (std::filesystem::is_directory(dir)) return true;
    Failure(context_, kName,
            "cannot make the folder " + dir.string() + ": " +
                (error ? error.message() : "a file of that name is in the way"));
    return false;
  }

  // Writes text as the new file for hostName, never the library it came from. False when it
  // has said why.
  bool Write(const std::string& hostName, const std::string& text) {
    Pending file;
    if (!ResolveFile(context_, kName, files_, hostName, file.out)) return false;
    // Checked before StartReplacement, so that the library is not even prepared for replacement.
    // It matters for a library that bears an output's name, such as LIST.txt.
    if (SameFile(files_, library_.hostName, file.out.hostName)) {
      Failure(context_, kName, hostName + " is the library itself; extract into another folder");
      return false;
    }
    if (int error = files_.StartReplacement(file.out.dosPath, file.handle);
        error != dos_error::kNone) {
      return Fail(file.out, StatusFromDosError(error));
    }
    // Recorded before the data is written: if the write fails, the destructor still finds the
    // handle and closes it.
    pending_.push_back(file);
    const std::span bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    size_t written = 0;
    int error = files_.Write(file.handle, bytes, written);
    // A DOS write to a full disk reports success with a short count, so fewer bytes than asked for
    // must be turned into an error here.
    if (error == dos_error::kNone && written < bytes.size()) error = dos_error::kDiskFull;
    return error == dos_error::kNone || Fail(file.out, StatusFromDosError(error));
  }

  // Puts every new file in its place. False when it has said why.
  bool Finish() {
    // Files take their places in the order they were written, which puts LIST.txt last. Each
    // leaves pending_ before its replacement is finished, so the destructor closes just those
    // still waiting. The first failure ends the loop; files placed before it stay.
    while (!pending_.empty()) {
      const Pending file = pending_.front();
      pending_.erase(pending_.begin());
      if (int error = files_.FinishReplacement(file.handle); error != dos_error::kNone) {
        return Fail(file.out, StatusFromDosError(error));
      }
    }
    madeFolders_.clear();  // they hold the sources now
    return true;
  }

 private:
  struct Pending {
    FileArgument out;
    DosHandle handle = 0;
  };

  // Returns false in every case, so that Write and Finish can report and return in one expression.
  bool Fail(const FileArgument& out, Status status) {
    Failure(context_, kName, "cannot write " + out.hostName + ": " + FileProblem(out, status));
    return false;
  }

  ToolContext& context_;
  HostDosFileSystem& files_;
  // A reference, like the two above it: the library argument must outlive this object. RunExtract
  // declares it first, so it is destroyed later.
  const FileArgument& library_;
  std::vector<Pending> pending_;
  std::vector<std::filesystem::path> madeFolders_;  // from the outermost in
};

std::string Quoted(std::string_view name) { return "\"" + EntryNameText(name) + "\""; }

int RunBuild(ToolContext& context, HostDosFileSystem& files, const ParsedArguments& parsed) {
  const std::string folder(parsed.operands[0]);
  std::vector<std::string> sourceFiles;
  if (!ListSources(context, files, folder, sourceFiles)) return 1;

  // Every source is read before the library is touched: a wrong one changes nothing.
  std::vector<ScreenSource> sources(sourceFiles.size());
  // Parallel to sources and sourceFiles: index i means the same screen in all three.
  std::vector<std::vector<uint8_t>> payloads;
  for (size_t i = 0; i < sourceFiles.size(); ++i) {
    std::vector<uint8_t> bytes;
    if (!ReadHostFile(context, files, sourceFiles[i], bytes)) return 1;
    SourceError error;
    if (!ReadScreenSource(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), sources[i],
            error)) {
      return Failure(context, kName,
                     sourceFiles[i] + ":" + std::to_string(error.line) + ":" +
                         std::to_string(error.column) + ": " + error.message);
    }
    // Compares the names inside the sources, not the file names: a.scr holding "Menu" and b.scr
    // holding "MENU" clash. Both would claim the same entry, so the build names the two files and
    // stops.
    for (size_t before = 0; before < i; ++before) {
      if (UpperCaseName(sources[before].name) == UpperCaseName(sources[i].name)) {
        return Failure(context, kName,
                       sourceFiles[before] + " and " + sourceFiles[i] + " both hold the screen " +
                           Quoted(UpperCaseName(sources[i].name)));
      }
    }
    payloads.push_back(ScreenSourcePayload(sources[i]));
  }
  // Filled in a second loop, when payloads has stopped growing, so no later reallocation moves
  // what these entries are built from.
  std::vector<ScreenEntryToAdd> screens;
  for (size_t i = 0; i < sources.size(); ++i) screens.push_back({sources[i].name, payloads[i]});

  FileArgument library;
  if (!ResolveFile(context, kName, files, parsed.operands[1], library)) return 1;
  if (!CheckWholeFile(context, kName, library, "cannot write")) return 1;
  Status status = kStatusOk;
  ScreenEntriesEdit edit;
  AddScreenEntries(files, library.dosPath, screens, status, &edit);
  const std::string quoted = Quoted(edit.entryName);
  // status picks the message and edit supplies its details: the entry concerned, the fault found
  // in the library, and how far the edit got. Each case but kStatusOk ends in exit code 1.
  switch (status) {
    case kStatusOk:
      return 0;
    case library_status::kNameControlByte:
      return Failure(context, kName,
                     "the screen " + quoted +
                         " has a control byte (0x00 to 0x1F, 0x7F) in its name, which entries may "
                         "not have");
    case library_status::kWrongKind:
      return Failure(context, kName,
                     library.hostName + " has a sound entry " + quoted +
                         "; a screen of that name would replace it");
    case library_status::kNotOpen:
      return Failure(context, kName, NotALibraryText(library, edit.fault));
    case library_status::kDamaged:
      return Failure(context, kName, DamagedLibraryText(library, edit.fault));
    case library_status::kLibraryFull:
      return Failure(context, kName,
                     library.hostName + " would hold more than " +
                         std::to_string(library_format::kMaxEntries) +
                         " entries, the most a library can hold");
    default:
      // The reader makes names of 1 to 40 bytes and whole images, so only the files fail here.
      return Failure(context, kName,
                     std::string(EditFailureVerb(edit.libraryRead || edit.created, status, true)) +
                         library.hostName + ": " + FileProblem(library, status));
  }
}

// A file name for an entry: letters, digits, - and _ as they are, every other byte as %HH, so
// that no name can reach another folder or read as a wildcard.
std::string SourceFileStem(std::string_view name) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string stem;
  for (char c : name) {
    // Unsigned, so that the shift below gives 0 to 15 for bytes above 0x7F too: 0xE9 gives digits
    // 14 and 9, written %E9. A negative char would index outside kDigits.
    const auto byte = static_cast<uint8_t>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
        (byte >= '0' && byte <= '9') || byte == '-' || byte == '_') {
      stem += c;
    } else {
      stem += '%';
      stem += kDigits[byte >> 4];
      stem += kDigits[byte & 0x0F];
    }
  }
  return stem;
}

int RunExtract(ToolContext& context, HostDosFileSystem& files, const ParsedArguments& parsed) {
  FileArgument library;
  if (!ResolveFile(context, kName, files, parsed.operands[0], library)) return 1;
  std::vector<uint8_t> bytes;
  if (!ReadWholeArgument(context, kName, files, library, bytes)) return 1;
  const LibraryWalk walk = WalkLibrary(bytes);
  if (!walk.isLibrary)
    return Failure(context, kName, NotALibraryText(library, walk.faults.front()));
  // One fault anywhere refuses the whole library, even when its screens could be read, so an
  // extract is not made from a partly understood file.
  if (!walk.faults.empty()) {
    return Failure(context, kName, DamagedLibraryText(library, walk.faults.front()));
  }

  // Every screen taken into a source before anything is written.
  std::vector<std::pair<std::string, std::string>> outputs;  // file stem, text
  for (const LibraryEntry& entry : walk.entries) {
    // Entries of other kinds are passed over and do not appear in LIST.txt; a build into the same
    // library leaves them as they are.
    if (entry.kind != static_cast<uint8_t>(EntryKind::kScreen)) continue;
    const size_t payloadAt = size_t{entry.recordOffset} + library_format::kRecordHeadBytes;
    ScreenSource source;
    // recordLength counts 3 bytes beyond the payload, so a length of 103 means 100 payload bytes.
    // Lengths below 3 are refused first, because the unsigned subtraction would wrap to a huge
    // size.
    if (entry.recordLength < 3 || bytes.size() - payloadAt < entry.recordLength - 3 ||
        ScreenSourceFromPayload(entry.name,
                                std::span(bytes).subspan(payloadAt, entry.recordLength - 3),
                                source) != kStatusOk) {
      return Failure(context, kName,
                     "the screen " + Quoted(entry.name) + " in " + library.hostName +
                         " is not a whole screen image (vocamire lib check tells why)");
    }
    // Two entries may share a name, and the host may match names without regard to case.
    std::string stem = SourceFileStem(entry.name);
    // Tries ~2, ~3 and so on until no earlier stem matches: entries "Menu" and "MENU" become Menu
    // and MENU~2. A suffixed stem cannot meet another entry's plain one, since SourceFileStem
    // turns a tilde in a name into %7E. The search is over stems in any case, as ListedSources
    // compares them.
    for (int n = 2; std::any_of(outputs.begin(), outputs.end(),
                                [&](const auto& out) { return SameLetters(out.first, stem); });
         ++n) {
      stem = SourceFileStem(entry.name) + "~" + std::to_string(n);
    }
    outputs.emplace_back(stem, WriteScreenSource(source));
  }
  if (outputs.empty()) {
    return Failure(context, kName, library.hostName + " has no screen entries");
  }

  const std::filesystem::path dir(parsed.operands[1]);
  // Declared before the folder is made, so that each early return below runs its destructor, which
  // drops the unfinished files and the new folders.
  ExtractOutputs written(context, files, library);
  if (!written.MakeFolder(dir)) return 1;
  std::string list;
  // Built before LIST.txt joins outputs, so the list does not name itself. Stems hold no '#',
  // blank or slash, as those are encoded, so ListedSources reads every line back as a source name.
  for (const auto& [stem, text] : outputs) list += stem + "\n";
  outputs.emplace_back(std::string(kListFile), list);
  for (size_t i = 0; i < outputs.size(); ++i) {
    // The last output is the list, whose name is already complete; the others get the source
    // extension. A screen named "LIST" gives LIST.scr and so does not collide with it.
    const bool isList = i + 1 == outputs.size();
    const auto& [stem, text] = outputs[i];
    const std::string hostName =
        (dir / (isList ? stem : stem + std::string(kSourceExtension))).string();
    if (!written.Write(hostName, text)) return 1;
  }
  if (!written.Finish()) return 1;
  return 0;
}

int Run(std::span<const std::string_view> args, ToolContext& context) {
  if (args.empty()) return UsageError(context, kName, "name a subcommand: build, extract", kUsage);
  const std::string_view subcommand = args[0];
  // Tested before the arguments are parsed, so a mistyped subcommand is named as such instead of
  // drawing a complaint about the argument count. It also lets the choice at the end treat
  // whatever is not build as extract.
  if (subcommand != "build" && subcommand != "extract") {
    return UsageError(context, kName,
                      FitInput(kCommandStartColumns, "no subcommand '", subcommand, "'"), kUsage);
  }
  ParsedArguments parsed;
  std::string error;
  if (!ParseArguments(args.subspan(1), kShape, parsed, error)) {
    return UsageError(context, kName, error, kUsage);
  }
  // One file layer for the whole run. It lives here, outside RunExtract, so it is still there when
  // ExtractOutputs closes its handles on the way out.
  HostDosFileSystem files;
  return subcommand == "build" ? RunBuild(context, files, parsed)
                               : RunExtract(context, files, parsed);
}

}  // namespace

const Command kScreensCommand = {kName, "build screen entries from sources, extract them back",
                                 Help, Run};

}  // namespace vocamire::cli
