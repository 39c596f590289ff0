// What the vocamire tool prints of outside text: never a control code.
#include "vocamire/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vocamire::cli {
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

}  // namespace
}  // namespace vocamire::cli
