#include "vocamire/command.h"

namespace vocamire::cli {

const std::string_view kImportHelp = "Usage: vocamire import ...\n\nNot built yet.\n";

int RunImport(std::span<const std::string_view>) { return Failure("import", "not built yet"); }

}  // namespace vocamire::cli
