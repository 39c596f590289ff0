#include "platform/devices/terminal_input_decoder.h"

#include <array>
#include <string_view>

#include "platform/devices/code_page_437.h"

namespace vocamire {

namespace {

constexpr uint8_t kEsc = 0x1B;

// Modifier bits as terminals number them: the modifier parameter minus one (xterm and kitty
// agree on these; kitty adds the lock states).
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;
constexpr int kCapsLock = 64;
constexpr int kNumLock = 128;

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
constexpr uint8_t kScanCtrl = 0x1D;
constexpr uint8_t kScanLeftShift = 0x2A;
constexpr uint8_t kScanRightShift = 0x36;
constexpr uint8_t kScanAlt = 0x38;
constexpr uint8_t kScanSpace = 0x39;
constexpr uint8_t kScanCapsLock = 0x3A;
constexpr uint8_t kScanF1 = 0x3B;
constexpr uint8_t kScanF10 = 0x44;
constexpr uint8_t kScanNumLock = 0x45;
constexpr uint8_t kScanScrollLock = 0x46;
constexpr uint8_t kScanHome = 0x47;
constexpr uint8_t kScanUp = 0x48;
constexpr uint8_t kScanPageUp = 0x49;
constexpr uint8_t kScanKeypadMinus = 0x4A;
constexpr uint8_t kScanLeft = 0x4B;
constexpr uint8_t kScanKeypad5 = 0x4C;
constexpr uint8_t kScanRight = 0x4D;
constexpr uint8_t kScanKeypadPlus = 0x4E;
constexpr uint8_t kScanEnd = 0x4F;
constexpr uint8_t kScanDown = 0x50;
constexpr uint8_t kScanPageDown = 0x51;
constexpr uint8_t kScanInsert = 0x52;
constexpr uint8_t kScanDelete = 0x53;
constexpr uint8_t kScanF11 = 0x57;
constexpr uint8_t kScanF12 = 0x58;
constexpr uint8_t kScanKeypadStar = 0x37;
// The keypad's Enter and '/' share their make codes with Enter and '/' behind an 0xE0 prefix;
// these stand for them here (the BIOS reports them with scan code 0xE0).
constexpr uint8_t kKeypadEnter = 0xE0;
constexpr uint8_t kKeypadSlash = 0xE1;

// A key that is not a typing key: what the BIOS's enhanced keyboard service gives for it
// (scan code << 8 | character) plain, with Shift, with Ctrl and with Alt (0: nothing), and its
// make code, which a release reports.
struct SpecialKey {
  uint8_t key;
  uint16_t plain;
  uint16_t shift;
  uint16_t ctrl;
  uint16_t alt;
  uint8_t make;
};
constexpr SpecialKey kSpecialKeys[] = {
    {kScanEsc, 0x011B, 0x011B, 0x011B, 0x0100, kScanEsc},
    {kScanBackspace, 0x0E08, 0x0E08, 0x0E7F, 0x0E00, kScanBackspace},
    {kScanTab, 0x0F09, 0x0F00, 0x9400, 0xA500, kScanTab},
    {kScanEnter, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00, kScanEnter},
    {kScanSpace, 0x3920, 0x3920, 0x3920, 0x3920, kScanSpace},
    {kKeypadEnter, 0xE00D, 0xE00D, 0xE00A, 0xA600, kScanEnter},
    {kKeypadSlash, 0xE02F, 0xE02F, 0x9500, 0xA400, 0x35},
    {kScanKeypadStar, 0x372A, 0x372A, 0x9600, 0x3700, kScanKeypadStar},
    {kScanKeypadMinus, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00, kScanKeypadMinus},
    {kScanKeypadPlus, 0x4E2B, 0x4E2B, 0x9000, 0x4E00, kScanKeypadPlus},
    {kScanHome, 0x4700, 0x4700, 0x7700, 0x9700, kScanHome},
    {kScanUp, 0x4800, 0x4800, 0x8D00, 0x9800, kScanUp},
    {kScanPageUp, 0x4900, 0x4900, 0x8400, 0x9900, kScanPageUp},
    {kScanLeft, 0x4B00, 0x4B00, 0x7300, 0x9B00, kScanLeft},
    {kScanKeypad5, 0x4C00, 0x4C00, 0x8F00, 0, kScanKeypad5},
    {kScanRight, 0x4D00, 0x4D00, 0x7400, 0x9D00, kScanRight},
    {kScanEnd, 0x4F00, 0x4F00, 0x7500, 0x9F00, kScanEnd},
    {kScanDown, 0x5000, 0x5000, 0x9100, 0xA000, kScanDown},
    {kScanPageDown, 0x5100, 0x5100, 0x7600, 0xA100, kScanPageDown},
    {kScanInsert, 0x5200, 0x5200, 0x9200, 0xA200, kScanInsert},
    {kScanDelete, 0x5300, 0x5300, 0x9300, 0xA300, kScanDelete},
    {kScanF11, 0x8500, 0x8700, 0x8900, 0x8B00, kScanF11},
    {kScanF12, 0x8600, 0x8800, 0x8A00, 0x8C00, kScanF12},
};

uint8_t ShiftFlags(int modifiers) {
  return static_cast<uint8_t>(((modifiers & kShift) ? kLeftShiftHeld : 0) |
                              ((modifiers & kCtrl) ? kCtrlHeld : 0) |
                              ((modifiers & kAlt) ? kAltHeld : 0));
}

const AsciiKey* TypingKey(int character) {
  for (const AsciiKey& key : kAsciiKeys) {
    if (key.plain == character || key.shifted == character) return &key;
  }
  return nullptr;
}

const AsciiKey& Letter(int letter) { return *TypingKey(letter); }

// What the BIOS gives for a typing key (a letter, digit or punctuation key) with the
// modifiers. typed: the character the terminal says the key typed (0: work it out from Shift).
// False where the BIOS gives nothing (Ctrl+1).
bool TypingKeyEvent(const AsciiKey& key, int modifiers, uint8_t typed, KeyEvent& event) {
  event = KeyEvent{key.scanCode, 0, false, ShiftFlags(modifiers)};
  if (modifiers & kAlt) {
    // The top row has Alt codes of its own: Alt+1 is 0x78 ... Alt+= 0x83.
    if (key.scanCode >= 0x02 && key.scanCode <= 0x0D) {
      event.scanCode = static_cast<uint8_t>(0x78 + key.scanCode - 0x02);
    }
    return true;
  }
  if (modifiers & kCtrl) {
    const char c = key.plain;
    if (c >= 'a' && c <= 'z') {
      event.charCode = static_cast<uint8_t>(c - 'a' + 1);
      return true;
    }
    switch (c) {
      case '[':
        event.charCode = 0x1B;
        return true;
      case '\\':
        event.charCode = 0x1C;
        return true;
      case ']':
        event.charCode = 0x1D;
        return true;
      case '6':
        event.charCode = 0x1E;
        return true;
      case '-':
        event.charCode = 0x1F;
        return true;
      case '2':
        return true;  // character 0
      default:
        return false;
    }
  }
  if (typed != 0) {
    event.charCode = typed;
    return true;
  }
  bool shifted = (modifiers & kShift) != 0;
  if (key.plain >= 'a' && key.plain <= 'z' && (modifiers & kCapsLock)) shifted = !shifted;
  event.charCode = static_cast<uint8_t>(shifted ? key.shifted : key.plain);
  return true;
}

// What the BIOS gives for a key that is not a typing key. False where it gives nothing.
bool SpecialKeyEvent(uint8_t key, int modifiers, KeyEvent& event) {
  const uint8_t flags = ShiftFlags(modifiers);
  if (IsShiftKey(key)) {
    event = KeyEvent{key, 0, false, flags};
    return true;
  }
  if (key >= kScanF1 && key <= kScanF10) {
    const int n = key - kScanF1;
    int scan = key;
    if (modifiers & kAlt) {
      scan = 0x68 + n;
    } else if (modifiers & kCtrl) {
      scan = 0x5E + n;
    } else if (modifiers & kShift) {
      scan = 0x54 + n;
    }
    event = KeyEvent{static_cast<uint8_t>(scan), 0, false, flags};
    return true;
  }
  for (const SpecialKey& special : kSpecialKeys) {
    if (special.key != key) continue;
    const uint16_t code = (modifiers & kAlt)     ? special.alt
                          : (modifiers & kCtrl)  ? special.ctrl
                          : (modifiers & kShift) ? special.shift
                                                 : special.plain;
    if (code == 0) return false;
    event =
        KeyEvent{static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF), false, flags};
    return true;
  }
  return false;
}

// The make code a release of the key reports.
uint8_t MakeCode(uint8_t key) {
  for (const SpecialKey& special : kSpecialKeys) {
    if (special.key == key) return special.make;
  }
  return key;
}

// The key and modifiers of a byte below 0x80 as a terminal sends it, with the modifiers
// already known (Alt from an ESC before it). False for none.
bool ByteKey(uint8_t byte, int modifiers, KeyEvent& event) {
  switch (byte) {
    case 0x0D:
    case 0x0A:
      return SpecialKeyEvent(kScanEnter, modifiers, event);
    case 0x09:
      return SpecialKeyEvent(kScanTab, modifiers, event);
    case 0x08:
    case 0x7F:
      return SpecialKeyEvent(kScanBackspace, modifiers, event);
    case kEsc:
      return SpecialKeyEvent(kScanEsc, modifiers, event);
    case ' ':
      return SpecialKeyEvent(kScanSpace, modifiers, event);
    case 0x00:
      return SpecialKeyEvent(kScanSpace, modifiers | kCtrl, event);  // Ctrl+Space
    case 0x1C:
      return TypingKeyEvent(Letter('\\'), modifiers | kCtrl, 0, event);
    case 0x1D:
      return TypingKeyEvent(Letter(']'), modifiers | kCtrl, 0, event);
    case 0x1E:
      return TypingKeyEvent(Letter('6'), modifiers | kCtrl, 0, event);
    case 0x1F:
      return TypingKeyEvent(Letter('-'), modifiers | kCtrl, 0, event);
    default:
      break;
  }
  if (byte >= 0x01 && byte <= 0x1A) {
    return TypingKeyEvent(Letter('a' + byte - 1), modifiers | kCtrl, 0, event);
  }
  const AsciiKey* key = TypingKey(byte);
  if (key == nullptr) return false;
  if (byte == static_cast<uint8_t>(key->shifted)) modifiers |= kShift;
  return TypingKeyEvent(*key, modifiers, byte, event);
}

// The code page 437 byte of a typed character outside ASCII; 0 when it has none. Of the glyphs
// below 0x80 only the section and paragraph signs are typed (on many European layouts); the
// others would arrive as control characters.
uint8_t Cp437ForTyped(int code) {
  if (code == 0xA7) return 0x15;
  if (code == 0xB6) return 0x14;
  if (code < 0x80) return 0;
  return Cp437UpperByteOf(static_cast<char32_t>(code));
}

// The kitty protocol's numbers for keys without a character: the keypad, the modifier keys,
// the locks. The keypad's digit keys give their digit with Num Lock on.
struct NumberedKey {
  int code;
  uint8_t key;
  char digit;  // the keypad character with Num Lock on, 0 for none
};
constexpr NumberedKey kNumberedKeys[] = {
    {57358, kScanCapsLock, 0},   {57359, kScanScrollLock, 0},  {57360, kScanNumLock, 0},
    {57399, kScanInsert, '0'},   {57400, kScanEnd, '1'},       {57401, kScanDown, '2'},
    {57402, kScanPageDown, '3'}, {57403, kScanLeft, '4'},      {57404, kScanKeypad5, '5'},
    {57405, kScanRight, '6'},    {57406, kScanHome, '7'},      {57407, kScanUp, '8'},
    {57408, kScanPageUp, '9'},   {57409, kScanDelete, '.'},    {57410, kKeypadSlash, 0},
    {57411, kScanKeypadStar, 0}, {57412, kScanKeypadMinus, 0}, {57413, kScanKeypadPlus, 0},
    {57414, kKeypadEnter, 0},    {57417, kScanLeft, 0},        {57418, kScanRight, 0},
    {57419, kScanUp, 0},         {57420, kScanDown, 0},        {57421, kScanPageUp, 0},
    {57422, kScanPageDown, 0},   {57423, kScanHome, 0},        {57424, kScanEnd, 0},
    {57425, kScanInsert, 0},     {57426, kScanDelete, 0},      {57427, kScanKeypad5, 0},
    {57441, kScanLeftShift, 0},  {57442, kScanCtrl, 0},        {57443, kScanAlt, 0},
    {57447, kScanRightShift, 0}, {57448, kScanCtrl, 0},        {57449, kScanAlt, 0},
};

// A key given by a code point, as the kitty protocol and xterm's modifyOtherKeys send it: the
// key's own (unshifted) character or a number of the table above, the shifted character and
// the key's place on the PC layout where the terminal says them (-1 where not), and the text
// it typed (-1: none said).
bool CodepointKey(int code, int shifted, int base, int modifiers, int text, bool release,
                  KeyEvent& event) {
  const uint8_t flags = ShiftFlags(modifiers);
  for (const NumberedKey& numbered : kNumberedKeys) {
    if (numbered.code != code) continue;
    if (release) {
      event = KeyEvent{MakeCode(numbered.key), 0, true, flags};
      return true;
    }
    if (numbered.digit != 0 && (modifiers & kNumLock) && !(modifiers & (kShift | kCtrl | kAlt))) {
      event = KeyEvent{numbered.key, static_cast<uint8_t>(numbered.digit), false, flags};
      return true;
    }
    // The keypad's cursor keys give no 0xE0 character, as the grey ones do not here.
    return SpecialKeyEvent(numbered.key, modifiers, event);
  }
  if (code < 0 || code >= 57344) return false;  // the other numbered keys have no PC key
  // The character typed: what the terminal says, else the shifted key where Shift is held.
  int typedCode = text >= 0 ? text : ((modifiers & kShift) && shifted >= 0 ? shifted : -1);
  if (code < 0x80) {
    const AsciiKey* key = code > 0x20 ? TypingKey(code) : nullptr;
    // The scan code is the key's place on the PC layout, the character the user's layout's.
    const AsciiKey* place = key != nullptr && base > 0x20 && base < 0x7F ? TypingKey(base) : key;
    if (release) {
      KeyEvent plain;
      if (key == nullptr && !ByteKey(static_cast<uint8_t>(code), 0, plain)) return false;
      event = KeyEvent{key != nullptr ? place->scanCode : MakeCode(plain.scanCode), 0, true, flags};
      return true;
    }
    if (key == nullptr) {
      return ByteKey(static_cast<uint8_t>(code), modifiers, event);  // Esc, Enter, Tab ...
    }
    uint8_t typed = 0;
    if (typedCode >= 0x20 && typedCode < 0x7F) {
      typed = static_cast<uint8_t>(typedCode);
    } else if (typedCode >= 0x80) {
      typed = Cp437ForTyped(typedCode);
    }
    if (modifiers & kAlt) return TypingKeyEvent(*place, modifiers, 0, event);
    if (!TypingKeyEvent(*key, modifiers, typed, event)) return false;
    event.scanCode = place->scanCode;
    return true;
  }
  // A key of another layout: its PC key where the terminal names it, the character where code
  // page 437 has it.
  const AsciiKey* place = base >= 0 && base < 0x80 ? TypingKey(base) : nullptr;
  if (release) {
    if (place == nullptr) return false;
    event = KeyEvent{place->scanCode, 0, true, flags};
    return true;
  }
  if (place != nullptr && (modifiers & (kCtrl | kAlt))) {
    return TypingKeyEvent(*place, modifiers, 0, event);
  }
  const uint8_t typed = Cp437ForTyped(typedCode >= 0 ? typedCode : code);
  if (typed == 0 && place == nullptr) return false;
  event = KeyEvent{place != nullptr ? place->scanCode : uint8_t{0}, typed, false, flags};
  return true;
}

// The key of a final letter of "ESC [ ... X" or "ESC O X", with modifiers the form implies;
// 0 when unknown.
uint8_t KeyForFinal(char final, bool ss3, int& implied) {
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
    case 'E':
    case 'G':
      return kScanKeypad5;
    case 'P':
      return kScanF1;
    case 'Q':
      return kScanF1 + 1;
    case 'R':
      return kScanF1 + 2;
    case 'S':
      return kScanF1 + 3;
    case 'M':
      return ss3 ? kKeypadEnter : 0;
    case 'Z':
      implied |= kShift;  // back tab
      return kScanTab;
    // rxvt: Shift+arrows as CSI a to d, Ctrl+arrows as SS3 a to d.
    case 'a':
    case 'b':
    case 'c':
    case 'd':
      implied |= ss3 ? kCtrl : kShift;
      return KeyForFinal(static_cast<char>(final - 'a' + 'A'), ss3, implied);
    default:
      return 0;
  }
}

// The key of "ESC [ n ~", with modifiers the number implies (F13 to F20 are Shift+F3 to
// Shift+F10 on the Linux console and in rxvt); 0 when unknown.
uint8_t KeyForTilde(int n, int& implied) {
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
      return static_cast<uint8_t>(kScanF1 + n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return static_cast<uint8_t>(kScanF1 + n - 12);
    case 23:
      return kScanF11;
    case 24:
      return kScanF12;
    case 25:
    case 26:
      implied |= kShift;
      return static_cast<uint8_t>(kScanF1 + n - 23);
    case 28:
    case 29:
      implied |= kShift;
      return static_cast<uint8_t>(kScanF1 + n - 24);
    case 31:
    case 32:
    case 33:
    case 34:
      implied |= kShift;
      return static_cast<uint8_t>(kScanF1 + n - 25);
    default:
      return 0;
  }
}

bool IsParameterOrIntermediate(char c) { return c >= 0x20 && c <= 0x3F; }
bool IsFinal(char c) { return c >= 0x40 && c <= 0x7E; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Numbers in sequences are small; anything longer stands for no key and must not overflow.
constexpr int kNumberLimit = 100'000;

// A CSI sequence's parameters: up to four fields separated by ';', each of up to three
// sub-fields separated by ':' (the kitty protocol's form; xterm's has no sub-fields).
struct Params {
  static constexpr int kFields = 4;
  static constexpr int kSubFields = 3;
  int value[kFields][kSubFields];  // -1 where empty
  int fields = 0;

  int Get(int field, int sub, int fallback) const {
    return field < fields && value[field][sub] >= 0 ? value[field][sub] : fallback;
  }
};

// Digits, ';' and ':' only, within the sizes above.
bool ParseParams(std::string_view text, Params& params) {
  for (auto& field : params.value) {
    for (int& sub : field) sub = -1;
  }
  int field = 0;
  int sub = 0;
  for (char c : text) {
    if (IsDigit(c)) {
      int& v = params.value[field][sub];
      v = v < 0 ? 0 : v;
      if (v < kNumberLimit) v = v * 10 + (c - '0');
    } else if (c == ';') {
      if (++field == Params::kFields) return false;
      sub = 0;
    } else if (c == ':') {
      if (++sub == Params::kSubFields) return false;
    } else {
      return false;
    }
  }
  params.fields = field + 1;
  return true;
}

// The modifier bits of a modifier parameter (1 + bits; absent or 0: none).
int Modifiers(int parameter) { return parameter > 1 ? (parameter - 1) & 0xFF : 0; }

constexpr int kEventRelease = 3;  // the kitty protocol's event types: 1 press, 2 repeat

// Adds the press or release of a key that is not a typing key.
void AddKey(uint8_t key, int modifiers, int eventType, std::vector<InputEvent>& out) {
  if (key == 0) return;
  if (eventType == kEventRelease) {
    out.push_back(KeyEvent{MakeCode(key), 0, true, ShiftFlags(modifiers)});
    return;
  }
  KeyEvent event;
  if (SpecialKeyEvent(key, modifiers, event)) out.push_back(event);
}

// The three numbers of an SGR mouse report's parameters, "<b;x;y", and nothing else.
bool ParseSgrMouse(const std::string& params, int& button, int& column, int& row) {
  Params fields;
  if (!ParseParams(std::string_view(params).substr(1), fields) || fields.fields != 3) {
    return false;
  }
  button = fields.Get(0, 0, -1);
  column = fields.Get(1, 0, -1);
  row = fields.Get(2, 0, -1);
  for (int f = 0; f < 3; ++f) {
    if (fields.value[f][1] >= 0) return false;  // no sub-fields here
  }
  return button >= 0 && column >= 0 && row >= 0;
}

// The mouse driver's bit for the button of a report's low two bits (3 is "none").
uint8_t ReportButton(int code) {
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

// The bracketed paste's end marker ("CSI 200 ~", its start, is read as a sequence).
constexpr std::string_view kPasteEnd = "\x1b[201~";

// The UTF-8 character that starts at s[at]: the bytes it takes (0 when it may still be
// arriving, never when final) and its code point, -1 for bytes that are no character (read
// afresh from the first byte that broke it off).
size_t Utf8Character(const std::string& s, size_t at, bool final, int& code) {
  code = -1;
  const uint8_t lead = static_cast<uint8_t>(s[at]);
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length == 1 || lead > 0xF4) return 1;  // not the start of a character
  int value = lead & (0x3F >> (length - 1));
  for (size_t k = 1; k < length; ++k) {
    if (at + k >= s.size()) return final ? k : 0;
    const uint8_t next = static_cast<uint8_t>(s[at + k]);
    if ((next & 0xC0) != 0x80) return k;  // broken off: the byte is read afresh
    value = value << 6 | (next & 0x3F);
  }
  code = value;
  return length;
}

}  // namespace

bool KeyForMakeCode(uint8_t makeCode, bool extended, bool released, uint8_t shiftFlags,
                    KeyEvent& event) {
  if (released || IsShiftKey(makeCode)) {
    event = KeyEvent{makeCode, 0, released, shiftFlags};
    return true;
  }
  const bool shift = (shiftFlags & (kLeftShiftHeld | kRightShiftHeld)) != 0;
  const int modifiers = (shift ? kShift : 0) | ((shiftFlags & kCtrlHeld) ? kCtrl : 0) |
                        ((shiftFlags & kAltHeld) ? kAlt : 0) |
                        ((shiftFlags & kCapsLockOn) ? kCapsLock : 0);
  bool found = false;
  if (extended) {
    const uint8_t key = makeCode == kScanEnter ? kKeypadEnter
                        : makeCode == 0x35     ? kKeypadSlash
                                               : makeCode;
    found = SpecialKeyEvent(key, modifiers, event);
  } else if (makeCode >= kScanHome && makeCode <= kScanDelete && makeCode != kScanKeypadMinus &&
             makeCode != kScanKeypadPlus) {
    // The keypad: digits while Num Lock is on and Shift is not held (or the reverse).
    constexpr char kDigits[] = "789-456+1230.";
    const bool digits = ((shiftFlags & kNumLockOn) != 0) != shift;
    if (digits && (modifiers & (kCtrl | kAlt)) == 0) {
      event = KeyEvent{makeCode, static_cast<uint8_t>(kDigits[makeCode - kScanHome]), false, 0};
      found = true;
    } else {
      found = SpecialKeyEvent(makeCode, modifiers & ~kShift, event);
    }
  } else if (const AsciiKey* key = [&]() -> const AsciiKey* {
               for (const AsciiKey& ascii : kAsciiKeys) {
                 if (ascii.scanCode == makeCode) return &ascii;
               }
               return nullptr;
             }()) {
    found = TypingKeyEvent(*key, modifiers, 0, event);
  } else {
    found = SpecialKeyEvent(makeCode, modifiers, event);
  }
  if (found) event.shiftFlags = shiftFlags;
  return found;
}

constexpr uint8_t kSubstituteCharacter = 0x1A;

bool KeyForPastedCharacter(char32_t code, uint16_t paste, KeyEvent& event) {
  if (code == ' ') {
    event = KeyEvent{kScanSpace, ' ', false, 0};
  } else if (code > ' ' && code < 0x7F) {
    const AsciiKey* key = TypingKey(static_cast<int>(code));
    if (key == nullptr) return false;
    event = KeyEvent{key->scanCode, static_cast<uint8_t>(code), false, 0};
  } else {
    const uint8_t byte = code < 0x110000 ? Cp437ForTyped(static_cast<int>(code)) : 0;
    if (byte == 0) return false;
    event = KeyEvent{0, byte, false, 0};
  }
  event.paste = paste;
  return true;
}

std::vector<InputEvent> TerminalInputDecoder::Feed(const std::string& bytes, int64_t nowNs) {
  if (pasting_ && nowNs - lastInputNs_ >= kPasteGapNs) EndPasteAfterGap();
  lastInputNs_ = nowNs;
  const size_t waiting = pending_.size();
  pending_ += bytes;
  std::vector<InputEvent> out;
  // A sequence these bytes began dates from now; one that was already waiting keeps its start.
  if (Decode(out, false) >= waiting) pendingSinceNs_ = nowNs;
  return out;
}

std::vector<InputEvent> TerminalInputDecoder::Expire(int64_t nowNs) {
  std::vector<InputEvent> out;
  if (pasting_) {
    // Inside a paste nothing is a key, however long it waits: only its end, or a gap.
    if (nowNs - lastInputNs_ < kPasteGapNs) return out;
    EndPasteAfterGap();
  }
  if (!pending_.empty() && nowNs - pendingSinceNs_ >= kEscTimeoutNs) Decode(out, true);
  return out;
}

size_t TerminalInputDecoder::Decode(std::vector<InputEvent>& out, bool final) {
  size_t i = 0;
  while (i < pending_.size()) {
    const size_t used = pasting_ ? DecodePasteAt(i, final, out) : DecodeAt(i, final, 0, out);
    if (used == 0) break;  // the rest may be a sequence still arriving
    i += used;
  }
  pending_.erase(0, i);
  return i;
}

size_t TerminalInputDecoder::DecodeAt(size_t at, bool final, int extraModifiers,
                                      std::vector<InputEvent>& out) {
  const std::string& s = pending_;
  const uint8_t byte = static_cast<uint8_t>(s[at]);
  if (byte >= 0x80) return DecodeUtf8(at, final, out);
  if (byte != kEsc) {
    KeyEvent event;
    if (ByteKey(byte, extraModifiers, event)) out.push_back(event);
    return 1;
  }
  if (at + 1 >= s.size()) {
    if (!final) return 0;  // a lone Esc, or the start of a sequence still arriving
    AddKey(kScanEsc, extraModifiers, 1, out);
    return 1;
  }
  const char introducer = s[at + 1];
  if (introducer == '[') return DecodeCsi(at, final, extraModifiers, out);
  if (introducer == 'O') {
    // SS3: an optional modifier digit, then a final letter.
    size_t j = at + 2;
    while (j < s.size() && IsDigit(s[j]) && j - at < 4) ++j;
    if (j >= s.size() && !final) return 0;
    if (j < s.size() && IsFinal(s[j])) {
      int modifiers = extraModifiers;
      if (j > at + 2) modifiers |= Modifiers(s[j - 1] - '0');
      const uint8_t key = KeyForFinal(s[j], true, modifiers);
      AddKey(key, modifiers, 1, out);
      return j + 1 - at;
    }
    // No sequence after all: Alt+Shift+O, with the next byte read afresh.
  }
  if (introducer == kEsc && extraModifiers == 0) {
    // ESC before a sequence: Alt with that key (rxvt's Alt+arrows).
    if (at + 2 >= s.size() && !final) return 0;
    if (at + 2 < s.size() && (s[at + 2] == '[' || s[at + 2] == 'O')) {
      const size_t used = DecodeAt(at + 1, final, kAlt, out);
      return used == 0 ? 0 : used + 1;
    }
  }
  // Esc then a character: the terminal's Alt+key.
  KeyEvent event;
  if (introducer != kEsc && static_cast<uint8_t>(introducer) < 0x80 &&
      ByteKey(static_cast<uint8_t>(introducer), extraModifiers | kAlt, event)) {
    out.push_back(event);
    return 2;
  }
  AddKey(kScanEsc, extraModifiers, 1, out);
  return 1;
}

size_t TerminalInputDecoder::DecodeUtf8(size_t at, bool final, std::vector<InputEvent>& out) {
  int code = -1;
  const size_t used = Utf8Character(pending_, at, final, code);
  // Typed characters of code page 437 come as the BIOS gives Alt+keypad characters.
  if (code >= 0) {
    if (const uint8_t byte = Cp437ForTyped(code)) out.push_back(KeyEvent{0, byte, false, 0});
  }
  return used;
}

void TerminalInputDecoder::StartPaste() {
  pasting_ = true;
  if (++pasteNumber_ == 0) pasteNumber_ = 1;
  pasteBytes_ = 0;
}

void TerminalInputDecoder::EndPasteAfterGap() {
  pasting_ = false;
  pending_.clear();
}

size_t TerminalInputDecoder::DecodePasteAt(size_t at, bool final, std::vector<InputEvent>& out) {
  const std::string& s = pending_;
  const uint8_t byte = static_cast<uint8_t>(s[at]);
  if (byte == kEsc) {
    const std::string_view rest = std::string_view(s).substr(at, kPasteEnd.size());
    if (rest == kPasteEnd) {
      pasting_ = false;
      return rest.size();
    }
    if (kPasteEnd.starts_with(rest) && !final) return 0;  // the end marker, still arriving
    return 1;  // an Esc in the text, dropped as every control character is
  }
  int code = byte;
  size_t used = 1;
  if (byte >= 0x80) {
    used = Utf8Character(s, at, final, code);
    if (used == 0) return 0;
  }
  KeyEvent event;
  if (pasteBytes_ < kMaxPasteBytes && code >= 0) {
    if (KeyForPastedCharacter(static_cast<char32_t>(code), pasteNumber_, event)) {
      out.push_back(event);
    } else if (code >= 0xA0) {  // not a C1 control, which goes as the C0 ones do
      // A character code page 437 lacks comes as ASCII's substitute (1Ah), a control that every
      // field refuses: the paste ends there, with the field's one alert, rather than going on
      // without the character and giving a name the user never wrote.
      event = KeyEvent{0, kSubstituteCharacter, false, 0};
      event.paste = pasteNumber_;
      out.push_back(event);
    }
  }
  pasteBytes_ += used;
  return used;
}

size_t TerminalInputDecoder::DecodeCsi(size_t at, bool final, int extraModifiers,
                                       std::vector<InputEvent>& out) {
  const std::string& s = pending_;
  // Parameter and intermediate bytes, then a final byte; rxvt's Shift keys end in '$', which
  // the grammar counts as an intermediate byte.
  size_t j = at + 2;
  bool digitsOnly = true;
  while (j < s.size() && IsParameterOrIntermediate(s[j]) && j - at < kMaxSequenceBytes - 1) {
    if (s[j] == '$' && digitsOnly && j > at + 2) break;
    digitsOnly = digitsOnly && IsDigit(s[j]);
    ++j;
  }
  const bool dollar = j < s.size() && s[j] == '$';
  if (j >= s.size()) {
    if (!final) return 0;  // still arriving
    // "ESC [" alone is Alt+[; any longer beginning stands for nothing.
    if (j == at + 2) {
      KeyEvent event;
      if (ByteKey('[', extraModifiers | kAlt, event)) out.push_back(event);
    }
    return j - at;
  }
  if (!dollar && !IsFinal(s[j])) {
    // Broken off by a byte no sequence holds, or too long: it stands for no key, and the byte
    // that broke it is read afresh.
    return j - at;
  }
  const std::string params = s.substr(at + 2, j - at - 2);
  const char last = s[j];
  const size_t used = j + 1 - at;

  if (params.empty() && last == 'M') {
    // An X10 mouse report: three bytes follow, each 32 more than its number.
    if (j + 3 >= s.size()) return final ? s.size() - at : 0;
    DecodeX10Mouse(static_cast<uint8_t>(s[j + 1]), static_cast<uint8_t>(s[j + 2]),
                   static_cast<uint8_t>(s[j + 3]), out);
    return used + 3;
  }
  if (params.empty() && last == '[') {
    // The Linux console's F1 to F5: "ESC [ [ A" to "ESC [ [ E".
    if (j + 1 >= s.size()) return final ? used : 0;
    const char letter = s[j + 1];
    if (letter >= 'A' && letter <= 'E') {
      AddKey(static_cast<uint8_t>(kScanF1 + letter - 'A'), extraModifiers, 1, out);
    }
    return used + 1;
  }
  if (!params.empty() && params[0] == '<') {
    if (last == 'M' || last == 'm') DecodeSgrMouse(params, last, out);
    return used;
  }
  if (!params.empty() && params[0] == '?') {
    // Replies to the queries of a program's start, never keys.
    if (last == 'u') replies_.keyboardFlags = true;
    if (last == 'c') replies_.deviceAttributes = true;
    return used;
  }
  Params p;
  if (!ParseParams(params, p)) return used;  // another private form: no key
  int modifiers = Modifiers(p.Get(1, 0, 1)) | extraModifiers;
  const int eventType = p.Get(1, 1, 1);
  switch (last) {
    case 'u': {
      KeyEvent event;
      if (CodepointKey(p.Get(0, 0, -1), p.Get(0, 1, -1), p.Get(0, 2, -1), modifiers,
                       p.Get(2, 0, -1), eventType == kEventRelease, event)) {
        out.push_back(event);
      }
      break;
    }
    case '~':
    case '^':
    case '@':
    case '$': {
      const int n = p.Get(0, 0, -1);
      if (n == 27 && p.fields == 3) {
        // xterm's modifyOtherKeys: "CSI 27 ; modifiers ; character ~".
        KeyEvent event;
        if (CodepointKey(p.Get(2, 0, -1), -1, -1, modifiers, -1, false, event)) {
          out.push_back(event);
        }
        break;
      }
      if (n == 200 && p.fields == 1 && last == '~') {
        // The paste's start. An Esc just before it (read as Alt) was the Esc key.
        if (extraModifiers & kAlt) AddKey(kScanEsc, 0, 1, out);
        StartPaste();
        break;
      }
      if (n == 57427) {  // the kitty protocol's keypad 5
        AddKey(kScanKeypad5, modifiers, eventType, out);
        break;
      }
      // rxvt: '^' Ctrl, '@' Ctrl+Shift, '$' Shift.
      if (last == '^' || last == '@') modifiers |= kCtrl;
      if (last == '@' || last == '$') modifiers |= kShift;
      const uint8_t key = KeyForTilde(n, modifiers);
      AddKey(key, modifiers, eventType, out);
      break;
    }
    default: {
      const uint8_t key = KeyForFinal(last, false, modifiers);
      AddKey(key, modifiers, eventType, out);
      break;
    }
  }
  return used;
}

void TerminalInputDecoder::DecodeSgrMouse(const std::string& params, char last,
                                          std::vector<InputEvent>& out) {
  int code = 0;
  int column = 0;
  int row = 0;
  if (!ParseSgrMouse(params, code, column, row)) return;
  AddMouse(code, last == 'm', column, row, out);
}

void TerminalInputDecoder::DecodeX10Mouse(uint8_t code, uint8_t x, uint8_t y,
                                          std::vector<InputEvent>& out) {
  if (code < 32 || x <= 32 || y <= 32) return;
  const int button = code - 32;
  if ((button & 3) == 3 && !(button & (32 | 64))) {
    // A release that does not say which button: all held are up.
    for (int held : {0, 1, 2}) {
      if (mouseButtons_ & ReportButton(held)) AddMouse(held, true, x - 32, y - 32, out);
    }
    return;
  }
  AddMouse(button, false, x - 32, y - 32, out);
}

void TerminalInputDecoder::AddMouse(int code, bool release, int column, int row,
                                    std::vector<InputEvent>& out) {
  if (column < 1 || row < 1 || column >= kNumberLimit || row >= kNumberLimit) return;
  // The wheel (64) and the extra buttons (128): the PC's mouse has neither.
  if (code & (64 | 128)) return;
  MouseEvent event;
  event.column = column;
  event.row = row;
  const uint8_t button = ReportButton(code);
  if (code & 32) {
    // Motion. With a button held the report names it; "no button" means none is held.
    mouseButtons_ = button != 0 ? static_cast<uint8_t>(mouseButtons_ | button) : 0;
    event.action = mouseButtons_ != 0 ? MouseEvent::Action::kDrag : MouseEvent::Action::kMove;
  } else {
    if (button == 0) return;  // a press or release of no button
    event.button = button;
    if (!release) {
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
