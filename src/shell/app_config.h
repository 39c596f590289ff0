#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vocamire {

class DosFileSystem;

// The workbench's seven remembered settings.
struct AppConfig {
  int16_t port = 1;       // serial port of the digitizer, 1 to 4
  int16_t countdown = 5;  // seconds counted down before a recording, 1 to 60
  std::string soundDir;   // with its trailing backslash
  std::string soundSpec = "*.VMR";
  std::string libraryDir;  // with its trailing backslash
  std::string libraryExt = ".SLB";
  int16_t useGraphics = 0;  // 0 or -1: the manual editor in a graphics mode
};

// The defaults: both directories the current directory at start-up (ending in a backslash).
AppConfig DefaultConfig(std::string_view currentDirectory);

// The configuration file's text: five lines ended by CR LF: the port and the countdown as
// numbers, soundDir + soundSpec, libraryDir + libraryExt, useGraphics as a number. A number is
// written with a blank in front when it is not negative and one blank behind (" 1 ", "-1 ").
std::string FormatConfig(const AppConfig& config);

// Reads the configuration file at path (a DOS path) into config, when it exists (a search for
// it finds it); a missing file changes nothing and is no error. Items are read in order while
// the file has more, so a short file keeps the later defaults. A number item ends at a comma
// or the line's end, blanks around it allowed; a string item skips leading blanks and ends at
// a comma or the line's end (in double quotes it may hold commas); lines 3 and 4 are split
// into directory and name (SplitPath). Afterwards a countdown of 0 or less becomes 1 and a
// port outside 1 to 4 becomes 1 (no other port may be driven). Returns 0, or the DOS error of
// a failed read (the file is read whole first, so nothing of it is taken then).
int ReadConfig(DosFileSystem& files, std::string_view path, AppConfig& config);

// Writes the configuration file: it takes the old one's place whole (never a cut file).
// Returns 0, or the DOS error (dos_error::kDiskFull when the disk filled up).
int WriteConfig(DosFileSystem& files, std::string_view path, const AppConfig& config);

}  // namespace vocamire
