#pragma once

// The vocamire tool run in process: its streams into strings, play on a headless machine.

#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless_machine.h"
#include "vocamire/tool.h"

namespace vocamire::testing {

struct ToolResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// A machine the test owns, lent to a command that destroys what it is given.
class LentMachine final : public Machine {
 public:
  explicit LentMachine(Machine& machine) : machine_(machine) {}
  Clock& clock() override { return machine_.clock(); }
  Speaker& speaker() override { return machine_.speaker(); }
  Keyboard& keyboard() override { return machine_.keyboard(); }
  Digitizer& digitizer() override { return machine_.digitizer(); }
  Display& display() override { return machine_.display(); }
  Mouse& mouse() override { return machine_.mouse(); }
  DosFileSystem& files() override { return machine_.files(); }
  void Notice(std::string_view text) override { machine_.Notice(text); }

 private:
  Machine& machine_;
};

// Runs `vocamire args...`; out goes to outStream when given (a stream that fails, say). play
// plays on machine when given, else on a fresh headless machine. environment, when given, is
// all the commands see of the environment.
inline ToolResult RunTool(const std::vector<std::string>& args, HeadlessMachine* machine = nullptr,
                          std::ostream* outStream = nullptr,
                          std::optional<std::map<std::string, std::string>> environment = {}) {
  std::ostringstream out;
  std::ostringstream err;
  cli::ToolContext context{
      outStream != nullptr ? *outStream : out, err, false,
      [machine](const AudioOptions&, std::string&) -> std::unique_ptr<Machine> {
        if (machine != nullptr) return std::make_unique<LentMachine>(*machine);
        return std::make_unique<HeadlessMachine>();
      }};
  if (environment) {
    context.environment = [environment](const std::string& name) -> std::optional<std::string> {
      auto found = environment->find(name);
      if (found == environment->end()) return std::nullopt;
      return found->second;
    };
  }
  std::vector<std::string_view> views(args.begin(), args.end());
  ToolResult result;
  result.exitCode = cli::RunVocamire(views, context);
  result.out = out.str();
  result.err = err.str();
  return result;
}

}  // namespace vocamire::testing
