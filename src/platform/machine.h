#pragma once

#include <string>
#include <string_view>

namespace vocamire {

class Clock;
class Speaker;
class Keyboard;
class Digitizer;
class DosFileSystem;
class Display;
class Mouse;

// The virtual PC: the one object through which every program reaches the host's devices.
// Each accessor returns the same device for the machine's whole life.
class Machine {
 public:
  virtual ~Machine() = default;
  virtual Clock& clock() = 0;
  virtual Speaker& speaker() = 0;
  virtual Keyboard& keyboard() = 0;
  // The serial ports' digitizer inputs; what is behind each port is bound by the program.
  virtual Digitizer& digitizer() = 0;
  virtual DosFileSystem& files() = 0;
  // The text display (the PC's text memory, adapter and cursor) and the mouse. A machine
  // without a screen keeps a display nobody sees and a mouse that is not there.
  virtual Display& display() = 0;
  virtual Mouse& mouse() = 0;
  // A one-line notice for the user (no audio device, ...), on the screen's last row where there
  // is a screen, else on standard error. The same text is shown only once per machine.
  virtual void Notice(std::string_view text) = 0;
};

}  // namespace vocamire
