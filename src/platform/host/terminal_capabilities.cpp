#include "platform/host/terminal_capabilities.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

namespace vocamire {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Terminals known to take 24-bit colour without saying so in COLORTERM.
constexpr std::string_view kTrueColourTerms[] = {
    "xterm-kitty",   "alacritty", "foot", "foot-extra", "wezterm",
    "xterm-ghostty", "contour",   "rio",  "iterm2",
};
constexpr std::string_view kTrueColourPrograms[] = {"iTerm.app", "WezTerm", "vscode", "ghostty"};

}  // namespace

TerminalEnvironment ReadTerminalEnvironment() {
  TerminalEnvironment environment;
  environment.term = Variable("TERM");
  environment.colorTerm = Variable("COLORTERM");
  environment.termProgram = Variable("TERM_PROGRAM");
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    environment.locale = Variable(name);
    if (!environment.locale.empty()) break;
  }
  return environment;
}

TerminalCapabilities DetectTerminalCapabilities(const TerminalEnvironment& environment) {
  TerminalCapabilities capabilities;
  const std::string term = Lower(environment.term);
  const std::string colorTerm = Lower(environment.colorTerm);
  capabilities.linuxConsole = term.starts_with("linux");

  bool trueColour =
      colorTerm == "truecolor" || colorTerm == "24bit" || term.find("-direct") != std::string::npos;
  for (std::string_view known : kTrueColourTerms) trueColour = trueColour || term == known;
  for (std::string_view known : kTrueColourPrograms) {
    trueColour = trueColour || environment.termProgram == known;
  }
  capabilities.trueColour = trueColour && !capabilities.linuxConsole;

  // An unset or POSIX locale says nothing of the terminal; today's terminals read UTF-8. A
  // locale that names another character set is believed.
  const std::string locale = Lower(environment.locale);
  capabilities.utf8 = locale.empty() || locale == "c" || locale == "posix" ||
                      locale.find("utf-8") != std::string::npos ||
                      locale.find("utf8") != std::string::npos;

  const bool dumb = term.empty() || term == "dumb";
  capabilities.mouse = !capabilities.linuxConsole && !dumb;
  capabilities.keyboardProtocols = !capabilities.linuxConsole && !dumb;
  capabilities.metaSendsEscape = term.starts_with("xterm");
  return capabilities;
}

}  // namespace vocamire
