#include "shell/sound_flows.h"

#include <string>

#include "editor/sound_editor.h"
#include "library/status_words.h"
#include "platform/clock.h"
#include "platform/devices/keyboard.h"
#include "platform/digitizer.h"
#include "platform/machine.h"
#include "shell/file_flows.h"
#include "shell/shell.h"
#include "sound/playback.h"
#include "sound/recording.h"
#include "ui/dialogs.h"
#include "ui/input.h"
#include "ui/key_codes.h"
#include "ui/string_utilities.h"
#include "ui/text_screen.h"

namespace vocamire {

namespace {

constexpr int64_t kNsPerSecond = 1'000'000'000;

}  // namespace

void PlaybackGo(Shell& shell) {
  if (!ShowNamedScreen(shell.ui, "PlayBack")) return;
  Playback playback(shell.machine);
  playback.EnableKeyStop();
  playback.PlaySound(shell.image.area, shell.state.soundLength);
}

void RecordGo(Shell& shell) {
  if (!SaveBeforeReplace(shell)) return;
  if (!ShowNamedScreen(shell.ui, "RecordDelay")) return;
  Machine& machine = shell.machine;
  Input& input = shell.ui.input;
  // The countdown runs on the monotonic clock: it never runs backwards, not even at midnight.
  const int64_t startNs = machine.clock().NowNs();
  for (;;) {
    const int64_t elapsedNs = machine.clock().NowNs() - startNs;
    const int remaining = shell.config.countdown - static_cast<int>(elapsedNs / kNsPerSecond);
    shell.ui.screen.PrintAt(TwoDigits(std::max(remaining, 0)), 0, 13, 49,
                            shell.colours.scheme.valueAttr);
    if (remaining <= 0) break;
    input.PollInput();
    if (input.interrupted() != 0) return;
    InputVariables& in = input.variables();
    const bool rightClick = in.rightButton != 0;
    if (rightClick) input.WaitMouseRelease();
    bool escape = rightClick;
    if (machine.keyboard().HasKey()) {
      escape = escape || machine.keyboard().ReadKey().scanCode == key_codes::kEsc;
    }
    if (escape) return;
    // Until the next whole second, or sooner when the user acts.
    const int64_t untilNextNs = kNsPerSecond - elapsedNs % kNsPerSecond;
    machine.keyboard().WaitForHostEvent(machine.clock(), untilNextNs);
  }
  if (!ShowNamedScreen(shell.ui, "Recording")) return;
  Status status = kStatusOk;
  uint16_t length = shell.state.soundLength;
  RecordSound(machine, length, shell.config.port, shell.image.area, status);
  if (status != kStatusOk) {
    // A source that fails part way (a device unplugged, a file that cannot be read on) has
    // already written what it recorded over the old image: that recording is the image now,
    // kept and offered for saving, rather than the old length over a mix of the two.
    if (length > 0) {
      shell.state.soundLength = length;
      shell.state.soundChanged = true;
    }
    MessageBox(shell.ui, "Error " + MessageNumber(status) + " during recording.");
    // The source knows why in words (no such device, a file it cannot read): say it too.
    if (DigitizerPort* source = machine.digitizer().Port(shell.config.port)) {
      if (const std::string why = source->problem(); !why.empty()) MessageBox(shell.ui, why);
    }
    return;
  }
  shell.state.soundLength = length;
  shell.state.soundChanged = true;
  // A source that could not keep up says so rather than hiding it.
  if (DigitizerPort* source = machine.digitizer().Port(shell.config.port)) {
    if (const uint64_t late = source->missedTicks(); late > 0) {
      MessageBox(shell.ui,
                 std::to_string(late) + " sample ticks came late: the recording may sound rough.");
    }
  }
}

void RunEditor(Shell& shell, int item) {
  Playback playback(shell.machine);
  EditorContext context{shell.ui,
                        playback,
                        shell.image.area,
                        shell.state.soundLength,
                        shell.state.soundChanged,
                        shell.clipboard,
                        shell.editorSettings,
                        shell.titleBuffer,
                        shell.colours.monochrome,
                        &shell.graphics,
                        shell.config.useGraphics != 0,
                        shell.colours.forcedMonochrome};
  int mode = item == 1 ? 0 : 1;
  RunSoundEditor(context, mode);
}

}  // namespace vocamire
