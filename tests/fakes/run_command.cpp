#include "fakes/run_command.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "fakes/temp_dir.h"

namespace vocamire::testing {

namespace {
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

CommandResult RunCommand(const std::string& commandLine) {
  TempDir dir;
  std::filesystem::path out = dir.path() / "out";
  std::filesystem::path err = dir.path() / "err";
  std::string full = "(" + commandLine + ") </dev/null >" + ShellQuote(out.string()) + " 2>" +
                     ShellQuote(err.string());
  int status = std::system(full.c_str());
  CommandResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadAll(out);
  result.err = ReadAll(err);
  return result;
}

std::string ProgramPath(const std::string& name) {
  return std::string(VOCAMIRE_BIN_DIR) + "/" + name;
}

std::string ShellQuote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace vocamire::testing
