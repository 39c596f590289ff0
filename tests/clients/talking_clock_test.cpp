/*
 * Checks the talking clock's helpers against fixed expectations: a time of day turned into spoken
 * words, numbers written into and read from text, text split into pieces, and the program's folder
 * and path buffer. Speech is tested without sound, since SayTime hands each word to a callback
 * that records it and answers whether to go on. Most tests walk a table of cases and trace the
 * current one, so that a failure names its input.
 */
#include "clients/horalog/talking_clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vocamire::horalog {
namespace {

// The blank goes in only once text holds something, so an empty word at the front would not show
// in the result.
std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

TEST(TalkingClockTest, TimesBecomeTheirWords) {
  struct Case {
    const char* time;
    const char* words;
  };
  // Hours 0 and 12 are both said as Twelve, and seconds are never said. A minute of 0 adds no
  // word, 1 to 9 follow "Oh", and 21 takes two words.
  const Case cases[] = {
      {"00:00:00", "Time Twelve AM"},
      {"00:30:12", "Time Twelve Thirty AM"},
      {"01:01:00", "Time One Oh One AM"},
      {"09:05:59", "Time Nine Oh Five AM"},
      {"10:20:00", "Time Ten Twenty AM"},
      {"11:10:00", "Time Eleven Ten AM"},
      {"12:00:00", "Time Twelve PM"},
      {"12:15:00", "Time Twelve Fifteen PM"},
      {"13:40:00", "Time One Forty PM"},
      {"20:21:00", "Time Eight Twenty One PM"},
      {"23:59:59", "Time Eleven Fifty Nine PM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    std::vector<std::string> said;
    SayTime(c.time, [&](const std::string& word) {
      said.push_back(word);
      return true;
    });
    EXPECT_EQ(Joined(said), c.words);
  }
}

TEST(TalkingClockTest, AWordThatFailsEndsTheSpeech) {
  std::vector<std::string> said;
  SayTime("23:59:00", [&](const std::string& word) {
    said.push_back(word);
    // The word is recorded before it is refused, so "Fifty" is still in the result while "Nine"
    // and "PM" are never asked for.
    return word != "Fifty";
  });
  EXPECT_EQ(Joined(said), "Time Eleven Fifty");
}

TEST(TalkingClockTest, FormatNumberFillsItsField) {
  struct Case {
    size_t width;
    int value;
    const char* expected;
  };
  // The first place is for the sign, blank when there is none, and digits follow from the left.
  // -32768 needs six places, so a field of five loses its last digit.
  const Case cases[] = {{5, 258, " 258 "}, {5, -1, "-1   "}, {3, 45, " 45"},
                        {5, 0, " 0   "},   {3, 7, " 7 "},    {5, -32768, "-3276"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Any place FormatNumber left unwritten would still show an x.
    std::string field(c.width, 'x');
    FormatNumber(field, c.value);
    EXPECT_EQ(field, c.expected);
  }
}

TEST(TalkingClockTest, ParseNumberTakesEveryDigit) {
  struct Case {
    const char* text;
    int16_t expected;
  };
  // A minus counts only ahead of the digits, and other characters are skipped. 70000 wraps to 16
  // bits: 70000 - 65536 = 4464.
  const Case cases[] = {{"13", 13}, {"  07", 7},  {" -12", -12}, {"1:2", 12},
                        {"", 0},    {"x9y8", 98}, {"5-3", 53},   {"70000", 4464}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int16_t value = -99;
    ParseNumber(c.text, value);
    EXPECT_EQ(value, c.expected);
  }
}

TEST(TalkingClockTest, SplitTextKeepsEmptyPiecesAndOldPlaces) {
  TextPieces pieces;
  pieces[5] = "old";
  // Pieces are numbered from 1, and the closing colon yields an empty fourth one.
  EXPECT_EQ(SplitText("a::b:", ':', pieces), 4);
  EXPECT_EQ(pieces[1], "a");
  EXPECT_EQ(pieces[2], "");
  EXPECT_EQ(pieces[3], "b");
  EXPECT_EQ(pieces[4], "");
  EXPECT_EQ(pieces[5], "old");
  EXPECT_EQ(pieces[0], "");
}

TEST(TalkingClockTest, NumberWordLeavesOtherNumbersAlone) {
  struct Case {
    int n;
    const char* expected;
  };
  const Case cases[] = {{1, "One"},    {13, "Thirteen"}, {20, "Twenty"}, {30, "Thirty"},
                        {50, "Fifty"}, {0, "keep"},      {21, "keep"},   {60, "keep"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    std::string word = "keep";
    NumberWord(c.n, word);
    EXPECT_EQ(word, c.expected);
  }
}

TEST(TalkingClockTest, DirectoryOfTheProgram) {
  struct Case {
    std::string path;
    std::string expected;
  };
  const Case cases[] = {
      {"C:\\TOOLS\\HORALOG.EXE", "C:\\TOOLS\\"},
      {"C:\\HORALOG.EXE", "C:\\"},
      {"C:\\work\\main\\build\\bin\\horalog", "C:\\work\\main\\build\\bin\\"},
      // Nine pieces fit the table; ten and more, or a path over 78 characters, are cut at the
      // last backslash.
      {"C:\\1\\2\\3\\4\\5\\6\\7\\horalog", "C:\\1\\2\\3\\4\\5\\6\\7\\"},
      {"C:\\1\\2\\3\\4\\5\\6\\7\\8\\9\\10\\horalog", "C:\\1\\2\\3\\4\\5\\6\\7\\8\\9\\10\\"},
      {"C:\\" + std::string(90, 'd') + "\\horalog", "C:\\" + std::string(90, 'd') + "\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ProgramDirectory(c.path), c.expected);
  }
}

TEST(TalkingClockTest, PathBufferHoldsThePathTwoNulsAndBlanks) {
  int length = -1;
  std::string buffer = ProgramPathBuffer("C:\\HORALOG.EXE", length);
  EXPECT_EQ(length, 14);
  ASSERT_EQ(buffer.size(), 80u);
  EXPECT_EQ(buffer.substr(0, 14), "C:\\HORALOG.EXE");
  EXPECT_EQ(buffer[14], '\0');
  EXPECT_EQ(buffer[15], '\0');
  // 14 path characters, two NULs and 64 blanks make up the 80.
  EXPECT_EQ(buffer.substr(16), std::string(64, ' '));

  buffer = ProgramPathBuffer("", length);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(buffer[0], '\0');
  // An empty path is followed by one NUL, not two.
  EXPECT_EQ(buffer.substr(1), std::string(79, ' '));
}

}  // namespace
}  // namespace vocamire::horalog
