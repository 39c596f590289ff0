// vocamire edit: the sound editor's block operations applied to a sound file from the command
// line, in order, through the editor's own edit buffer; the result is written only when every
// operation has succeeded.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "editor/edit_buffer.h"
#include "platform/host/host_dos_file_system.h"
#include "platform/terminal_text.h"
#include "sound/sample_clock.h"
#include "ui/round_even.h"
#include "vocamire/command.h"
#include "vocamire/options.h"
#include "vocamire/tool_files.h"

namespace vocamire::cli {
namespace {

constexpr std::string_view kName = "edit";
constexpr std::string_view kUsage = "Usage: vocamire edit IN.VMR OUT.VMR OPERATION...\n";
constexpr CommandShape kShape{{}, 3, "name a sound file, the file to write and an operation", true};

// "vocamire edit: ", before every message of the command.
constexpr size_t kStartColumns = std::string_view("vocamire ").size() + kName.size() + 2;

constexpr uint32_t kCapacityWords = edit_buffer::kCapacityBytes / 2;
constexpr double kWordsPerSecond = sample_clock::kBytesPerSecond / 2;

std::string Help() {
  return std::string(kUsage) +
         "\n"
         "Applies the sound editor's operations to a sound file, in the order given, and\n"
         "writes the result to OUT.VMR. As in the editor, a sound holds at most 65534\n"
         "bytes, and positions count 16-bit words (2 bytes, 16 samples, 0.97 ms), from\n"
         "word 0. The clipboard starts empty.\n"
         "\n"
         "Operations:\n"
         "  select FIRST..LAST  the words FIRST to LAST, both included (0 to 32766)\n"
         "  select FIRST..      the words from FIRST to the end of the sound\n"
         "  select As..Bs       from A to B seconds (as in select 0.5s..1.25s), each end\n"
         "                      at the nearest word\n"
         "  copy                the selection into the clipboard\n"
         "  cut                 the selection into the clipboard, then removed\n"
         "  delete              the selection removed; what follows moves up\n"
         "  erase               the selection turned into silence; the length stays\n"
         "  paste               the clipboard inserted at the selection's start (which\n"
         "                      then begins the pasted part); a start after the end of\n"
         "                      the sound is reached through silence\n"
         "  trim-leading        everything before the selection removed; the selection\n"
         "                      moves with the sound it covers\n"
         "  trim-trailing       everything after the selection removed\n"
         "  delete-all          the whole sound removed (not the clipboard); the\n"
         "                      selection becomes word 0\n"
         "\n"
         "Every operation but select needs a selection made before it. Copy, cut, delete,\n"
         "erase and trim-leading take the part of the selection inside the sound, and\n"
         "fail when it starts after the end. A paste that would make the sound longer\n"
         "than 65534 bytes fails (the editor would cut its end off). When an operation\n"
         "fails or nothing is left, nothing is written. OUT.VMR must be another file\n"
         "than IN.VMR.\n"
         "\n"
         "Examples:\n"
         "  vocamire edit in.vmr out.vmr select 1200..1899 cut select 0..0 paste\n"
         "      moves words 1200 to 1899 to the start.\n"
         "  vocamire edit in.vmr out.vmr select 0.. copy select 4000..4000 paste\n"
         "      for a sound of 3000 words: the sound, 1000 words (0.97 s) of silence, the\n"
         "      sound again.\n";
}

enum class Action {
  kSelect,
  kCopy,
  kCut,
  kDelete,
  kErase,
  kPaste,
  kTrimLeading,
  kTrimTrailing,
  kDeleteAll
};

struct ActionName {
  std::string_view word;
  Action action;
};
constexpr ActionName kActions[] = {
    {"select", Action::kSelect},
    {"copy", Action::kCopy},
    {"cut", Action::kCut},
    {"delete", Action::kDelete},
    {"erase", Action::kErase},
    {"paste", Action::kPaste},
    {"trim-leading", Action::kTrimLeading},
    {"trim-trailing", Action::kTrimTrailing},
    {"delete-all", Action::kDeleteAll},
};

// One operation of the command line. A selection's words are FIRST and LAST, or FIRST to the
// end of the sound as it is when the selection is made (toEnd).
struct Operation {
  Action action = Action::kSelect;
  std::string_view word;
  size_t number = 0;  // 1 for the first operation: for the messages
  uint32_t firstWord = 0;
  uint32_t lastWord = 0;
  bool toEnd = false;
};

std::optional<uint32_t> ParseWord(std::string_view text) {
  uint32_t value = 0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// "1.25s" as the word boundary nearest to 1.25 s.
std::optional<uint32_t> ParseSeconds(std::string_view text) {
  if (!text.ends_with('s')) return std::nullopt;
  text.remove_suffix(1);
  const std::optional<double> seconds = ParseNumber(text);
  if (!seconds || *seconds < 0 || *seconds * kWordsPerSecond > kCapacityWords) {
    return std::nullopt;
  }
  return static_cast<uint32_t>(RoundEven(*seconds * kWordsPerSecond));
}

// Reads a selection's range into operation; false with the reason in error.
bool ParseRange(std::string_view text, Operation& operation, std::string& error) {
  // The range as typed leads the reason, cut short where the line would not fit.
  const auto reason = [text](std::string_view why) {
    return FitInput(kStartColumns, "select '", text, "': " + std::string(why));
  };
  const size_t dots = text.find("..");
  if (dots == std::string_view::npos) {
    error = reason("a range is FIRST..LAST, FIRST.. or As..Bs");
    return false;
  }
  const std::string_view from = text.substr(0, dots);
  const std::string_view to = text.substr(dots + 2);
  const bool seconds = from.ends_with('s');
  auto parse = seconds ? ParseSeconds : ParseWord;
  const std::optional<uint32_t> first = parse(from);
  const std::optional<uint32_t> last = to.empty() ? std::optional<uint32_t>(0) : parse(to);
  if (!first || !last) {
    error = reason(seconds ? "seconds are 0 to 31.6, as in 0.5s..1.25s"
                           : "words are whole numbers, as in 100..250");
    return false;
  }
  operation.firstWord = *first;
  operation.toEnd = to.empty();
  // Seconds name the boundaries around the selection, words the selection's own words.
  operation.lastWord = operation.toEnd ? *first : seconds ? *last - 1 : *last;
  if (!operation.toEnd && *last < *first) {
    error = reason("the range ends before it starts");
    return false;
  }
  if (!operation.toEnd && seconds && *last == *first) {
    error = reason("the range is shorter than a word");
    return false;
  }
  if (operation.lastWord >= kCapacityWords || operation.firstWord >= kCapacityWords) {
    error = reason("a sound holds words 0 to " + std::to_string(kCapacityWords - 1));
    return false;
  }
  return true;
}

// The operations from the operands after IN and OUT; false with the reason in error.
bool ParseOperations(std::span<const std::string_view> words, std::vector<Operation>& operations,
                     std::string& error) {
  bool selected = false;
  for (size_t i = 0; i < words.size(); ++i) {
    const auto found = std::find_if(std::begin(kActions), std::end(kActions),
                                    [&](const ActionName& name) { return name.word == words[i]; });
    if (found == std::end(kActions)) {
      error = FitInput(kStartColumns, "no operation '", words[i], "' (see vocamire help edit)");
      return false;
    }
    Operation operation{found->action, found->word, operations.size() + 1};
    if (operation.action == Action::kSelect) {
      if (i + 1 == words.size()) {
        error = "select needs a range, as in select 100..250 or 0.5s..1.25s";
        return false;
      }
      if (!ParseRange(words[++i], operation, error)) return false;
      selected = true;
    } else if (!selected) {
      error = std::string(operation.word) + " needs a selection: select a range before it";
      return false;
    }
    operations.push_back(operation);
  }
  return true;
}

// The command line stands for the user's answers: it asked for delete-all, and a paste that
// does not fit is refused rather than cutting the end of the sound off unasked. The messages
// tell nothing the exit code does not.
class CommandLineDialogs final : public EditorDialogs {
 public:
  void Message(std::string_view) override {}
  bool Confirm(std::string_view) override { return answer; }
  bool answer = false;
};

// Runs one operation on state; false with the reason in error.
bool Apply(const Operation& operation, EditState& state, ClipboardBuffer& clipboard,
           CommandLineDialogs& dialogs, std::string& error) {
  uint16_t soundLength = state.len;
  bool soundChanged = false;
  const SelectionBytes limited = LimitedSelection(state);
  switch (operation.action) {
    case Action::kSelect:
    case Action::kPaste:
    case Action::kTrimTrailing:
    case Action::kDeleteAll:
      break;
    default:
      if (limited.start == limited.end) {
        error = "the selection starts at word " + std::to_string(state.first) +
                ", after the end of the sound (" + std::to_string(state.words) + " words)";
        return false;
      }
  }
  switch (operation.action) {
    case Action::kSelect: {
      const uint32_t last = operation.toEnd && state.words > operation.firstWord
                                ? state.words - 1u
                                : operation.lastWord;
      state.first = static_cast<int32_t>(operation.firstWord);
      state.selection = {0, static_cast<int>(last - operation.firstWord)};
      return true;
    }
    case Action::kCopy:
      CopySelection(state, clipboard, dialogs);
      return true;
    case Action::kCut:
      CutSelection(state, clipboard, dialogs);
      return true;
    case Action::kDelete:
      DeleteSelection(state);
      return true;
    case Action::kErase:
      EraseSelection(state);
      return true;
    case Action::kPaste: {
      dialogs.answer = false;
      const PasteOutcome outcome = PasteAtSelection(state, clipboard, dialogs);
      if (outcome == PasteOutcome::kEmptyClipboard) {
        error = "the clipboard is empty: copy or cut before it";
      } else if (outcome == PasteOutcome::kRefused) {
        error = "the " + std::to_string(clipboard.clipLen) + " bytes pasted into " +
                std::to_string(state.len) + " would pass the " +
                std::to_string(edit_buffer::kCapacityBytes) + " bytes a sound holds";
      }
      return outcome == PasteOutcome::kPasted;
    }
    case Action::kTrimLeading:
      TrimLeading(state, limited.start, soundLength, soundChanged);
      state.first = 0;  // the selection stays on the sound it covered
      return true;
    case Action::kTrimTrailing:
      TrimTrailing(state, limited.end, soundLength, soundChanged);
      return true;
    case Action::kDeleteAll:
      dialogs.answer = true;
      DeleteAll(state, dialogs);
      state.selection = {0, 0};
      return true;
  }
  return true;
}

int Run(std::span<const std::string_view> args, ToolContext& context) {
  ParsedArguments parsed;
  std::string error;
  std::vector<Operation> operations;
  if (!ParseArguments(args, kShape, parsed, error) ||
      !ParseOperations(std::span(parsed.operands).subspan(2), operations, error)) {
    return UsageError(context, kName, error, kUsage);
  }

  HostDosFileSystem files;
  FileArgument in;
  FileArgument out;
  SoundArgument sound;
  if (!ReadSoundArgument(context, kName, files, parsed.operands[0], in, sound)) return 1;
  if (!ResolveFile(context, kName, files, parsed.operands[1], out)) return 1;
  // Never onto its own input: a mistaken operation would cost the original, and a file longer
  // than the editor holds its end.
  if (SameFile(files, in.hostName, out.hostName)) {
    return Failure(context, kName, out.hostName + " is the sound file itself; name another file");
  }
  if (sound.fileBytes > edit_buffer::kCapacityBytes) {
    Warning(context, kName,
            in.hostName + ": only " + std::to_string(edit_buffer::kCapacityBytes) + " of its " +
                std::to_string(sound.fileBytes) + " bytes fit the editor");
  }

  EditState state;
  EnterEditState(state, sound.area, sound.length);
  state.wpc = 1;  // a column is a word: the selection is FIRST..LAST exactly
  ClipboardBuffer clipboard;
  CommandLineDialogs dialogs;
  for (const Operation& operation : operations) {
    if (!Apply(operation, state, clipboard, dialogs, error)) {
      return Failure(context, kName,
                     "operation " + std::to_string(operation.number) + ", " +
                         std::string(operation.word) + ": " + error + "; nothing written");
    }
  }
  if (state.len == 0) {
    return Failure(context, kName, "the operations leave no sound; nothing written");
  }
  return WriteSoundArgument(context, kName, files, out, state.image.first(state.len)) ? 0 : 1;
}

}  // namespace

const Command kEditCommand = {kName, "apply the sound editor's cut, copy and paste to a sound file",
                              Help, Run};

}  // namespace vocamire::cli
