#pragma once

// The pieces every screen test of the ui draws with, on the headless machine: the text page,
// the input (its mouse reset, as the programs do at start), the screen layer, a library (not
// opened) and the VGA colour scheme. A test that goes wrong waits for ever for its input: the
// interruption scripted at a minute ends it there.
#include <memory>
#include <utility>

#include "library/screen_layer.h"
#include "library/sound_library.h"
#include "platform/headless_machine.h"
#include "ui/colour_scheme.h"
#include "ui/input.h"
#include "ui/text_screen.h"
#include "ui/ui_context.h"

namespace vocamire::testing {

constexpr int64_t kMs = 1'000'000;

struct UiFixture {
  UiFixture() : UiFixture(HeadlessMachine::Options{}) {}
  // On a machine of its own making (another file system, adapter ...).
  explicit UiFixture(HeadlessMachine::Options options) : machine(std::move(options)) {
    int16_t present = 0;
    uint16_t buttons = 0;
    input.mouse().MouseReset(present, buttons);
    machine.keys().Add(60'000 * kMs, InputEvent::Interrupt(15));
    screens.ShadowOn(0, ui.scheme.shadowAttr);
  }
  // Keys one after the other, 100 ms apart from the last one scripted.
  void Keys(std::initializer_list<KeyEvent> keys) {
    for (const KeyEvent& key : keys) {
      at += 100 * kMs;
      machine.keys().Add(at, key);
    }
  }

  HeadlessMachine machine;
  TextScreen screen{machine};
  Input input{machine};
  ScreenLayer screens{machine.display()};
  SoundLibrary library{machine.files()};
  UiContext ui{
      machine,
      screen,
      input,
      screens,
      library,
      ChooseColourScheme(adapter_flags::kColourDisplay | adapter_flags::kVgaColour, false).scheme,
      {}};
  int64_t at = 0;
};

}  // namespace vocamire::testing
