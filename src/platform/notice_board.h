#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace vocamire {

// The last text row a notice stands on (the terminal's and the window's), 80 characters: one
// blank, then the text's printable ASCII (anything else as '?'), padded with blanks. A text too
// long for the row keeps its start and its end around "...": the end most often says what
// follows ("playing silently").
std::string NoticeRow(std::string_view text);

// The notices that stand on the last row over the display, one after another, each for its own
// time: one posted while another stands waits for it rather than hiding it (a program that
// cannot open its window and has no audio device has two things to say at once).
class NoticeBoard {
 public:
  // How long a notice of the programs stands: long enough to read a line twice.
  static constexpr int64_t kShownNs = 5'000'000'000;

  // Queues text (nothing for an empty one) to stand durationNs from when it is first shown.
  void Post(std::string_view text, int64_t durationNs, int64_t nowNs);
  // The row that stands at nowNs (as NoticeRow makes it), empty when none does; when one's time
  // is up the next waiting one takes its place.
  const std::string& RowAt(int64_t nowNs);
  // Nanoseconds until the row changes by itself; -1 when none stands.
  int64_t UntilChangeNs(int64_t nowNs) const;
  // How often the row has changed, so that a picture can tell one notice from the next.
  uint64_t changes() const { return changes_; }

 private:
  struct Waiting {
    std::string row;
    int64_t durationNs;
  };
  std::string row_;
  int64_t endNs_ = 0;
  std::deque<Waiting> waiting_;
  uint64_t changes_ = 0;
};

}  // namespace vocamire
