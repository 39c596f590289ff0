#include "clients/pademo1/pademo1_program.h"

#include "library/shipped_library.h"
#include "library/status_words.h"
#include "platform/clock.h"
#include "platform/devices/keyboard.h"
#include "platform/machine.h"

namespace vocamire::pademo1 {

namespace {

constexpr const char* kLibraryName = "PADEMO1.SLB";
// How long a key wait rests between looks at most.
constexpr int64_t kKeyRestNs = 50'000'000;

// "line" is the text and a line end, "text" the text alone, so that the next output goes on
// in the same row. The contact paragraphs (8 to 10) tell where the project is to be had and
// how to report a problem.
constexpr Paragraph kTour[] = {
    {"                     Welcome to the world of Vocamire\n", "Welcome"},
    {"\nPressing any key during sound playback will end this demonstration program.\n", "Pressing"},
    {"\nUntil now, the only practical way to add speech to your programs was to\n"
     "buy an expensive digitizer. ",
     "UntilNow"},
    {"Not only did YOU have to buy one, but any of\n"
     "your users who wanted to hear the speech had to have special hardware too.\n",
     "NotOnly"},
    {"\nTessaline's Vocamire system does away with the requirement for playback\n"
     "hardware - all your users need is the PC's speaker.\n",
     "Tessalines"},
    {"\nVocamire can be used with any language that offers the same capabilities\n"
     "as BASIC's PEEK and POKE statements, allows for far CALLs and allocation of\n"
     "memory.\n",
     "Vocamire"},
    {"\nWe supply you with example programs written in several languages, including\n"
     "BASIC, so that you can see exactly how to use Vocamire in your programs.\n",
     "WeSupply"},
    {"\nTo place Vocamire on your own PC, ", "ToPlace"},
    {"get its source and run scripts/build-and-run.\n"
     "Or install the Debian package the build makes. ",
     "GetIt"},
    {"The README tells each step.\n"
     "We're open to reports of problems: open an issue in the project's tracker.\n",
     "WereOpen"},
};

constexpr const char* kPrompt =
    "\nThe next sound you'll hear is a demonstration of the editing capabilities \n"
    "built into the PARLORA.EXE program. First you'll hear the words \n"
    "'This is a demonstration of the editing capabilities'. After that, you'll\n"
    "hear the results of cutting and pasting the recording using the editor. \n"
    "Enjoy it! Please press 'Esc' to skip this or any other key to continue.";

constexpr const char* kClosing =
    "\nVocamire: one-bit speech for the PC speaker, from the Vocamire project.\n";

}  // namespace

const std::span<const Paragraph> kParagraphs = kTour;

Pademo1Program::Pademo1Program(Machine& machine, std::function<void(std::string_view)> printText)
    : machine_(machine),
      printText_(std::move(printText)),
      library_(machine.files()),
      playback_(machine),
      block_(kBlockBytes),
      soundArea_(std::span<uint8_t>(block_).first(kSoundAreaBytes)),
      workArea_(std::span<uint8_t>(block_).subspan(kSoundAreaBytes)) {}

int Pademo1Program::Run(std::string_view programFolder) {
  // The cursor stays the terminal's own, shown as the user has it.
  // In the current directory, as the tour has always looked, then where an installed copy
  // keeps it.
  const std::vector<std::string> places = ShippedLibraryPlaces("", programFolder, kLibraryName);
  Status status = kStatusOk;
  std::vector<Status> tried;
  for (const std::string& place : places) {
    library_.OpenLibraryReadOnly(place, status);
    tried.push_back(status);
    if (status == kStatusOk) {
      libraryPath_ = place;
      break;
    }
  }
  if (status != kStatusOk) {
    Print("This program requires that PADEMO1.SLB is in the current directory.\n");
    failure_ = DescribeLibraryNotOpened(machine_.files(), kLibraryName, places, tried);
    return 1;
  }

  for (size_t i = 0; i < kParagraphs.size(); ++i) {
    Print(kParagraphs[i].text);
    if (i == 0) playback_.EnableKeyStop();
    if (!Say(kParagraphs[i].recording)) return EndEarly();
  }
  silenced_ = false;  // the last recording is heard whatever happened before
  Print(kPrompt);
  uint8_t character = 0;
  if (!ReadKey(character)) return EndEarly();
  Print("\n");
  if (character != kEscCharacter && !Say("EditDemo")) return EndEarly();
  Print(kClosing);
  return 0;
}

void Pademo1Program::Print(std::string_view text) {
  if (text.empty()) return;
  printText_(text);
  lineOpen_ = text.back() != '\n';
}

int Pademo1Program::EndEarly() {
  // An interrupted paragraph or prompt leaves no half line for the shell's prompt to follow.
  if (lineOpen_) Print("\n");
  return failure_.empty() ? 0 : 1;
}

bool Pademo1Program::Say(std::string_view name) {
  if (silenced_) return true;
  uint16_t length = 0;
  Status status = kStatusOk;
  library_.LoadSound(name, workArea_, soundArea_, length, status);
  if (status != kStatusOk) {
    Print("An error was returned when trying to playback a recording.\n");
    failure_ = libraryPath_ + ": sound \"" + std::string(name) + "\": " + DescribeStatus(status);
    return false;
  }
  playback_.PlaySound(soundArea_, length);
  Wait(kCountingLoopNs);
  uint16_t pressed = 0;
  playback_.PlaybackKeyPressed(pressed);
  silenced_ = pressed != 0;
  if (silenced_) return !Interrupted();
  Wait(kPauseNs);
  return !Interrupted();
}

void Pademo1Program::Wait(int64_t durationNs) {
  Clock& clock = machine_.clock();
  Keyboard& keyboard = machine_.keyboard();
  const int64_t endNs = clock.NowNs() + durationNs;
  for (int64_t now = clock.NowNs(); now < endNs; now = clock.NowNs()) {
    keyboard.Pump();
    if (Interrupted()) return;
    keyboard.WaitForHostEvent(clock, endNs - now);
  }
}

bool Pademo1Program::Interrupted() { return machine_.keyboard().interruptSignal() != 0; }

bool Pademo1Program::ReadKey(uint8_t& character) {
  Keyboard& keyboard = machine_.keyboard();
  while (!keyboard.HasKey()) {
    if (Interrupted()) return false;
    if (!keyboard.keysLive()) {
      character = kEscCharacter;
      return true;
    }
    keyboard.WaitForHostEvent(machine_.clock(), kKeyRestNs);
  }
  character = keyboard.ReadKey().charCode;
  return true;
}

}  // namespace vocamire::pademo1
