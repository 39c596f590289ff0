// What the programs and the vocamire tool print of outside text: never a control code.
#include "platform/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vocamire {
namespace {

TEST(TerminalTextTest, EscapesControlsAndBrokenUtf8AndKeepsTheRest) {
  struct Case {
    std::string given;
    std::string shown;
  };
  const Case cases[] = {
      {"plain name.vmr", "plain name.vmr"},
      {"Grüße ░ 😀", "Grüße ░ 😀"},
      {"\x1B[2Jgone", "\\x1B[2Jgone"},
      {"two\nlines\r", "two\\x0Alines\\x0D"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"del\x7F", "del\\x7F"},
      {"csi \xC2\x9B"
       "2J",
       "csi \\xC2\\x9B2J"},                        // U+009B, the 8-bit CSI
      {"nbsp \xC2\xA0.", "nbsp \xC2\xA0."},        // U+00A0 is printable
      {"latin1 \xE9t\xE9", "latin1 \\xE9t\\xE9"},  // not UTF-8
      {"overlong \xC0\xAF", "overlong \\xC0\\xAF"},
      {"surrogate \xED\xA0\x80", "surrogate \\xED\\xA0\\x80"},
      {"cut \xE2\x96", "cut \\xE2\\x96"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(TerminalText(c.given), c.shown);
  }
}

TEST(TerminalTextTest, EntryNamesShowAsThePcShowsThem) {
  struct Case {
    std::string name;
    std::string shown;
    size_t columns;
  };
  const Case cases[] = {
      {"HELLO", "HELLO", 5},     {"CAF\x82", "CAFé", 4},       {"\xB0\xB1\xB2\xDB", "░▒▓█", 4},
      {"NB\xFF", "NB\u00A0", 3}, {"A\x1B[2J", "A\\x1B[2J", 8}, {"BS\\X", "BS\\\\X", 5},
      {"\x7F", "\\x7F", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::string shown = EntryNameText(c.name);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(TerminalText(shown), shown) << "nothing left to escape";
    EXPECT_EQ(TextColumns(shown), c.columns);
  }
}

// A long input is cut so that the whole line, its start included, fits the 79 columns; a cut
// never splits a character or an escape, and the words around stay whole.
TEST(FitInputTest, CutsWhatTheUserTypedToFitTheLine) {
  auto times = [](size_t n, const std::string& text) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += text;
    return out;
  };
  const std::string a = "a";
  const std::string e = "\u00E9";  // two bytes, one column
  struct Case {
    size_t start;
    std::string input;
    std::string reason;
  };
  // After "prog: " (6 columns) and "unknown argument " (17), 56 columns are left for the input.
  const Case cases[] = {
      {6, "--loud", "unknown argument --loud"},
      {6, times(56, a), "unknown argument " + times(56, a)},
      {6, times(57, a), "unknown argument " + times(53, a) + "..."},
      {6, times(30, a) + times(30, e), "unknown argument " + times(30, a) + times(23, e) + "..."},
      // A control byte shows as its four-column escape, whole or not at all.
      {6, times(48, a) + "\x1B[2J", "unknown argument " + times(48, a) + "\\x1B[2J"},
      {6, times(50, a) + "\x1B[2J", "unknown argument " + times(50, a) + "..."},
      {6, times(15, "\x1B"), "unknown argument " + times(13, "\\x1B") + "..."},
      // Words that leave no room still show the input's first character and the cut.
      {70, "abc", "unknown argument a..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(FitInput(c.start, "unknown argument ", c.input, ""), c.reason);
  }
  // The words after the input count too.
  const std::string line =
      "vocamire: " + FitInput(kProgramStartColumns, "no command '", times(80, a), "' (see help)");
  EXPECT_EQ(line, "vocamire: no command '" + times(42, a) + "...' (see help)");
  EXPECT_EQ(TextColumns(line), kMessageColumns);
}

}  // namespace
}  // namespace vocamire
