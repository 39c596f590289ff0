#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "library/screen_layer.h"
#include "library/sound_library.h"
#include "sound/playback.h"

namespace vocamire {
class Machine;
}

namespace vocamire::pademo2 {

// The text the countdown shows for a library status (-1, -2, -3, -4, -6); empty for others.
std::string_view LibraryErrorText(Status status);

// The launch countdown: screens of its library PADEMO2.SLB shown one after the other, with
// the announcements spoken between them and the count kept on the machine's monotonic clock.
// "launchpad" while "allsystemsgo" and "Tminus" are said, then "launchpad5" to "launchpad0"
// a second each with "T5" to "T1", "liftoff", the 28 frames "Blast1" to "Blast28" (0.4 s
// each up to frame 16, then 0.2 s), and "wrapup".
//
// Keys: none stops "allsystemsgo" (key-stop comes on after it); one cuts "Tminus", "liftoff"
// or "wrapup" short and the countdown goes on; one during "T5" to "T1" ends it with that
// count's screen left standing; one during the lift-off ends it after the frame's wait. An
// interruption (Ctrl+C) ends it at the next step. The screen is left as it is at the end.
class Pademo2Program {
 public:
  static constexpr size_t kAreaBytes = 40002;
  static constexpr int64_t kCountdownStepNs = 1'000'000'000;
  static constexpr int64_t kSlowFrameNs = 400'000'000;  // frames 1 to 16
  static constexpr int64_t kFastFrameNs = 200'000'000;  // frames 17 to 28
  static constexpr int kFrames = 28;
  static constexpr int kLastSlowFrame = 16;
  // The attributes colour numbers 1 to 20 take on a monochrome display.
  static constexpr std::array<int, screen_image::kColourTableEntries> kMonochromeColours = {
      7, 26, 27, 15, 7, 3, 7, 11, 71, 7, 112, 113, 116, 19, 7, 78, 10, 127, 67, 74};

  explicit Pademo2Program(Machine& machine);

  // programFolder: the program's own folder as a DOS path ending in a backslash, where an
  // installed copy finds its library (in ..\SHARE\VOCAMIRE\) when the current directory has
  // none. Returns 0 once the countdown has ended (at its end, or by a key or an interruption),
  // 1 when the library, a screen or a sound failed (after the message on the screen).
  int Run(std::string_view programFolder);

  // What failed, with the file and the entry, for the user once the screen is gone; empty
  // when nothing did.
  const std::string& failure() const { return failure_; }

  // Told "show NAME" before each screen is drawn and "say NAME" before each sound is loaded.
  void SetStepObserver(std::function<void(const std::string& step)> observer) {
    observer_ = std::move(observer);
  }

 private:
  // Each returns false when the countdown is to end here.
  bool Show(const std::string& name);
  bool Say(const std::string& name);
  bool Interrupted();
  // Waits on the clock until endNs; keys typed meanwhile go to the keyboard buffer.
  void WaitUntil(int64_t endNs);
  void ClearScreen();
  // The text at the cursor, then a line end, as a program's ordinary output is written.
  void PrintAtCursor(std::string_view text);
  int End();

  Machine& machine_;
  SoundLibrary library_;
  ScreenLayer screens_;
  Playback playback_;
  std::vector<uint8_t> soundArea_;
  std::vector<uint8_t> workArea_;
  std::string libraryPath_;
  uint16_t cursorShape_ = 0;
  bool failed_ = false;
  std::string failure_;
  std::function<void(const std::string&)> observer_;
};

}  // namespace vocamire::pademo2
