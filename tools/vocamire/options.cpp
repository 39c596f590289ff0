/*
 * Turns a command's arguments into operands and checked option values, guided by the table in its
 * CommandShape. ParseArguments looks each option up by name, hands host options to the parser
 * shared with other programs, and lets ValueProblem judge numbers and words. What passes is stored
 * in ParsedArguments, to be read back with Has, Value and Number. The stored names and values are
 * views into the caller's arguments, so that text must outlive the result.
 */
#include "vocamire/options.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "platform/host_arguments.h"
#include "platform/terminal_text.h"

namespace vocamire::cli {
namespace {

// The options TakeHostArgument knows: a line of the shared help is a command's when every one
// of these it names is among the command's options.
constexpr std::string_view kHostOptionNames[] = {"--audio", "--volume"};

// Splits at each '|'. Without a bar, find gives npos and substr takes all that is left, so "off"
// yields one word; empty text yields none. The words are views into the text passed in.
std::vector<std::string_view> Words(std::string_view words) {
  std::vector<std::string_view> list;
  while (!words.empty()) {
    const size_t bar = words.find('|');
    list.push_back(words.substr(0, bar));
    words = bar == std::string_view::npos ? std::string_view{} : words.substr(bar + 1);
  }
  return list;
}

// "a, b or c"
std::string WordList(std::string_view words) {
  // "trellis|sigma-delta|comparator" becomes "trellis, sigma-delta or comparator"; a single word
  // stands alone.
  const std::vector<std::string_view> list = Words(words);
  std::string text;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) text += i + 1 == list.size() ? " or " : ", ";
    text += list[i];
  }
  return text;
}

// Six significant digits at most: a limit such as the 31.637031... s of a full sound reads as
// 31.637.
std::string NumberText(double value) {
  char text[32];
  // to_chars writes no terminating NUL, so the string is built up to result.ptr.
  auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  return std::string(text, result.ptr);
}

bool IsWord(std::string_view words, std::string_view value) {
  for (std::string_view word : Words(words)) {
    if (word == value) return true;
  }
  return false;
}

// Why value does not suit option; empty when it does.
std::string ValueProblem(const Option& option, std::string_view value) {
  // Words are tried first for either kind, so a number option may also take a word such as "off".
  // A kWord option has nothing else to try and fails right after.
  if (!option.words.empty() && IsWord(option.words, value)) return {};
  if (option.kind == Option::Kind::kWord) {
    return FitInput(kCommandStartColumns, "no " + std::string(option.what) + " '", value,
                    "' (" + WordList(option.words) + ")");
  }
  std::optional<double> number = ParseNumber(value);
  // Both limits are allowed values. For a whole number from 1 to 4, "4" passes, "2.5" fails
  // because its floor is 2, and "5" fails on the upper limit.
  if (number && *number >= option.low && *number <= option.high &&
      (!option.whole || *number == std::floor(*number))) {
    return {};
  }
  // Reads, for example, "--seconds wants seconds from 0.01 to 31.637".
  std::string reason = std::string(option.name) + " wants " + std::string(option.what) + " from " +
                       NumberText(option.low) + " to " + NumberText(option.high);
  if (!option.words.empty()) reason += ", or " + WordList(option.words);
  return reason;
}

const Option* FindOption(const CommandShape& shape, std::string_view name) {
  for (const Option& option : shape.options) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

}  // namespace

// from_chars accepts no leading '+', so one is removed here. "+-3" and "++3" keep theirs and are
// refused, as is a lone "+".
std::optional<double> ParseNumber(std::string_view text) {
  // A sign written out, as in --gain=+6, reads as the number after it.
  if (text.starts_with('+') && text.size() > 1 && text[1] != '-' && text[1] != '+') {
    text.remove_prefix(1);
  }
  double value = 0.0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text: "12x" stops at the x and is refused. from_chars also
  // reads "inf" and "nan", which the isfinite test turns away.
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Host options are not recorded in given_, so asking for --audio gives false even when it was on
// the command line.
bool ParsedArguments::Has(std::string_view option) const {
  for (const auto& [name, value] : given_) {
    if (name == option) return true;
  }
  return false;
}

std::string_view ParsedArguments::Value(std::string_view option) const {
  // The search runs on to the end, so the last one given wins: --seconds=2 --seconds=5 gives "5".
  std::string_view found;
  for (const auto& [name, value] : given_) {
    if (name == option) found = value;
  }
  return found;
}

double ParsedArguments::Number(std::string_view option, double fallback) const {
  if (!Has(option)) return fallback;
  return ParseNumber(Value(option)).value_or(fallback);
}

bool ParseArguments(std::span<const std::string_view> args, const CommandShape& shape,
                    ParsedArguments& parsed, std::string& error, AudioOptions* audio) {
  // Collected apart and moved into parsed only at the end, so a refused command line leaves parsed
  // untouched. The same does not hold for *audio, which takes each host option as it is met.
  ParsedArguments result;
  bool optionsEnded = false;
  for (std::string_view arg : args) {
    // A lone "-" is an operand. After "--" everything is, a second "--" included.
    if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
      result.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Split at the first '=', so a value may contain further ones. Without any, name is the whole
    // argument.
    const size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    const Option* option = FindOption(shape, name);
    if (option == nullptr) {
      error = FitInput(kCommandStartColumns, "unknown option ", arg, "");
      return false;
    }
    if (option->kind == Option::Kind::kHost) {
      // A command that passes no audio still has the option checked; the setting is then dropped
      // with scratch.
      AudioOptions scratch;
      if (TakeHostArgument(arg, audio != nullptr ? *audio : scratch, error) !=
          HostArgument::kTaken) {
        return false;
      }
      continue;
    }
    const bool hasValue = equals != std::string_view::npos;
    if (option->kind == Option::Kind::kFlag) {
      if (hasValue) {
        error = std::string(name) + " takes no value";
        return false;
      }
      result.given_.emplace_back(name, std::string_view{});
      continue;
    }
    if (!hasValue) {
      error = std::string(name) + " needs a value (" + std::string(name) + "=" +
              std::string(option->valueName) + ")";
      return false;
    }
    const std::string_view value = arg.substr(equals + 1);
    // Each occurrence is checked, so a bad value is refused even if a later one would replace it.
    if (std::string problem = ValueProblem(*option, value); !problem.empty()) {
      error = std::move(problem);
      return false;
    }
    result.given_.emplace_back(name, value);
  }
  if (shape.moreOperands ? result.operands.size() < shape.operands
                         : result.operands.size() != shape.operands) {
    error = std::string(shape.operandsWanted);
    return false;
  }
  parsed = std::move(result);
  return true;
}

std::string HostOptionsHelp(const CommandShape& shape) {
  std::string help;
  std::string_view text = kHostArgumentsHelp;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // The newline stays with its line. A last line without one is taken whole, and the loop ends
    // because each pass removes at least one character.
    const std::string_view line = text.substr(0, end == std::string_view::npos ? end : end + 1);
    text.remove_prefix(line.size());
    bool taken = true;
    for (std::string_view option : kHostOptionNames) {
      // A line that names no host option passes this test untouched and is kept for every command.
      if (line.find(option) != std::string_view::npos && FindOption(shape, option) == nullptr) {
        taken = false;
      }
    }
    if (taken) help += line;
  }
  return help;
}

bool AsksForHelp(std::span<const std::string_view> args) {
  for (std::string_view arg : args) {
    // Past "--", a "--help" is a file name.
    if (arg == "--") return false;
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

}  // namespace vocamire::cli
