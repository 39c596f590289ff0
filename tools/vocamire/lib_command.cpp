#include "vocamire/command.h"

namespace vocamire::cli {

const std::string_view kLibHelp = "Usage: vocamire lib ...\n\nNot built yet.\n";

int RunLib(std::span<const std::string_view>) { return Failure("lib", "not built yet"); }

}  // namespace vocamire::cli
