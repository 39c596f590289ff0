#pragma once

#include <functional>
#include <string_view>

#include "ui/colour_scheme.h"

namespace vocamire {

class Machine;
class TextScreen;
class Input;
class ScreenLayer;
class SoundLibrary;

// What the dialogs and screens of a program draw with: the machine, its text page and input,
// the screen layer, the library its screen images come from (the workbench's PARLORA.SLB) and
// the colours chosen at start-up. The program makes one and hands it to every screen.
struct UiContext {
  Machine& machine;
  TextScreen& screen;
  Input& input;
  ScreenLayer& screens;
  SoundLibrary& library;
  ColourScheme scheme;
  // Called when the program cannot go on (a screen image it needs cannot be shown), after the
  // message: the program ends there through its own orderly path. Unset: the caller learns
  // it from the failing call's result.
  std::function<void()> endProgram;
};

}  // namespace vocamire
