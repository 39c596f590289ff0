#include "shell/adjustment_screen.h"

#include <string>

#include "platform/clock.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/speaker.h"
#include "platform/digitizer.h"
#include "platform/machine.h"
#include "shell/shell.h"
#include "sound/tones.h"
#include "ui/dialogs.h"
#include "ui/input.h"
#include "ui/key_codes.h"
#include "ui/mouse_layer.h"
#include "ui/text_screen.h"

namespace vocamire {

namespace {

constexpr int kIndicatorRow = 19;
constexpr int kIndicatorColumn = 35;
constexpr uint8_t kLitAttribute = 0x0F;
constexpr uint8_t kDarkAttribute = 0x07;
// Between two passes with the line released: the loop looks again at once on input, and the
// line is read about a thousand times a second, so a pulse of the digitizer is not missed by
// much while the processor is not kept busy for nothing.
constexpr int64_t kPassNs = 1'000'000;

}  // namespace

void AdjustHardware(Shell& shell) {
  if (!ShowNamedScreen(shell.ui, "Adjustment")) return;
  Machine& machine = shell.machine;
  // A source that could not be opened may be there by now (a device plugged in); if it still
  // cannot be, a dark indicator would pass for a silent digitizer: the user is told why.
  if (shell.inUsePort != shell.config.port) {
    PowerDigitizerPort(shell, shell.config.port);
    ShowPortProblem(shell);
  }
  Input& input = shell.ui.input;
  DigitizerPort* source = machine.digitizer().Port(shell.config.port);
  const std::string indicator(4, static_cast<char>(0xFE));
  const uint8_t savedPort = machine.speaker().ReadPort();
  for (;;) {
    const bool high = source != nullptr && source->ReadLevel();
    if (high) AdjustmentTone(machine.speaker());
    shell.ui.screen.PrintAt(indicator, 0, kIndicatorRow, kIndicatorColumn,
                            high ? kLitAttribute : kDarkAttribute);
    // Both buttons as they are and the waiting key: a poll reads the buttons as up while a
    // key waits, and Esc with the left button held must not leave.
    input.PollInput();
    uint16_t buttons = 0;
    if (input.mouse().driverPresent()) {
      int x = 0, y = 0;
      input.mouse().MouseStatusPixels(buttons, x, y);
    }
    const bool rightButton = (buttons & kMouseRight) != 0;
    const bool leftButton = (buttons & kMouseLeft) != 0;
    uint8_t scan = 0;
    if (machine.keyboard().HasKey()) scan = machine.keyboard().ReadKey().scanCode;
    if (rightButton || (!leftButton && scan == key_codes::kEsc) || input.interrupted() != 0) {
      break;
    }
    if (!high) machine.keyboard().WaitForHostEvent(machine.clock(), kPassNs);
  }
  if (source != nullptr) source->StopSampleTick();  // a microphone is not left open
  machine.speaker().WritePort(savedPort);
}

}  // namespace vocamire
