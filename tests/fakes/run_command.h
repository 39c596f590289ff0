#pragma once

#include <string>

namespace vocamire::testing {

struct CommandResult {
  int exitCode = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs a shell command line with no standard input and collects what it printed.
CommandResult RunCommand(const std::string& commandLine);

// The path of a built program: VOCAMIRE_BIN_DIR/name.
std::string ProgramPath(const std::string& name);

// A word quoted for the shell.
std::string ShellQuote(const std::string& word);

}  // namespace vocamire::testing
