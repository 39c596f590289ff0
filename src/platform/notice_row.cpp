#include "platform/notice_row.h"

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

}  // namespace vocamire
