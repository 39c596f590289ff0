#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vocamire {
class Machine;
}

namespace vocamire::horalog {

// The talking clock: prints one title line with the time, then speaks "Time", the hour, the
// minutes and "AM" or "PM" from the library Horalog.slb beside the program (or, for an installed
// copy, in the share folder beside its bin folder), each word with the clock's own playback
// variant.
class HoralogProgram {
 public:
  // printText writes to standard output unchanged, adding no line end.
  HoralogProgram(Machine& machine, std::function<void(std::string_view)> printText);

  // programPath: the program's own path as a DOS path. Returns the exit code: 0 once the time
  // has been said, 1 when the library or a word could not be loaded (after the message).
  int Run(std::string_view programPath);
  // What failed, with the file (and the word), for standard error after the clock's own
  // message; empty when nothing did.
  const std::string& failure() const { return failure_; }

 private:
  Machine& machine_;
  std::function<void(std::string_view)> printText_;
  // The word being expanded and the stored entry it comes from.
  std::vector<uint8_t> soundArea_;
  std::vector<uint8_t> workArea_;
  std::string failure_;
};

// The time of day as the system gives it: "HH:MM:SS", 24-hour form.
std::string TimeText(int hour, int minute, int second);

}  // namespace vocamire::horalog
