// The row a notice stands on, over the display's last row.
#include "platform/notice_row.h"

#include <gtest/gtest.h>

#include <string>

namespace vocamire {
namespace {

TEST(NoticeRowTest, IsTheTextFittedToTheRow) {
  const std::string audio =
      "No audio device (ALSA: Couldn't open audio device: No such file or directory): playing "
      "silently.";
  struct Case {
    const char* name;
    std::string text;
    std::string row;  // without the padding at the end
  };
  const Case cases[] = {
      {"short", "Hello", " Hello"},
      {"not ASCII", "caf\xC3\xA9\ttab",
       " caf??"
       "?tab"},
      {"exactly the room", std::string(79, 'x'), " " + std::string(79, 'x')},
      {"one too long: its start and its end", std::string(40, 'a') + std::string(40, 'b'),
       " " + std::string(38, 'a') + "..." + std::string(38, 'b')},
      {"the audio notice keeps what follows", audio,
       " No audio device (ALSA: Couldn't open a... file or directory): playing silently."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string row = NoticeRow(c.text);
    EXPECT_EQ(row.size(), 80u);
    EXPECT_EQ(row.substr(0, c.row.size()), c.row);
    EXPECT_EQ(row.find_first_not_of(' ', c.row.size()), std::string::npos);
  }
}

}  // namespace
}  // namespace vocamire
