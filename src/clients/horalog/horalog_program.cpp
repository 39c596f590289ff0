#include "clients/horalog/horalog_program.h"

#include <cstdio>

#include "clients/horalog/talking_clock.h"
#include "library/shipped_library.h"
#include "library/sound_library.h"
#include "library/status_words.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "sound/playback.h"

namespace vocamire::horalog {

namespace {
constexpr size_t kAreaBytes = 65534;
constexpr const char* kLibraryName = "Horalog.slb";

std::string StatusField(Status status) {
  std::string field(5, ' ');
  FormatNumber(field, status);
  return field;
}
}  // namespace

std::string TimeText(int hour, int minute, int second) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
  return text;
}

HoralogProgram::HoralogProgram(Machine& machine, std::function<void(std::string_view)> printText)
    : machine_(machine),
      printText_(std::move(printText)),
      soundArea_(kAreaBytes),
      workArea_(kAreaBytes) {}

int HoralogProgram::Run(std::string_view programPath) {
  TimeOfDay now = machine_.clock().LocalTimeOfDay();
  const std::string timeText = TimeText(now.hour, now.minute, now.second);

  SoundLibrary library(machine_.files());
  // Beside the program, as the clock has always looked, then where an installed copy keeps it.
  const std::string folder = ProgramDirectory(programPath);
  const std::vector<std::string> places = ShippedLibraryPlaces(folder, folder, kLibraryName);
  std::vector<Status> tried;
  std::string libraryPath;
  for (const std::string& place : places) {
    tried.push_back(kStatusOk);
    library.OpenLibraryReadOnly(place, tried.back());
    if (tried.back() == kStatusOk) {
      libraryPath = place;
      break;
    }
  }
  if (libraryPath.empty()) {
    failure_ = DescribeLibraryNotOpened(machine_.files(), kLibraryName, places, tried);
    // The message tells of the first place, beside the program.
    printText_("Error " + StatusField(tried.front()) +
               " opening library!  Horalog.slb must be in same directory as .exe.");
    return 1;
  }
  printText_("Horalog! - " + timeText + "\r\n");

  Playback playback(machine_);
  bool failed = false;
  SayTime(timeText, [&](const std::string& word) {
    uint16_t length = 0;
    Status wordStatus = kStatusOk;
    library.LoadSound(word, workArea_, soundArea_, length, wordStatus);
    if (wordStatus != kStatusOk) {
      failure_ = libraryPath + ": sound \"" + word + "\": " + DescribeStatus(wordStatus);
      printText_("Error " + StatusField(wordStatus) + " opening library.");
      failed = true;
      return false;
    }
    playback.PlayClockSound(soundArea_, length);
    return true;
  });
  Status closeStatus = kStatusOk;
  library.CloseLibrary(closeStatus);
  return failed ? 1 : 0;
}

}  // namespace vocamire::horalog
