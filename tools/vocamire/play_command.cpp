#include "vocamire/command.h"

namespace vocamire::cli {

const std::string_view kPlayHelp = "Usage: vocamire play ...\n\nNot built yet.\n";

int RunPlay(std::span<const std::string_view>) { return Failure("play", "not built yet"); }

}  // namespace vocamire::cli
