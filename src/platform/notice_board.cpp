#include "platform/notice_board.h"

#include <algorithm>

#include "platform/devices/display.h"

namespace vocamire {

std::string NoticeRow(std::string_view text) {
  std::string shown;
  for (char c : text) shown += (c >= 0x20 && c < 0x7F) ? c : '?';
  constexpr size_t kRoom = Display::kColumns - 1;  // after the blank
  if (shown.size() > kRoom) {
    const size_t end = (kRoom - 3) / 2;
    shown = shown.substr(0, kRoom - 3 - end) + "..." + shown.substr(shown.size() - end);
  }
  shown.insert(shown.begin(), ' ');
  shown.resize(Display::kColumns, ' ');
  return shown;
}

void NoticeBoard::Post(std::string_view text, int64_t durationNs, int64_t nowNs) {
  if (text.empty()) return;
  if (!row_.empty() || !waiting_.empty()) {
    waiting_.push_back({NoticeRow(text), durationNs});
    return;
  }
  row_ = NoticeRow(text);
  endNs_ = nowNs + durationNs;
  ++changes_;
}

const std::string& NoticeBoard::RowAt(int64_t nowNs) {
  if (!row_.empty() && nowNs >= endNs_) {
    row_.clear();
    ++changes_;
    if (!waiting_.empty()) {
      row_ = std::move(waiting_.front().row);
      endNs_ = nowNs + waiting_.front().durationNs;
      waiting_.pop_front();
    }
  }
  return row_;
}

int64_t NoticeBoard::UntilChangeNs(int64_t nowNs) const {
  if (row_.empty()) return -1;
  return std::max<int64_t>(endNs_ - nowNs, 0);
}

}  // namespace vocamire
