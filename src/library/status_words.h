#pragma once

#include <string>
#include <string_view>

#include "sound/status.h"

namespace vocamire {

// The words every program shows for a status of the file and library layers, so that the
// workbench's message boxes and the vocamire tool say the same thing: "file not found",
// "disk is full", "not a library" ... A status without words of its own is an "error".
std::string_view StatusWords(Status status);

// The words and the number, as in "file not found (status 258)".
std::string DescribeStatus(Status status);

// A number as every message writes it: a signed decimal with a blank in front when it is not
// negative, so that "Error " + 258 reads with two blanks before the number and "Error" + -1
// with none.
std::string MessageNumber(int value);

}  // namespace vocamire
