/*
 * Interprets a terminal's output bytes into a grid of character cells, so that a screen can be
 * examined afterwards. Feed splits the stream into control bytes, escape sequences and UTF-8
 * characters; Csi moves the cursor or erases, Sgr changes the pen, and Put stores a character with
 * the pen's attributes. Sequences it does not recognise are collected in unknown_ instead of being
 * dropped. A sequence or character cut off at the end of the input waits in pending_ for the next
 * Feed.
 */
#include "fakes/fake_terminal.h"

#include <algorithm>
#include <cstdlib>

#include "platform/devices/code_page_437.h"

namespace vocamire::testing {

namespace {

// Splits at semicolons and gives -1 for an empty field, so that an omitted number can be told from
// a written 0: "5;;7" becomes 5, -1, 7. An empty string still yields one field, -1.
std::vector<int> Numbers(const std::string& params) {
  std::vector<int> numbers;
  size_t start = 0;
  while (true) {
    const size_t end = params.find(';', start);
    const std::string field = params.substr(start, end - start);
    numbers.push_back(field.empty() ? -1 : std::atoi(field.c_str()));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return numbers;
}

}  // namespace

std::string Utf8(char32_t code) {
  std::string out;
  AppendUtf8(out, code);
  return out;
}

FakeTerminal::FakeTerminal(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<size_t>(columns * rows)) {}

std::string FakeTerminal::Row(int row) const {
  std::string text;
  for (int column = 0; column < columns_; ++column) text += Utf8(at(row, column).code);
  return text;
}

void FakeTerminal::Put(char32_t code) {
  if (wrapPending_) {
    wrapPending_ = false;
    column_ = 0;
    Feed("\n");
  }
  Cell cell = pen_;
  cell.code = code;
  cells_[Index(row_, column_)] = cell;
  if (column_ + 1 < columns_) {
    ++column_;
  } else {
    // The cursor stays on the last column, which keeps column_ a valid index; only this flag tells
    // that the row is full.
    wrapPending_ = true;
  }
}

void FakeTerminal::Feed(const std::string& bytes) {
  pending_ += bytes;
  const std::string& s = pending_;
  size_t i = 0;
  while (i < s.size()) {
    const uint8_t byte = static_cast<uint8_t>(s[i]);
    if (byte == 0x1B) {
      if (i + 1 >= s.size()) break;
      if (s[i + 1] != '[') {
        unknown_.push_back(s.substr(i, 2));
        i += 2;
        continue;
      }
      size_t j = i + 2;
      // This range takes in intermediate bytes such as the space as well as digits and separators,
      // so ESC [ 2 space q arrives in Csi as "2 " with the final byte q. The first byte outside it
      // ends the sequence.
      while (j < s.size() && static_cast<uint8_t>(s[j]) >= 0x20 &&
             static_cast<uint8_t>(s[j]) <= 0x3F) {
        ++j;
      }
      if (j >= s.size()) break;
      Csi(s.substr(i + 2, j - i - 2), s[j]);
      i = j + 1;
    } else if (byte == '\r') {
      column_ = 0;
      wrapPending_ = false;
      ++i;
    } else if (byte == '\n') {
      wrapPending_ = false;
      if (row_ + 1 < rows_) {
        ++row_;
      } else {
        // On the bottom row the screen scrolls instead: the top row is rotated to the end and then
        // blanked. The column is kept, since a line feed alone does not return to the left edge.
        std::rotate(cells_.begin(), cells_.begin() + columns_, cells_.end());
        std::fill(cells_.end() - columns_, cells_.end(), Cell{});
      }
      ++i;
    } else if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xC0)) {
      unknown_.push_back(s.substr(i, 1));
      ++i;
    } else if (byte < 0x80) {
      Put(byte);
      ++i;
    } else {
      const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
      if (i + length > s.size()) break;
      // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for two, three or four bytes.
      // E2 94 80 starts as 2, becomes 0x94 and ends as 0x2500.
      char32_t code = byte & (0x3F >> (length - 1));
      for (size_t k = 1; k < length; ++k)
        code = code << 6 | (static_cast<uint8_t>(s[i + k]) & 0x3F);
      Put(code);
      i += length;
    }
  }
  pending_.erase(0, i);
}

void FakeTerminal::Csi(const std::string& params, char final) {
  const std::vector<int> n = Numbers(params);
  // Missing, empty and zero parameters all take the fallback, so a bare H goes to the top left
  // corner and 0A still moves up one row.
  auto at = [&](size_t k, int fallback) { return k < n.size() && n[k] > 0 ? n[k] : fallback; };
  const bool isPrivate =
      !params.empty() && (params[0] == '?' || params[0] == '>' || params[0] == '<');
  if (isPrivate) {
    const std::string body = params.substr(1);
    if (params[0] == '?' && (final == 'h' || final == 'l')) {
      if (body == "25") {
        cursorShown_ = final == 'h';
        return;
      }
      // Accepted without effect. The whole body is compared, so several modes joined in one
      // sequence match nothing here and end in unknown_.
      for (const char* mode : {"1049", "1002", "1006", "1036", "2004"}) {
        if (body == mode) return;
      }
    }
    if (params[0] == '?' && final == 'c') {
      // Offset by 100 to keep these values apart from the single digits stored by the q sequence:
      // ?6c gives 106.
      cursorStyle_ = 100 + std::atoi(body.c_str());
      return;
    }
    if (params[0] == '?' && body == "1036" && (final == 's' || final == 'r')) return;
    if (final == 'u' || (params[0] == '>' && final == 'm')) return;  // keyboard modes, queries
    unknown_.push_back("CSI " + params + final);
    return;
  }
  wrapPending_ = false;
  switch (final) {
    case 'H':
    case 'f':
      row_ = std::min(at(0, 1), rows_) - 1;
      column_ = std::min(at(1, 1), columns_) - 1;
      return;
    case 'A':
      row_ = std::max(0, row_ - at(0, 1));
      return;
    case 'B':
      row_ = std::min(rows_ - 1, row_ + at(0, 1));
      return;
    case 'C':
      column_ = std::min(columns_ - 1, column_ + at(0, 1));
      return;
    case 'D':
      column_ = std::max(0, column_ - at(0, 1));
      return;
    case 'J':
      if (params == "2") {
        Cell blank;
        // Erased cells take the pen's background but none of its other attributes, and the cursor
        // does not move.
        blank.background = pen_.background;
        std::fill(cells_.begin(), cells_.end(), blank);
        return;
      }
      break;
    case 'm':
      Sgr(params);
      return;
    case 'q':
      if (params.size() == 2 && params[1] == ' ') {
        cursorStyle_ = params[0] - '0';
        return;
      }
      break;
    case 'c':
      if (params.empty()) return;  // the device attributes query
      break;
    default:
      break;
  }
  unknown_.push_back("CSI " + params + final);
}

void FakeTerminal::Sgr(const std::string& params) {
  const std::vector<int> n = Numbers(params);
  for (size_t k = 0; k < n.size(); ++k) {
    // An empty parameter counts as 0, so a bare m resets the pen.
    const int code = n[k] < 0 ? 0 : n[k];
    if (code == 0) {
      pen_ = Cell{};
    } else if (code == 1) {
      pen_.bold = true;
    } else if (code == 22) {
      pen_.bold = false;
    } else if (code == 5) {
      pen_.blink = true;
    } else if (code == 25) {
      pen_.blink = false;
    } else if (code == 4) {
      pen_.underline = true;
    } else if (code == 24) {
      pen_.underline = false;
    } else if (code >= 30 && code <= 37) {
      pen_.foreground = {Colour::Kind::kAnsi, static_cast<uint32_t>(code - 30)};
    } else if (code >= 90 && code <= 97) {
      // The bright colours follow the eight normal ones, so 94 becomes colour 12.
      pen_.foreground = {Colour::Kind::kAnsi, static_cast<uint32_t>(code - 90 + 8)};
    } else if (code >= 40 && code <= 47) {
      pen_.background = {Colour::Kind::kAnsi, static_cast<uint32_t>(code - 40)};
    } else if (code >= 100 && code <= 107) {
      pen_.background = {Colour::Kind::kAnsi, static_cast<uint32_t>(code - 100 + 8)};
    } else if (code == 39) {
      pen_.foreground = {};
    } else if (code == 49) {
      pen_.background = {};
    } else if ((code == 38 || code == 48) && k + 4 < n.size() && n[k + 1] == 2) {
      // Packed as red, green, blue from the high byte down: 38;2;255;128;0 gives 0xFF8000. The
      // four numbers used are then skipped, or they would be read as codes themselves.
      const uint32_t rgb = static_cast<uint32_t>(n[k + 2]) << 16 |
                           static_cast<uint32_t>(n[k + 3]) << 8 | static_cast<uint32_t>(n[k + 4]);
      (code == 38 ? pen_.foreground : pen_.background) = {Colour::Kind::kRgb, rgb};
      k += 4;
    } else {
      unknown_.push_back("SGR " + std::to_string(code));
    }
  }
}

}  // namespace vocamire::testing
