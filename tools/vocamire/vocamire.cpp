#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>

#include "platform/terminal_text.h"
#include "version.h"
#include "vocamire/command.h"
#include "vocamire/options.h"

namespace vocamire::cli {
namespace {

constexpr std::string_view kProgram = "vocamire";
constexpr std::string_view kUsage =
    "Usage: vocamire COMMAND [ARGS...]\n"
    "       vocamire help COMMAND\n";

const Command* const kCommands[] = {&kPlayCommand,    &kExportCommand, &kImportCommand,
                                    &kEditCommand,    &kRecordCommand, &kLibCommand,
                                    &kScreensCommand, &kShowCommand,   &kMenuDemoCommand};

const Command* FindCommand(std::string_view name) {
  for (const Command* command : kCommands) {
    if (command->name == name) return command;
  }
  return nullptr;
}

// The usage lines and the names of the commands: what a usage error of the tool shows,
// wrapped to the 80-column terminal (the last column left free, so nothing wraps there).
std::string ShortUsage() {
  constexpr size_t kColumns = 79;
  constexpr std::string_view kLead = "Commands:";
  std::string text(kUsage);
  std::string line(kLead);
  const auto add = [&](std::string_view word) {
    if (line.size() + 1 + word.size() > kColumns) {
      text += line + "\n";
      line.assign(kLead.size(), ' ');
    }
    line += " ";
    line += word;
  };
  for (const Command* command : kCommands) add(command->name);
  add("(vocamire --help tells more)");
  return text + line + "\n";
}

void PrintOverview(std::ostream& out) {
  out << kUsage << "\nThe one-bit speech system's everyday tool.\n\nCommands:\n";
  size_t width = 0;
  for (const Command* command : kCommands) width = std::max(width, command->name.size());
  for (const Command* command : kCommands) {
    std::string name(command->name);
    name.resize(width, ' ');
    out << "  " << name << " " << command->summary << "\n";
  }
  out << "\nOptions:\n  --help     show this text\n  --version  show the version\n"
         "\nshow and menu-demo also take the screen options --window, --adapter=NAME and\n"
         "--screenshot=FILE.png (vocamire help show).\n";
}

int Dispatch(std::span<const std::string_view> args, ToolContext& context) {
  if (args.empty()) return UsageError(context, "", "name a command", ShortUsage());
  const std::string_view first = args[0];
  if (first == "--help" || first == "-h") {
    PrintOverview(context.out);
    return 0;
  }
  if (first == "--version") {
    context.out << kProgram << " " << VOCAMIRE_VERSION << "\n";
    return 0;
  }
  if (first == "help") {
    if (args.size() < 2) {
      PrintOverview(context.out);
      return 0;
    }
    const Command* command = FindCommand(args[1]);
    if (command == nullptr) {
      return UsageError(context, "help",
                        FitInput(kCommandStartColumns, "no command '", args[1], "'"), ShortUsage());
    }
    context.out << command->help();
    return 0;
  }
  const Command* command = FindCommand(first);
  if (command == nullptr) {
    return UsageError(context, "", FitInput(kProgramStartColumns, "no command '", first, "'"),
                      ShortUsage());
  }
  const std::span<const std::string_view> rest = args.subspan(1);
  if (AsksForHelp(rest)) {
    context.out << command->help();
    return 0;
  }
  if (!context.screenOption.empty() && !command->drawsScreen) {
    // The help starts with the usage lines.
    const std::string help = command->help();
    return UsageError(context, command->name,
                      FitInput(kCommandStartColumns, "unknown option ", context.screenOption, ""),
                      help.substr(0, help.find("\n\n") + 1));
  }
  return command->run(rest, context);
}

void PrintLine(ToolContext& context, std::string_view command, std::string_view text) {
  context.err << kProgram;
  if (!command.empty()) context.err << " " << command;
  context.err << ": " << TerminalText(text) << "\n";
}

}  // namespace

int UsageError(ToolContext& context, std::string_view command, std::string_view reason,
               std::string_view usage) {
  PrintLine(context, command, reason);
  context.err << usage;
  return 2;
}

int Failure(ToolContext& context, std::string_view command, std::string_view message) {
  PrintLine(context, command, message);
  return 1;
}

void Warning(ToolContext& context, std::string_view command, std::string_view message) {
  PrintLine(context, command, "warning: " + std::string(message));
}

std::optional<std::string> ProcessEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

int RunVocamire(std::span<const std::string_view> args, ToolContext& context) {
  int exitCode = Dispatch(args, context);
  context.out.flush();
  if (!context.out) {
    // What was meant for standard output is lost: never a success.
    std::string_view command = args.empty() ? std::string_view{} : args[0];
    if (FindCommand(command) == nullptr) command = {};
    Failure(context, command, "cannot write to standard output");
    if (exitCode == 0) exitCode = 1;
  }
  context.err.flush();
  return exitCode;
}

}  // namespace vocamire::cli
