#pragma once

#include <span>
#include <string_view>

namespace vocamire::cli {

// One subcommand of the vocamire tool. args excludes the program and subcommand names.
// Returns the process exit code: 0 success, 1 a failure (said on stderr with the file name),
// 2 a usage error (a one-line reason and the usage on stderr).
struct Command {
  std::string_view name;
  std::string_view summary;  // one line for the overview
  std::string_view help;     // the full text of "vocamire help NAME"
  int (*run)(std::span<const std::string_view> args);
};

int RunPlay(std::span<const std::string_view> args);
int RunExport(std::span<const std::string_view> args);
int RunImport(std::span<const std::string_view> args);
int RunLib(std::span<const std::string_view> args);

extern const std::string_view kPlayHelp;
extern const std::string_view kExportHelp;
extern const std::string_view kImportHelp;
extern const std::string_view kLibHelp;

// Prints "vocamire NAME: reason" and the command's usage to stderr; returns 2.
int UsageError(std::string_view command, std::string_view reason);
// Prints "vocamire NAME: message" to stderr; returns 1.
int Failure(std::string_view command, std::string_view message);

}  // namespace vocamire::cli
