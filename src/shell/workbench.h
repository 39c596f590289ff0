#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vocamire {

class Machine;

// The workbench PARLORA on a machine: start-up (configuration, the digitizer's supply lines,
// the menu table, PARLORA.SLB, the mouse, the display and its colours, the title), the main
// loop with its menu and the flows behind it, and the end through File eXit.
class Workbench {
 public:
  // printText writes a line outside the screen (the one-line abort when PARLORA.SLB cannot be
  // opened, before any screen is set up).
  Workbench(Machine& machine, std::function<void(std::string_view)> printText);
  ~Workbench();
  Workbench(const Workbench&) = delete;
  Workbench& operator=(const Workbench&) = delete;

  // What the user should be told when a port is chosen (ports 1 to 4; empty for none): a
  // serial port behind a USB adapter cannot sample speech.
  void SetPortWarnings(std::array<std::string, 4> warnings);

  // The program's own path as a DOS path (where its configuration and, after the current
  // directory, its library are looked for); by default what the file layer reports.
  void SetProgramPath(std::string programPath) { programPath_ = std::move(programPath); }
  // Where the configuration file is read and written (a DOS path); by default the program's
  // path with ".CFG" for its extension, beside it.
  void SetConfigPath(std::string configPath) { configPath_ = std::move(configPath); }
  // The configuration file beside a program of that path: its name upper-cased, ".CFG" for its
  // extension.
  static std::string ConfigPathBeside(std::string_view programPath);

  // Runs it with the command tail as the program got it (one file name and "/MONO", in any
  // order). Returns the exit code: 0 after File eXit, 1 when the start-up could not find its
  // library or a screen could not be shown.
  int Run(std::string_view commandTail);

 private:
  struct Parts;
  Machine& machine_;
  std::function<void(std::string_view)> printText_;
  std::string programPath_;
  std::string configPath_;
  std::unique_ptr<Parts> parts_;
};

}  // namespace vocamire
