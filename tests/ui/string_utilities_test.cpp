#include "ui/string_utilities.h"

#include <gtest/gtest.h>

#include <string>

namespace vocamire {
namespace {

TEST(FindLastTest, TheLastOccurrenceStartingWithinThePart) {
  struct Case {
    std::string text, pattern;
    int skip, position;
  };
  const Case cases[] = {
      {"C:\\SOUNDS\\HELLO.VMR", "\\", 0, 10},
      {"C:\\SOUNDS\\HELLO.VMR", "\\", 1, 10},  // skip 0 and 1: the whole text
      {"C:\\SOUNDS\\HELLO.VMR", "\\", -3, 10},
      {"C:\\SOUNDS\\", "\\", 2, 3},  // the last character is not a start
      {"ABCABC", "ABC", 0, 4},
      {"ABCABC", "ABC", 3, 4},  // the part is 4 long: a start at 4 still counts
      {"ABCABC", "ABC", 4, 1},
      {"ABCABC", "ABC", 5, 0},  // the pattern is longer than the part
      {"ABCABC", "ABC", 9, 0},
      {"ABCABC", "abc", 0, 0},  // bytes as they are
      {"AAAA", "AA", 0, 3},
      {"", "A", 0, 0},
      {"ABC", "", 0, 0},
      {"AB", "ABC", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.pattern + " / " + std::to_string(c.skip));
    EXPECT_EQ(FindLast(c.text, c.pattern, c.skip), c.position);
  }
}

TEST(ReplaceCharTest, ReplacesEveryByte) {
  std::string text = "C:/SOUNDS/HELLO.VMR";
  ReplaceChar(text, '/', '\\');
  EXPECT_EQ(text, "C:\\SOUNDS\\HELLO.VMR");
  std::string bytes("\xB0\x00\xB0", 3);
  ReplaceChar(bytes, '\xB0', '\0');
  EXPECT_EQ(bytes, std::string(3, '\0'));
}

}  // namespace
}  // namespace vocamire
