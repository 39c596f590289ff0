#include "platform/sdl/screen_machine.h"

#include <cctype>
#include <cstdlib>
#include <optional>

#include "platform/devices/bitmap_font.h"
#include "platform/host/terminal_machine.h"
#include "platform/sdl/pc_fonts.h"
#include "platform/sdl/png_writer.h"
#include "platform/sdl/sdl_audio_sink.h"
#include "platform/sdl/window_machine.h"

namespace vocamire {

const FontSet* ProgramFonts(std::string& error) {
  static std::string reason;
  static const FontSet* const fonts = [] {
    static FontSet loaded;
    const std::vector<std::string> folders =
        PcFontFolders([](const std::string& name) -> std::optional<std::string> {
          const char* value = std::getenv(name.c_str());
          return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
        });
    return LoadPcFonts(folders, loaded, reason) ? &loaded : nullptr;
  }();
  if (fonts == nullptr) error = reason;
  return fonts;
}

std::unique_ptr<Machine> CreateScreenMachine(const AudioOptions& audio,
                                             const ScreenArguments& screen,
                                             const std::string& title, std::string& error) {
  std::string fontError;
  const FontSet* fonts = ProgramFonts(fontError);
  ScreenshotOptions screenshot;
  if (!screen.screenshotPath.empty()) {
    if (fonts == nullptr) {
      error = "--screenshot draws the screen with the PC fonts, but " + fontError;
      return nullptr;
    }
    screenshot = {screen.screenshotPath, fonts, &EncodePng};
  }
  std::string windowProblem;
  if (screen.window) {
    if (fonts == nullptr) {
      // One line of the terminal: the whole reason is for --screenshot's error.
      windowProblem = "No window: the PC fonts are missing (install the Debian package fonts-pc).";
    } else {
      WindowMachine::Options options;
      options.adapter = screen.adapter;
      options.herculesDriver = screen.herculesDriver;
      options.fonts = fonts;
      options.screenshot = screenshot;
      options.title = title;
      std::unique_ptr<WindowMachine> window =
          WindowMachine::Create(audio, options, &OpenSdlAudioDevice, windowProblem);
      if (window) return window;
      windowProblem = "No window: " + windowProblem + ".";
    }
  }
  TerminalMachine::ScreenOptions options;
  options.adapter = screen.adapter;
  options.screenshot = screenshot;
  std::unique_ptr<TerminalMachine> terminal =
      TerminalMachine::Create(audio, options, &OpenSdlAudioDevice, error);
  if (terminal && !windowProblem.empty()) terminal->Notice(windowProblem);
  if (!terminal && !windowProblem.empty()) {
    // Two sentences: the terminal's reason starts the second.
    if (!error.empty())
      error[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(error[0])));
    error = windowProblem + " " + error;
  }
  return terminal;
}

}  // namespace vocamire
