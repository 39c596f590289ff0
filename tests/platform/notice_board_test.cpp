// The notices on the last row: each fitted to the row, and one after another for its own time.
#include "platform/notice_board.h"

#include <gtest/gtest.h>

#include <string>

namespace vocamire {
namespace {

TEST(NoticeBoardTest, ARowIsTheTextFittedToTheRow) {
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

TEST(NoticeBoardTest, ANoticePostedWhileAnotherStandsWaitsForIt) {
  constexpr int64_t kS = 1'000'000'000;
  NoticeBoard board;
  EXPECT_TRUE(board.RowAt(0).empty());
  EXPECT_EQ(board.UntilChangeNs(0), -1);
  board.Post("", 5 * kS, 0);  // nothing
  EXPECT_TRUE(board.RowAt(0).empty());
  board.Post("first", 5 * kS, 1 * kS);
  board.Post("second", 3 * kS, 2 * kS);
  const uint64_t changes = board.changes();
  EXPECT_EQ(board.RowAt(2 * kS), NoticeRow("first"));
  EXPECT_EQ(board.UntilChangeNs(2 * kS), 4 * kS);
  // Its 5 s from when it was first shown, then the second's 3 s from when it takes over.
  EXPECT_EQ(board.RowAt(7 * kS), NoticeRow("second"));
  EXPECT_GT(board.changes(), changes);
  EXPECT_EQ(board.UntilChangeNs(7 * kS), 3 * kS);
  EXPECT_EQ(board.RowAt(9 * kS), NoticeRow("second"));
  EXPECT_TRUE(board.RowAt(10 * kS).empty());
  EXPECT_EQ(board.UntilChangeNs(10 * kS), -1);
}

}  // namespace
}  // namespace vocamire
