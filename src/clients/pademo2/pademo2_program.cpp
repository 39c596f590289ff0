#include "clients/pademo2/pademo2_program.h"

#include <algorithm>

#include "library/library_status.h"
#include "library/shipped_library.h"
#include "library/status_words.h"
#include "platform/clock.h"
#include "platform/devices/display.h"
#include "platform/devices/keyboard.h"
#include "platform/machine.h"
#include "ui/text_screen.h"

namespace vocamire::pademo2 {

namespace {
constexpr const char* kLibraryName = "PADEMO2.SLB";
constexpr uint8_t kPlainAttribute = 0x07;
}  // namespace

std::string_view LibraryErrorText(Status status) {
  switch (status) {
    case library_status::kNotOpen:
      return "You have not opened a screen library";
    case library_status::kIndexCorrupt:
      return "Screen library index corrupted";
    case library_status::kNotFound:
      return " is not found";
    case library_status::kUnexpectedEnd:
      return "Unexpected end of screen library";
    case library_status::kDataError:
      return "Data error in screen library";
    default:
      return "";
  }
}

Pademo2Program::Pademo2Program(Machine& machine)
    : machine_(machine),
      library_(machine.files()),
      screens_(machine.display()),
      playback_(machine),
      soundArea_(kAreaBytes),
      workArea_(kAreaBytes) {}

int Pademo2Program::Run(std::string_view programFolder) {
  Display& display = machine_.display();
  ClearScreen();
  cursorShape_ = display.cursorShape();
  display.SetCursorShape(cursorShape_ | Display::kHiddenCursorShape);
  // The PC also blacks out the colour adapter's border here; a terminal has none.
  if ((QueryAdapter(machine_).flags & adapter_flags::kColourDisplay) == 0) {
    screens_.SetGlobalColours(kMonochromeColours);
    screens_.UseGlobalColours();
  } else {
    screens_.UseImageColours();
  }

  // In the current directory, as the countdown has always looked, then where an installed
  // copy keeps it.
  const std::vector<std::string> places = ShippedLibraryPlaces("", programFolder, kLibraryName);
  Status status = kStatusOk;
  for (const std::string& place : places) {
    FileExists(machine_.files(), place, status);
    if (status == kStatusOk) {
      libraryPath_ = place;
      break;
    }
  }
  if (status != kStatusOk) {
    ClearScreen();
    TextScreen(machine_).PrintAt("Screen library: PADEMO2.SLB not found - program aborted.", 0, 1,
                                 1, kPlainAttribute);
    failed_ = true;
    failure_ = std::string(kLibraryName) + " not found; looked for " +
               DescribePlaces(machine_.files(), places);
    return End();
  }
  library_.OpenLibraryReadOnly(libraryPath_, status);
  if (status != kStatusOk) {
    PrintAtCursor(LibraryErrorText(status));
    failed_ = true;
    failure_ = libraryPath_ + ": " + DescribeStatus(status);
    return End();
  }

  if (!Show("launchpad") || !Say("allsystemsgo")) return End();
  playback_.EnableKeyStop();
  if (!Say("Tminus")) return End();
  Clock& clock = machine_.clock();
  for (int n = 5; n >= 0; --n) {
    const int64_t startNs = clock.NowNs();
    const std::string count = std::to_string(n);
    if (!Show("launchpad" + count)) return End();
    if (n == 0) break;
    if (!Say("T" + count)) return End();
    uint16_t pressed = 0;
    playback_.PlaybackKeyPressed(pressed);
    if (pressed != 0) return End();
    WaitUntil(startNs + kCountdownStepNs);
    if (Interrupted()) return End();
  }
  if (!Say("liftoff")) return End();
  Keyboard& keyboard = machine_.keyboard();
  for (int n = 1; n <= kFrames; ++n) {
    if (!Show("Blast" + std::to_string(n))) return End();
    WaitUntil(clock.NowNs() + (n <= kLastSlowFrame ? kSlowFrameNs : kFastFrameNs));
    if (Interrupted()) return End();
    if (keyboard.HasKey()) {
      keyboard.ReadKey();
      return End();
    }
  }
  Say("wrapup");
  return End();
}

bool Pademo2Program::Show(const std::string& name) {
  if (observer_) observer_("show " + name);
  screens_.ShadowOff();
  Status status = kStatusOk;
  screens_.ShowScreen(library_, name, 0, 0, status);
  if (status == kStatusOk) return true;
  PrintAtCursor(LibraryErrorText(status));
  failed_ = true;
  failure_ = libraryPath_ + ": screen \"" + name + "\": " + DescribeStatus(status);
  return false;
}

bool Pademo2Program::Say(const std::string& name) {
  if (observer_) observer_("say " + name);
  uint16_t length = 0;
  Status status = kStatusOk;
  library_.LoadSound(name, workArea_, soundArea_, length, status);
  if (status != kStatusOk) {
    ClearScreen();
    TextScreen(machine_).PrintAt(
        "Error " + MessageNumber(status) + "when attempting to load sound image: " + name + ".", 0,
        1, 1, kPlainAttribute);
    failed_ = true;
    failure_ = libraryPath_ + ": sound \"" + name + "\": " + DescribeStatus(status);
    return false;
  }
  playback_.PlaySound(soundArea_, length);
  return !Interrupted();
}

bool Pademo2Program::Interrupted() { return machine_.keyboard().interruptSignal() != 0; }

void Pademo2Program::WaitUntil(int64_t endNs) {
  Clock& clock = machine_.clock();
  Keyboard& keyboard = machine_.keyboard();
  for (int64_t now = clock.NowNs(); now < endNs; now = clock.NowNs()) {
    keyboard.Pump();
    if (Interrupted()) return;
    keyboard.WaitForHostEvent(clock, endNs - now);
  }
}

void Pademo2Program::ClearScreen() {
  TextScreen(machine_).PrintAt(std::string(Display::kColumns * Display::kRows, ' '), 0, 1, 1,
                               kPlainAttribute);
}

void Pademo2Program::PrintAtCursor(std::string_view text) {
  Display& display = machine_.display();
  std::span<uint8_t> page = display.page(0);
  Display::Cursor cursor = display.cursor(0);
  auto lineEnd = [&] {
    cursor.column = 0;
    if (++cursor.row < Display::kRows) return;
    // Past the last row the page scrolls up by one, as the BIOS's teletype output does.
    constexpr size_t kRowBytes = Display::kColumns * 2;
    std::copy(page.begin() + kRowBytes, page.begin() + Display::kScreenBytes, page.begin());
    for (size_t i = Display::kScreenBytes - kRowBytes; i < Display::kScreenBytes; i += 2) {
      page[i] = ' ';
      page[i + 1] = kPlainAttribute;
    }
    cursor.row = Display::kRows - 1;
  };
  for (const char character : text) {
    // The character takes the cell's attribute, as ordinary output does.
    page[(static_cast<size_t>(cursor.row) * Display::kColumns + cursor.column) * 2] =
        static_cast<uint8_t>(character);
    if (++cursor.column == Display::kColumns) lineEnd();
  }
  lineEnd();
  display.SetCursor(0, cursor.row, cursor.column);
}

int Pademo2Program::End() {
  machine_.display().SetCursorShape(cursorShape_ & ~Display::kHiddenCursorShape);
  return failed_ ? 1 : 0;
}

}  // namespace vocamire::pademo2
