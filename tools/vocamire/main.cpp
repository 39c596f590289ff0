#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "version.h"
#include "vocamire/command.h"

namespace vocamire::cli {
namespace {

const std::array<Command, 4> kCommands = {{
    {"play", "play a sound file on the speaker", kPlayHelp, RunPlay},
    {"export", "render a sound file through the speaker to a WAV file", kExportHelp, RunExport},
    {"import", "turn a WAV file into a one-bit sound file", kImportHelp, RunImport},
    {"lib", "list, check, extract from and add to sound libraries", kLibHelp, RunLib},
}};

const Command* FindCommand(std::string_view name) {
  for (const Command& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

void PrintOverview(FILE* out) {
  std::fprintf(out,
               "Usage: vocamire COMMAND [ARGS...]\n"
               "       vocamire help COMMAND\n\n"
               "The one-bit speech system's everyday tool.\n\nCommands:\n");
  for (const Command& command : kCommands) {
    std::fprintf(out, "  %-8.*s %.*s\n", static_cast<int>(command.name.size()), command.name.data(),
                 static_cast<int>(command.summary.size()), command.summary.data());
  }
  std::fprintf(out, "\nOptions:\n  --help     show this text\n  --version  show the version\n");
}

}  // namespace

int UsageError(std::string_view command, std::string_view reason) {
  std::fprintf(stderr, "vocamire %.*s: %.*s\n", static_cast<int>(command.size()), command.data(),
               static_cast<int>(reason.size()), reason.data());
  if (const Command* found = FindCommand(command)) {
    std::fprintf(stderr, "%.*s", static_cast<int>(found->help.size()), found->help.data());
  }
  return 2;
}

int Failure(std::string_view command, std::string_view message) {
  std::fprintf(stderr, "vocamire %.*s: %.*s\n", static_cast<int>(command.size()), command.data(),
               static_cast<int>(message.size()), message.data());
  return 1;
}

}  // namespace vocamire::cli

int main(int argc, char** argv) {
  using namespace vocamire::cli;
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::fprintf(stderr, "vocamire: name a command\n");
    PrintOverview(stderr);
    return 2;
  }
  std::string_view first = args[0];
  if (first == "--help" || first == "-h") {
    PrintOverview(stdout);
    return 0;
  }
  if (first == "--version") {
    std::printf("vocamire %s\n", VOCAMIRE_VERSION);
    return 0;
  }
  if (first == "help") {
    if (args.size() < 2) {
      PrintOverview(stdout);
      return 0;
    }
    const Command* command = FindCommand(args[1]);
    if (command == nullptr) {
      std::fprintf(stderr, "vocamire help: no command '%.*s'\n", static_cast<int>(args[1].size()),
                   args[1].data());
      return 2;
    }
    std::printf("%.*s", static_cast<int>(command->help.size()), command->help.data());
    return 0;
  }
  const Command* command = FindCommand(first);
  if (command == nullptr) {
    std::fprintf(stderr, "vocamire: no command '%.*s' (see vocamire --help)\n",
                 static_cast<int>(first.size()), first.data());
    return 2;
  }
  std::vector<std::string_view> rest(args.begin() + 1, args.end());
  for (std::string_view arg : rest) {
    if (arg == "--help" || arg == "-h") {
      std::printf("%.*s", static_cast<int>(command->help.size()), command->help.data());
      return 0;
    }
  }
  return command->run(rest);
}
