#include "platform/terminal_text.h"

#include <cstdint>

#include "platform/devices/code_page_437.h"

namespace vocamire {
namespace {

void AppendEscape(std::string& out, uint8_t byte) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0x0F];
}

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

size_t SequenceLength(std::string_view text, size_t at) {
  char32_t code = 0;
  return DecodeUtf8At(text, at, code);
}

// Hands show each character of utf8 as TerminalText shows it: the character itself, or the
// \xHH escape of a byte, each one column wide or four.
template <typename Show>
void ShowCharacters(std::string_view utf8, Show show) {
  std::string escape;
  for (size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<uint8_t>(utf8[at]);
    const size_t length = SequenceLength(utf8, at);
    // U+0080 to U+009F are C2 80 to C2 9F: the 8-bit control codes.
    const bool c1 = length == 2 && lead == 0xC2 && static_cast<uint8_t>(utf8[at + 1]) < 0xA0;
    if (length == 0 || c1 || lead < 0x20 || lead == 0x7F) {
      escape.clear();
      AppendEscape(escape, lead);
      show(std::string_view(escape));
      ++at;
      continue;
    }
    show(utf8.substr(at, length));
    at += length;
  }
}

}  // namespace

std::string TerminalText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  ShowCharacters(utf8, [&out](std::string_view shown) { out += shown; });
  return out;
}

std::string FitInput(size_t startColumns, std::string_view before, std::string_view input,
                     std::string_view after) {
  constexpr std::string_view kCut = "...";
  const size_t words = startColumns + TextColumns(before) + TextColumns(after);
  const size_t room = kMessageColumns > words ? kMessageColumns - words : 0;
  std::string shown = TerminalText(input);
  if (TextColumns(shown) > room) {
    // At least one character shows, so that the cut is seen as one.
    const size_t keep = room > kCut.size() + 1 ? room - kCut.size() : 1;
    shown.clear();
    size_t columns = 0;
    bool full = false;
    ShowCharacters(input, [&](std::string_view character) {
      const size_t width = TextColumns(character);
      full = full || (!shown.empty() && columns + width > keep);
      if (full) return;
      shown += character;
      columns += width;
    });
    shown += kCut;
  }
  return std::string(before) + shown + std::string(after);
}

std::string EntryNameText(std::string_view name) {
  std::string out;
  for (char c : name) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte < 0x20 || byte == 0x7F) {
      AppendEscape(out, byte);
    } else {
      AppendCp437AsUtf8(out, byte);
    }
  }
  return out;
}

size_t TextColumns(std::string_view utf8) {
  size_t columns = 0;
  for (char c : utf8) {
    if (!IsContinuation(static_cast<uint8_t>(c))) ++columns;
  }
  return columns;
}

}  // namespace vocamire
