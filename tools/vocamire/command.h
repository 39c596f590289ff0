#pragma once

#include <span>
#include <string>
#include <string_view>

#include "vocamire/tool.h"

namespace vocamire::cli {

// One subcommand of the vocamire tool. run gets the arguments after the subcommand's name and
// returns the exit code of RunVocamire.
struct Command {
  std::string_view name;
  std::string_view summary;  // one line for the overview
  std::string (*help)();     // the whole text of "vocamire help NAME"
  int (*run)(std::span<const std::string_view> args, ToolContext& context);
  bool drawsScreen = false;  // takes the screen options (ToolContext::screenOption)
};

extern const Command kPlayCommand;
extern const Command kExportCommand;
extern const Command kImportCommand;
extern const Command kEditCommand;
extern const Command kRecordCommand;
extern const Command kLibCommand;
extern const Command kScreensCommand;
extern const Command kShowCommand;
extern const Command kMenuDemoCommand;

// Prints "vocamire NAME: reason" and the usage lines to err; returns 2.
int UsageError(ToolContext& context, std::string_view command, std::string_view reason,
               std::string_view usage);
// Prints "vocamire NAME: message" to err; returns 1.
int Failure(ToolContext& context, std::string_view command, std::string_view message);
// Prints "vocamire NAME: warning: message" to err.
void Warning(ToolContext& context, std::string_view command, std::string_view message);

}  // namespace vocamire::cli
