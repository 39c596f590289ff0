#include "platform/devices/terminal_input_decoder.h"

#include <array>
#include <cctype>

namespace vocamire {

namespace {

constexpr uint8_t kEsc = 0x1B;

// Scan codes of the US layout, by unshifted and shifted character.
struct AsciiKey {
  char plain;
  char shifted;
  uint8_t scanCode;
};
constexpr std::array<AsciiKey, 47> kAsciiKeys = {{
    {'1', '!', 0x02}, {'2', '@', 0x03},  {'3', '#', 0x04}, {'4', '$', 0x05}, {'5', '%', 0x06},
    {'6', '^', 0x07}, {'7', '&', 0x08},  {'8', '*', 0x09}, {'9', '(', 0x0A}, {'0', ')', 0x0B},
    {'-', '_', 0x0C}, {'=', '+', 0x0D},  {'q', 'Q', 0x10}, {'w', 'W', 0x11}, {'e', 'E', 0x12},
    {'r', 'R', 0x13}, {'t', 'T', 0x14},  {'y', 'Y', 0x15}, {'u', 'U', 0x16}, {'i', 'I', 0x17},
    {'o', 'O', 0x18}, {'p', 'P', 0x19},  {'[', '{', 0x1A}, {']', '}', 0x1B}, {'a', 'A', 0x1E},
    {'s', 'S', 0x1F}, {'d', 'D', 0x20},  {'f', 'F', 0x21}, {'g', 'G', 0x22}, {'h', 'H', 0x23},
    {'j', 'J', 0x24}, {'k', 'K', 0x25},  {'l', 'L', 0x26}, {';', ':', 0x27}, {'\'', '"', 0x28},
    {'`', '~', 0x29}, {'\\', '|', 0x2B}, {'z', 'Z', 0x2C}, {'x', 'X', 0x2D}, {'c', 'C', 0x2E},
    {'v', 'V', 0x2F}, {'b', 'B', 0x30},  {'n', 'N', 0x31}, {'m', 'M', 0x32}, {',', '<', 0x33},
    {'.', '>', 0x34}, {'/', '?', 0x35},
}};

constexpr uint8_t kScanEsc = 0x01;
constexpr uint8_t kScanBackspace = 0x0E;
constexpr uint8_t kScanTab = 0x0F;
constexpr uint8_t kScanEnter = 0x1C;
constexpr uint8_t kScanSpace = 0x39;
constexpr uint8_t kScanF1 = 0x3B;
constexpr uint8_t kScanF11 = 0x57;
constexpr uint8_t kScanF12 = 0x58;
constexpr uint8_t kScanHome = 0x47;
constexpr uint8_t kScanUp = 0x48;
constexpr uint8_t kScanPageUp = 0x49;
constexpr uint8_t kScanLeft = 0x4B;
constexpr uint8_t kScanRight = 0x4D;
constexpr uint8_t kScanEnd = 0x4F;
constexpr uint8_t kScanDown = 0x50;
constexpr uint8_t kScanPageDown = 0x51;
constexpr uint8_t kScanInsert = 0x52;
constexpr uint8_t kScanDelete = 0x53;

KeyEvent Extended(uint8_t scanCode) { return KeyEvent{scanCode, 0, false}; }

bool IsParameterOrIntermediate(char c) { return c >= 0x20 && c <= 0x3F; }
bool IsFinal(char c) { return c >= 0x40 && c <= 0x7E; }

// Numbers in sequences are small; anything longer stands for no key and must not overflow.
constexpr int kNumberLimit = 100'000;

// The decimal number at text[pos], moving pos past it; false when there is none.
bool TakeNumber(const std::string& text, size_t& pos, int& value) {
  size_t start = pos;
  value = 0;
  while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
    if (value < kNumberLimit) value = value * 10 + (text[pos] - '0');
    ++pos;
  }
  return pos > start;
}

// The three numbers of an SGR mouse report's parameters, "<b;x;y", and nothing else.
bool ParseSgrMouse(const std::string& params, int& button, int& column, int& row) {
  int* const fields[] = {&button, &column, &row};
  size_t pos = 1;
  for (size_t n = 0; n < 3; ++n) {
    if (n > 0 && (pos >= params.size() || params[pos++] != ';')) return false;
    if (!TakeNumber(params, pos, *fields[n])) return false;
  }
  return pos == params.size();
}

// The mouse driver's bit for the button of an SGR report's low two bits (3 is "none").
uint8_t SgrButton(int code) {
  switch (code & 3) {
    case 0:
      return kMouseLeft;
    case 1:
      return kMouseMiddle;
    case 2:
      return kMouseRight;
    default:
      return 0;
  }
}

uint8_t FunctionKeyScan(int number) {
  if (number >= 1 && number <= 10) return static_cast<uint8_t>(kScanF1 + number - 1);
  if (number == 11) return kScanF11;
  if (number == 12) return kScanF12;
  return 0;
}

// The key of a final letter of "ESC [ ... X" or "ESC O X"; 0 when unknown.
uint8_t ScanForFinal(char final) {
  switch (final) {
    case 'A':
      return kScanUp;
    case 'B':
      return kScanDown;
    case 'C':
      return kScanRight;
    case 'D':
      return kScanLeft;
    case 'H':
      return kScanHome;
    case 'F':
      return kScanEnd;
    case 'P':
      return FunctionKeyScan(1);
    case 'Q':
      return FunctionKeyScan(2);
    case 'R':
      return FunctionKeyScan(3);
    case 'S':
      return FunctionKeyScan(4);
    default:
      return 0;
  }
}

// The key of "ESC [ n ~".
uint8_t ScanForTilde(int n) {
  switch (n) {
    case 1:
    case 7:
      return kScanHome;
    case 2:
      return kScanInsert;
    case 3:
      return kScanDelete;
    case 4:
    case 8:
      return kScanEnd;
    case 5:
      return kScanPageUp;
    case 6:
      return kScanPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return FunctionKeyScan(n - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return FunctionKeyScan(n - 11);
    case 23:
    case 24:
      return FunctionKeyScan(n - 12);
    default:
      return 0;
  }
}

}  // namespace

bool KeyForAscii(uint8_t ascii, KeyEvent& event) {
  switch (ascii) {
    case 0x0D:
    case 0x0A:
      event = {kScanEnter, 0x0D, false};
      return true;
    case 0x09:
      event = {kScanTab, 0x09, false};
      return true;
    case 0x08:
    case 0x7F:
      event = {kScanBackspace, 0x08, false};
      return true;
    case kEsc:
      event = {kScanEsc, kEsc, false};
      return true;
    case ' ':
      event = {kScanSpace, ' ', false};
      return true;
    default:
      break;
  }
  if (ascii >= 0x01 && ascii <= 0x1A) {  // Ctrl+letter
    KeyEvent letter;
    KeyForAscii(static_cast<uint8_t>('a' + ascii - 1), letter);
    event = {letter.scanCode, ascii, false};
    return true;
  }
  for (const AsciiKey& key : kAsciiKeys) {
    if (key.plain == static_cast<char>(ascii) || key.shifted == static_cast<char>(ascii)) {
      event = {key.scanCode, ascii, false};
      return true;
    }
  }
  return false;
}

std::vector<InputEvent> TerminalInputDecoder::Feed(const std::string& bytes, int64_t nowNs) {
  const size_t waiting = pending_.size();
  pending_ += bytes;
  std::vector<InputEvent> out;
  // A sequence these bytes began dates from now; one that was already waiting keeps its start.
  if (Decode(out, false) >= waiting) pendingSinceNs_ = nowNs;
  return out;
}

std::vector<InputEvent> TerminalInputDecoder::Expire(int64_t nowNs) {
  std::vector<InputEvent> out;
  if (!pending_.empty() && nowNs - pendingSinceNs_ >= kEscTimeoutNs) Decode(out, true);
  return out;
}

size_t TerminalInputDecoder::Decode(std::vector<InputEvent>& out, bool final) {
  size_t i = 0;
  const std::string& s = pending_;
  while (i < s.size()) {
    uint8_t byte = static_cast<uint8_t>(s[i]);
    if (byte != kEsc) {
      KeyEvent event;
      // Bytes of UTF-8 characters have no PC key; they are dropped.
      if (byte < 0x80 && KeyForAscii(byte, event)) out.push_back(event);
      ++i;
      continue;
    }
    if (i + 1 >= s.size()) {
      if (!final) break;  // a lone Esc, or the start of a sequence still arriving
      out.push_back(KeyEvent{kScanEsc, kEsc, false});
      ++i;
      continue;
    }
    char introducer = s[i + 1];
    if (introducer == 'O') {
      if (i + 2 >= s.size() && !final) break;
      if (i + 2 < s.size() && IsFinal(s[i + 2])) {
        if (uint8_t scan = ScanForFinal(s[i + 2])) out.push_back(Extended(scan));
        i += 3;
        continue;
      }
      // No sequence after all: Alt+Shift+O, with the next byte read afresh.
    }
    if (introducer == '[') {
      // CSI: parameter and intermediate bytes, then a final byte.
      size_t j = i + 2;
      while (j < s.size() && IsParameterOrIntermediate(s[j]) && j - i < kMaxSequenceBytes) ++j;
      if (j < s.size() && IsFinal(s[j])) {
        DecodeCsi(s.substr(i + 2, j - i - 2), s[j], out);
        i = j + 1;
        continue;
      }
      if (j >= s.size() && !final) break;  // still arriving
      // Broken off by a byte no sequence holds, too long, or never finished: it stands for no
      // key, and the byte that broke it is read afresh.
      i = j;
      continue;
    }
    // Esc then a character: the terminal's Alt+key. The BIOS gives Alt keys without a
    // character.
    KeyEvent event;
    if (introducer != kEsc && KeyForAscii(static_cast<uint8_t>(introducer), event)) {
      out.push_back(KeyEvent{event.scanCode, 0, false});
      i += 2;
    } else {
      out.push_back(KeyEvent{kScanEsc, kEsc, false});
      i += 1;
    }
  }
  pending_.erase(0, i);
  return i;
}

void TerminalInputDecoder::DecodeCsi(const std::string& params, char last,
                                     std::vector<InputEvent>& out) {
  if (!params.empty() && params[0] == '<') {
    if (last == 'M' || last == 'm') DecodeMouse(params, last, out);
    return;
  }
  if (last == '~') {
    size_t pos = 0;
    int n = 0;
    if (TakeNumber(params, pos, n)) {
      if (uint8_t scan = ScanForTilde(n)) out.push_back(Extended(scan));
    }
  } else if (uint8_t scan = ScanForFinal(last)) {
    out.push_back(Extended(scan));  // modifiers ("1;5") are not told apart
  }
}

void TerminalInputDecoder::DecodeMouse(const std::string& params, char last,
                                       std::vector<InputEvent>& out) {
  int code = 0;
  MouseEvent event;
  if (!ParseSgrMouse(params, code, event.column, event.row)) return;
  if (event.column < 1 || event.row < 1 || event.column >= kNumberLimit ||
      event.row >= kNumberLimit) {
    return;
  }
  // The wheel (64) and the extra buttons (128): the PC's mouse has neither.
  if (code & (64 | 128)) return;
  const uint8_t button = SgrButton(code);
  if (code & 32) {
    // Motion. With a button held the report names it; "no button" means none is held.
    mouseButtons_ = button != 0 ? static_cast<uint8_t>(mouseButtons_ | button) : 0;
    event.action = mouseButtons_ != 0 ? MouseEvent::Action::kDrag : MouseEvent::Action::kMove;
  } else {
    if (button == 0) return;  // a press or release of no button
    event.button = button;
    if (last == 'M') {
      event.action = MouseEvent::Action::kPress;
      mouseButtons_ = static_cast<uint8_t>(mouseButtons_ | button);
    } else {
      event.action = MouseEvent::Action::kRelease;
      mouseButtons_ = static_cast<uint8_t>(mouseButtons_ & ~button);
    }
  }
  event.buttons = mouseButtons_;
  out.push_back(event);
}

}  // namespace vocamire
