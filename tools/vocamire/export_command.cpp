#include "vocamire/command.h"

namespace vocamire::cli {

const std::string_view kExportHelp = "Usage: vocamire export ...\n\nNot built yet.\n";

int RunExport(std::span<const std::string_view>) { return Failure("export", "not built yet"); }

}  // namespace vocamire::cli
