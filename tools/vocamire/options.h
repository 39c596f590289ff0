#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio_options.h"

namespace vocamire::cli {

// One option of a command, declared in the command's table. Options are written
// --name=value; "--" ends them, so that a file may be named "-x".
struct Option {
  enum class Kind {
    kFlag,    // --trim
    kNumber,  // --gain=DB: a number from low to high (whole when asked), or one of words
    kWord,    // --method=NAME: one of words
    kHost,    // one of the host's options (--audio, --volume), parsed as every program does
  };
  std::string_view name;
  Kind kind = Kind::kFlag;
  std::string_view valueName;  // "DB", for "--gain needs a value, as in --gain=DB"
  // What the number is ("decibels", "Hz", "a number") or, for words alone, what a word names
  // ("method"): for the message that refuses a value.
  std::string_view what;
  double low = 0.0;
  double high = 0.0;
  bool whole = false;
  std::string_view words;  // "off" or "trellis|sigma-delta|comparator"
};

constexpr Option Flag(std::string_view name) {
  return {name, Option::Kind::kFlag, {}, {}, 0.0, 0.0, false, {}};
}
constexpr Option Number(std::string_view name, std::string_view valueName, std::string_view what,
                        double low, double high, std::string_view orWords = {}) {
  return {name, Option::Kind::kNumber, valueName, what, low, high, false, orWords};
}
constexpr Option WholeNumber(std::string_view name, std::string_view valueName, double low,
                             double high) {
  return {name, Option::Kind::kNumber, valueName, "a whole number", low, high, true, {}};
}
constexpr Option Word(std::string_view name, std::string_view valueName, std::string_view what,
                      std::string_view words) {
  return {name, Option::Kind::kWord, valueName, what, 0.0, 0.0, false, words};
}
constexpr Option HostOption(std::string_view name) {
  return {name, Option::Kind::kHost, {}, {}, 0.0, 0.0, false, {}};
}

// What a command takes: its options and how many operands (file names and the like).
struct CommandShape {
  std::span<const Option> options;
  size_t operands = 0;
  std::string_view operandsWanted;  // the reason when the count is wrong: "name one sound file"
  bool moreOperands = false;        // operands is the least count; more may follow
};

// A command line checked against its shape: every option valid, the operands counted.
class ParsedArguments {
 public:
  std::vector<std::string_view> operands;

  bool Has(std::string_view option) const;
  // The value given (the last, when an option is repeated); empty when the option is absent.
  std::string_view Value(std::string_view option) const;
  // The value as a number; fallback when the option is absent or was given as a word.
  double Number(std::string_view option, double fallback) const;

 private:
  friend bool ParseArguments(std::span<const std::string_view>, const CommandShape&,
                             ParsedArguments&, std::string&, AudioOptions*);
  std::vector<std::pair<std::string_view, std::string_view>> given_;
};

// Checks args against shape. Host options go into *audio (over what it holds already). False
// with a one-line reason in error for an unknown option, a value out of range or not one of
// the words, a flag given a value, a value option without one, or the wrong operand count.
bool ParseArguments(std::span<const std::string_view> args, const CommandShape& shape,
                    ParsedArguments& parsed, std::string& error, AudioOptions* audio = nullptr);

// The lines of the shared host-argument help for the host options of shape.
std::string HostOptionsHelp(const CommandShape& shape);

// A decimal number written whole ("1.25", "-3", "+6", "4e2"), finite; nothing for anything
// else.
std::optional<double> ParseNumber(std::string_view text);

// Whether args asks for help (--help or -h before any "--").
bool AsksForHelp(std::span<const std::string_view> args);

}  // namespace vocamire::cli
