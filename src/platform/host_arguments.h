#pragma once

#include <string>
#include <string_view>

#include "platform/audio_options.h"

namespace vocamire {

// The options the host adds to every program with a speaker: --audio=device|wav:FILE|none and
// --volume=PERCENT. They are the same in every program.
enum class HostArgument {
  kNotHost,  // not one of these options: the program's own
  kTaken,    // parsed into the options
  kInvalid,  // one of these options with a bad value: error says why
};

HostArgument TakeHostArgument(std::string_view argument, AudioOptions& options, std::string& error);

// Lines for a program's --help describing the options above.
extern const char* const kHostArgumentsHelp;

}  // namespace vocamire
