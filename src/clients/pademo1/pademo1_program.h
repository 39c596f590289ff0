#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/sound_library.h"
#include "sound/playback.h"

namespace vocamire {
class Machine;
}

namespace vocamire::pademo1 {

// One paragraph of the tour: the text printed (with its line ends) and the recording that
// reads it.
struct Paragraph {
  std::string_view text;
  std::string_view recording;
};

// The tour's ten paragraphs, in order. The first turns key-stop on once it is printed.
extern const std::span<const Paragraph> kParagraphs;

// The guided tour: prints short paragraphs one after the other through ordinary line output
// (scrolling on from wherever the cursor stands) and reads each aloud from its library
// PADEMO1.SLB, pausing after each recording. A key during a recording silences the rest of
// the paragraphs, which are then printed at once. Then it asks for a key: Esc skips the edit
// demonstration ("EditDemo"), any other key plays it. An interruption (Ctrl+C) ends it at the
// next step.
class Pademo1Program {
 public:
  // One block holds both areas: the sound area in its first 42528 bytes, the work area for a
  // stored entry in the other 23006.
  static constexpr size_t kBlockBytes = 65534;
  static constexpr size_t kSoundAreaBytes = 42528;
  // The PC counts an empty loop of 32000 steps after each recording: a moment, here fixed.
  static constexpr int64_t kCountingLoopNs = 20'000'000;
  static constexpr int64_t kPauseNs = 700'000'000;
  static constexpr uint8_t kEscCharacter = 27;

  // printText writes to standard output as it is (line ends are "\n").
  Pademo1Program(Machine& machine, std::function<void(std::string_view)> printText);

  // programFolder: the program's own folder as a DOS path ending in a backslash, where an
  // installed copy finds its library (in ..\SHARE\VOCAMIRE\) when the current directory has
  // none. Returns 0 once the tour has ended (at its end or by an interruption), 1 when the
  // library or a recording could not be loaded (after the message).
  int Run(std::string_view programFolder);

  // What failed, with the file and the entry, for standard error; empty when nothing did.
  const std::string& failure() const { return failure_; }

 private:
  // Writes text and notes whether it leaves its row open.
  void Print(std::string_view text);
  // The exit code of a tour that ends before its end (an interruption or a failure).
  int EndEarly();
  // False when the tour is to end here.
  bool Say(std::string_view name);
  // Waits on the clock for durationNs; keys typed meanwhile go to the keyboard buffer.
  void Wait(int64_t durationNs);
  bool Interrupted();
  // Waits for a key and takes it; false on an interruption. Where no key can come (no
  // terminal) the answer is Esc.
  bool ReadKey(uint8_t& character);

  Machine& machine_;
  std::function<void(std::string_view)> printText_;
  SoundLibrary library_;
  Playback playback_;
  std::vector<uint8_t> block_;
  std::span<uint8_t> soundArea_;
  std::span<uint8_t> workArea_;
  std::string libraryPath_;
  bool silenced_ = false;
  bool lineOpen_ = false;  // the last text written ended inside a row
  std::string failure_;
};

}  // namespace vocamire::pademo1
