#include "library/screen_source.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <utility>

#include "library/library_format.h"
#include "library/library_status.h"
#include "platform/devices/code_page_437.h"

namespace vocamire {
namespace {

// A NUL shows as a blank on the screen, as 0x20 does; a source writes it as the symbol for null.
constexpr char32_t kNulGlyph = 0x2400;
constexpr char kGridBar = '|';
// The colour numbers 1 to 20, one character each.
constexpr std::string_view kColourDigits = "123456789ABCDEFGHIJK";
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// Code page 437 from a glyph: the table of code_page_437.h turned round.
class GlyphTable {
 public:
  GlyphTable() {
    for (int byte = 0; byte < 256; ++byte) {
      const char32_t glyph = byte == 0 ? kNulGlyph : Cp437ToUnicode(static_cast<uint8_t>(byte));
      entries_[static_cast<size_t>(byte)] = {glyph, static_cast<uint8_t>(byte)};
    }
    std::sort(entries_.begin(), entries_.end());
  }
  std::optional<uint8_t> Find(char32_t glyph) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), std::pair{glyph, uint8_t{0}});
    if (it == entries_.end() || it->first != glyph) return std::nullopt;
    return it->second;
  }

 private:
  std::array<std::pair<char32_t, uint8_t>, 256> entries_;
};

const GlyphTable& Glyphs() {
  static const GlyphTable table;
  return table;
}

void AppendGlyph(std::string& out, uint8_t byte) {
  if (byte == 0) {
    out += "\xE2\x90\x80";  // U+2400
    return;
  }
  AppendCp437AsUtf8(out, byte);
}

void AppendHex(std::string& out, uint8_t byte) {
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0F];
}

std::optional<uint8_t> HexValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  return std::nullopt;
}

std::optional<uint8_t> HexDigit(char32_t c) {
  return c < 0x80 ? HexValue(static_cast<char>(c)) : std::nullopt;
}

// One line of the text, decoded into code points so that columns count characters.
struct Line {
  size_t number = 0;
  std::u32string text;
  size_t badAt = std::u32string::npos;  // the column (0-based) of a byte that is not UTF-8
};

// Decodes strict UTF-8 (no overlong forms, no surrogates); stops at the first bad byte.
Line DecodeLine(std::string_view bytes, size_t number) {
  Line line;
  line.number = number;
  size_t at = 0;
  while (at < bytes.size()) {
    const auto lead = static_cast<uint8_t>(bytes[at]);
    size_t length = 0;
    char32_t code = 0;
    char32_t lowest = 0;
    if (lead < 0x80) {
      length = 1;
      code = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1F;
      lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0F;
      lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07;
      lowest = 0x10000;
    }
    bool valid = length != 0 && bytes.size() - at >= length;
    for (size_t i = 1; valid && i < length; ++i) {
      const auto next = static_cast<uint8_t>(bytes[at + i]);
      valid = (next & 0xC0) == 0x80;
      code = code << 6 | (next & 0x3F);
    }
    if (!valid || code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      line.badAt = line.text.size();
      return line;
    }
    line.text += code;
    at += length;
  }
  return line;
}

bool IsBlank(char32_t c) { return c == ' ' || c == '\t'; }

std::u32string_view Trimmed(std::u32string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Blank lines and comment lines carry nothing.
bool Skippable(const Line& line) {
  std::u32string_view text = Trimmed(line.text);
  return line.badAt == std::u32string::npos && (text.empty() || text.front() == '#');
}

// A character for a message: 'x' (U+0078), or only the number for a control character.
std::string Describe(char32_t c) {
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(c));
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return number;
  std::string text = "'";
  AppendUtf8(text, c);
  return text + "' (" + number + ")";
}

// The reader: one pass over the lines, the first error kept.
class Reader {
 public:
  explicit Reader(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte order mark
    size_t number = 1;
    while (!text.empty() || number == 1) {
      const size_t end = text.find('\n');
      std::string_view bytes = text.substr(0, end);
      if (bytes.ends_with('\r')) bytes.remove_suffix(1);
      lines_.push_back(DecodeLine(bytes, number++));
      if (end == std::string_view::npos) break;
      text.remove_prefix(end + 1);
    }
  }

  bool Read(ScreenSource& source, SourceError& error) {
    ScreenSource result;
    const bool ok = ReadHeader(result) && ReadCharacters(result) && ReadAttributes(result) &&
                    ReadPayload(result);
    if (!ok) {
      error = error_;
      return false;
    }
    source = std::move(result);
    return true;
  }

 private:
  bool Fail(size_t line, size_t column, std::string message) {
    error_ = {line, column, std::move(message)};
    return false;
  }
  bool Fail(const Line& line, size_t column, std::string message) {
    return Fail(line.number, column + 1, std::move(message));
  }
  bool FailAtEnd(std::string message) {
    const size_t line = lines_.empty() ? 1 : lines_.back().number;
    const size_t column = lines_.empty() ? 1 : lines_.back().text.size() + 1;
    return Fail(line, column, std::move(message));
  }
  bool FailBadUtf8(const Line& line) {
    return Fail(line, line.badAt, "a byte that is not UTF-8 (a source is UTF-8 text)");
  }

  // The next line that carries something, or nullptr at the end.
  const Line* NextLine() {
    while (next_ < lines_.size() && Skippable(lines_[next_])) ++next_;
    return next_ < lines_.size() ? &lines_[next_++] : nullptr;
  }

  // Splits a header line into its keyword and the rest, noting where the rest starts.
  static std::pair<std::u32string_view, size_t> Keyword(const Line& line) {
    std::u32string_view text = line.text;
    size_t start = 0;
    while (start < text.size() && IsBlank(text[start])) ++start;
    size_t end = start;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    return {text.substr(start, end - start), end};
  }

  // Whitespace-separated words of line from column at on, each with its column.
  static std::vector<std::pair<std::u32string_view, size_t>> Words(const Line& line, size_t at) {
    std::vector<std::pair<std::u32string_view, size_t>> words;
    std::u32string_view text = line.text;
    while (at < text.size()) {
      while (at < text.size() && IsBlank(text[at])) ++at;
      size_t end = at;
      while (end < text.size() && !IsBlank(text[end])) ++end;
      if (end > at) words.emplace_back(text.substr(at, end - at), at);
      at = end;
    }
    return words;
  }

  bool ReadNumbers(const Line& line, size_t at, std::string_view what, uint8_t& first,
                   uint8_t& second) {
    auto words = Words(line, at);
    if (words.size() != 2) {
      return Fail(line, words.size() > 2 ? words[2].second : line.text.size(),
                  std::string(what) + " takes two numbers");
    }
    uint8_t* const out[] = {&first, &second};
    for (size_t i = 0; i < 2; ++i) {
      unsigned value = 0;
      bool digits = !words[i].first.empty();
      for (char32_t c : words[i].first) {
        digits = digits && c >= '0' && c <= '9' && value <= 255;
        value = value * 10 + static_cast<unsigned>(c - '0');
      }
      if (!digits || value > 255) {
        return Fail(line, words[i].second, "a number from 0 to 255, in decimal");
      }
      *out[i] = static_cast<uint8_t>(value);
    }
    return true;
  }

  bool ReadName(const Line& line, size_t at, std::string& name) {
    std::u32string_view text = line.text;
    while (at < text.size() && IsBlank(text[at])) ++at;
    size_t end = text.size();
    while (end > at && IsBlank(text[end - 1])) --end;
    if (end - at < 2 || text[at] != '"' || text[end - 1] != '"') {
      return Fail(line, at, "the name goes in double quotes: screen \"MainMenu\"");
    }
    std::string bytes;
    for (size_t i = at + 1; i + 1 < end; ++i) {
      std::optional<uint8_t> byte = Glyphs().Find(text[i]);
      if (!byte) return Fail(line, i, Describe(text[i]) + " is not a code page 437 character");
      bytes += static_cast<char>(*byte);
    }
    if (!ValidNameLength(bytes)) {
      return Fail(line, at, "a name is 1 to 40 characters, not " + std::to_string(bytes.size()));
    }
    name = std::move(bytes);
    return true;
  }

  bool ReadTable(const Line& line, size_t at, ColourTable& table) {
    auto words = Words(line, at);
    if (words.size() != table.size()) {
      return Fail(
          line, words.size() > table.size() ? words[table.size()].second : line.text.size(),
          "a table is 20 attributes in hex (17 1E ...), not " + std::to_string(words.size()));
    }
    for (size_t i = 0; i < table.size(); ++i) {
      auto [word, column] = words[i];
      std::optional<uint8_t> high = word.size() == 2 ? HexDigit(word[0]) : std::nullopt;
      std::optional<uint8_t> low = word.size() == 2 ? HexDigit(word[1]) : std::nullopt;
      if (!high || !low) return Fail(line, column, "an attribute is two hex digits (17, 1E ...)");
      table[i] = static_cast<uint8_t>(*high << 4 | *low);
    }
    return true;
  }

  bool ReadHeader(ScreenSource& source) {
    bool seen[4] = {};  // screen, position, size, table
    constexpr std::u32string_view kKeys[] = {U"screen", U"position", U"size", U"table"};
    while (const Line* line = NextLine()) {
      if (line->badAt != std::u32string::npos) return FailBadUtf8(*line);
      auto [keyword, rest] = Keyword(*line);
      if (keyword == U"characters") {
        if (Words(*line, rest).size() != 0) {
          return Fail(*line, Words(*line, rest)[0].second, "nothing follows 'characters'");
        }
        constexpr std::string_view kLines[] = {"screen \"NAME\"", "position ROW COLUMN",
                                               "size WIDTH HEIGHT"};
        for (size_t i = 0; i < 3; ++i) {
          if (!seen[i]) {
            return Fail(*line, 0,
                        "the characters come after a '" + std::string(kLines[i]) + "' line");
          }
        }
        if (source.image.cells() > screen_image::kCellBufferCells) {
          return Fail(sizeLine_, 1,
                      std::to_string(source.image.width) + " x " +
                          std::to_string(source.image.height) + " is " +
                          std::to_string(source.image.cells()) + " cells; an image holds at most " +
                          std::to_string(screen_image::kCellBufferCells));
        }
        return true;
      }
      const size_t key = static_cast<size_t>(
          std::find(std::begin(kKeys), std::end(kKeys), keyword) - std::begin(kKeys));
      const size_t keywordAt = static_cast<size_t>(keyword.data() - line->text.data());
      if (key == std::size(kKeys)) {
        return Fail(*line, keywordAt,
                    "expected screen, position, size, table or characters at the start of "
                    "the line");
      }
      if (seen[key]) {
        return Fail(*line, keywordAt,
                    "a second '" + std::string(keyword.begin(), keyword.end()) + "' line");
      }
      seen[key] = true;
      bool ok = true;
      switch (key) {
        case 0:
          ok = ReadName(*line, rest, source.name);
          break;
        case 1:
          ok = ReadNumbers(*line, rest, "position (row, column)", source.image.row,
                           source.image.column);
          break;
        case 2:
          ok = ReadNumbers(*line, rest, "size (width, height)", source.image.width,
                           source.image.height);
          sizeLine_ = line->number;
          break;
        default: {
          ColourTable table{};
          ok = ReadTable(*line, rest, table);
          source.image.colourTable = table;
        }
      }
      if (!ok) return false;
    }
    return FailAtEnd("the file ends before the 'characters' line");
  }

  // The grid rows of one section: height lines of width cells between two bars, each cell
  // cellWidth characters that decode adds to out.
  template <class Decode>
  bool ReadGrid(const ScreenImage& image, std::string_view section, size_t cellWidth,
                Decode decode) {
    for (size_t r = 0; r < image.height; ++r) {
      const std::string rowName = std::string(section) + " row " + std::to_string(r + 1);
      if (next_ >= lines_.size()) {
        return FailAtEnd("the file ends after " + std::to_string(r) + " of the " +
                         std::to_string(image.height) + " " + std::string(section) + " rows");
      }
      const Line& line = lines_[next_++];
      if (line.badAt != std::u32string::npos) return FailBadUtf8(line);
      if (line.text.empty() || line.text[0] != kGridBar) {
        return Fail(line, 0, rowName + " starts with " + std::string(1, kGridBar));
      }
      // Blanks after the closing bar are left out: an editor may add them.
      size_t end = line.text.size();
      while (end > 1 && IsBlank(line.text[end - 1])) --end;
      if (end < 2 || line.text[end - 1] != kGridBar) {
        return Fail(line, end, rowName + " ends without its closing " + std::string(1, kGridBar));
      }
      const size_t inside = end - 2;
      if (inside != image.width * cellWidth) {
        const std::string count = cellWidth == 1 ? std::to_string(inside) + " cells"
                                                 : std::to_string(inside) + " hex digits";
        return Fail(line, end - 1,
                    rowName + " has " + count + " between its bars; the size says " +
                        std::to_string(image.width) + " cells");
      }
      for (size_t c = 0; c < image.width; ++c) {
        if (!decode(line, 1 + c * cellWidth)) return false;
      }
    }
    return true;
  }

  bool ReadCharacters(ScreenSource& source) {
    ScreenImage& image = source.image;
    return ReadGrid(image, "characters", 1, [&](const Line& line, size_t at) {
      std::optional<uint8_t> byte = Glyphs().Find(line.text[at]);
      if (!byte) {
        return Fail(line, at,
                    Describe(line.text[at]) + " is not a code page 437 character (U+2400 " +
                        "stands for NUL)");
      }
      image.characters.push_back(*byte);
      return true;
    });
  }

  bool ReadAttributes(ScreenSource& source) {
    ScreenImage& image = source.image;
    const Line* line = NextLine();
    if (line == nullptr)
      return FailAtEnd("the file ends before the 'colours' or 'attributes' line");
    if (line->badAt != std::u32string::npos) return FailBadUtf8(*line);
    auto [keyword, rest] = Keyword(*line);
    const size_t keywordAt = static_cast<size_t>(keyword.data() - line->text.data());
    if (keyword != U"colours" && keyword != U"attributes") {
      return Fail(*line, keywordAt, "expected 'colours' or 'attributes' after the characters");
    }
    if (!Words(*line, rest).empty()) {
      return Fail(*line, Words(*line, rest)[0].second, "nothing follows the section's name");
    }
    if (keyword == U"colours") {
      if (!image.colourTable) {
        return Fail(*line, keywordAt,
                    "colour numbers need a 'table' line; without one, give 'attributes'");
      }
      return ReadGrid(image, "colours", 1, [&](const Line& row, size_t at) {
        char32_t c = row.text[at];
        if (c >= 'a' && c <= 'k') c -= 'a' - 'A';
        const size_t number =
            c < 0x80 ? kColourDigits.find(static_cast<char>(c)) : std::string::npos;
        if (number == std::string::npos) {
          return Fail(row, at,
                      Describe(row.text[at]) + " is not a colour number (1 to 9, A to K for 10 " +
                          "to 20)");
        }
        image.attributes.push_back(static_cast<uint8_t>(number + 1));
        return true;
      });
    }
    return ReadGrid(image, "attributes", 2, [&](const Line& row, size_t at) {
      std::optional<uint8_t> high = HexDigit(row.text[at]);
      std::optional<uint8_t> low = HexDigit(row.text[at + 1]);
      if (!high || !low) {
        return Fail(row, high ? at + 1 : at, "an attribute is two hex digits (1E, 70 ...)");
      }
      image.attributes.push_back(static_cast<uint8_t>(*high << 4 | *low));
      return true;
    });
  }

  bool ReadPayload(ScreenSource& source) {
    const Line* line = NextLine();
    if (line == nullptr) return true;
    if (line->badAt != std::u32string::npos) return FailBadUtf8(*line);
    auto [keyword, rest] = Keyword(*line);
    const size_t keywordAt = static_cast<size_t>(keyword.data() - line->text.data());
    if (keyword != U"payload") {
      return Fail(*line, keywordAt, "nothing but a 'payload' section follows the grids");
    }
    if (!Words(*line, rest).empty()) {
      return Fail(*line, Words(*line, rest)[0].second,
                  "the payload's bytes start on the next line");
    }
    const Line& payloadLine = *line;
    std::vector<uint8_t> payload;
    while ((line = NextLine()) != nullptr) {
      if (line->badAt != std::u32string::npos) return FailBadUtf8(*line);
      for (auto [word, column] : Words(*line, 0)) {
        for (size_t i = 0; i < word.size(); i += 2) {
          std::optional<uint8_t> high = HexDigit(word[i]);
          std::optional<uint8_t> low = i + 1 < word.size() ? HexDigit(word[i + 1]) : std::nullopt;
          if (!high || !low) {
            return Fail(*line, column + i + (high ? 1 : 0), "the payload is hex pairs (0A 1F ...)");
          }
          payload.push_back(static_cast<uint8_t>(*high << 4 | *low));
        }
      }
    }
    ScreenImage stored;
    if (DecodeScreenImage(payload, stored) != kStatusOk) {
      return Fail(payloadLine, keywordAt, "the payload is not a whole screen image");
    }
    if (stored != source.image) {
      return Fail(payloadLine, keywordAt,
                  "the payload holds another screen than the lines above (it keeps a "
                  "library's exact bytes; delete the section to compress the screen anew)");
    }
    source.storedPayload = std::move(payload);
    return true;
  }

  std::vector<Line> lines_;
  size_t next_ = 0;
  size_t sizeLine_ = 0;
  SourceError error_;
};

}  // namespace

bool ReadScreenSource(std::string_view text, ScreenSource& source, SourceError& error) {
  return Reader(text).Read(source, error);
}

std::string WriteScreenSource(const ScreenSource& source) {
  const ScreenImage& image = source.image;
  std::string out = "screen \"";
  for (char byte : source.name) AppendGlyph(out, static_cast<uint8_t>(byte));
  out += "\"\nposition " + std::to_string(image.row) + " " + std::to_string(image.column) +
         "\nsize " + std::to_string(image.width) + " " + std::to_string(image.height) + "\n";
  bool numbers = image.colourTable.has_value();
  if (image.colourTable) {
    out += "table";
    for (uint8_t entry : *image.colourTable) {
      out += ' ';
      AppendHex(out, entry);
    }
    out += '\n';
    for (uint8_t number : image.attributes) numbers = numbers && number >= 1 && number <= 20;
  }
  out += "characters\n";
  for (size_t r = 0; r < image.height; ++r) {
    out += kGridBar;
    for (size_t c = 0; c < image.width; ++c)
      AppendGlyph(out, image.characters[r * image.width + c]);
    out += kGridBar;
    out += '\n';
  }
  out += numbers ? "colours\n" : "attributes\n";
  for (size_t r = 0; r < image.height; ++r) {
    out += kGridBar;
    for (size_t c = 0; c < image.width; ++c) {
      const uint8_t value = image.attributes[r * image.width + c];
      if (numbers) {
        out += kColourDigits[value - 1];
      } else {
        AppendHex(out, value);
      }
    }
    out += kGridBar;
    out += '\n';
  }
  if (!source.storedPayload.empty()) {
    out += "payload";
    for (size_t i = 0; i < source.storedPayload.size(); ++i) {
      out += i % 32 == 0 ? '\n' : ' ';
      AppendHex(out, source.storedPayload[i]);
    }
    out += '\n';
  }
  return out;
}

std::vector<uint8_t> ScreenSourcePayload(const ScreenSource& source) {
  if (!source.storedPayload.empty()) return source.storedPayload;
  std::vector<uint8_t> payload;
  EncodeScreenImage(source.image, payload);
  return payload;
}

Status ScreenSourceFromPayload(std::string_view name, std::span<const uint8_t> payload,
                               ScreenSource& source) {
  ScreenSource result;
  result.name = std::string(name);
  if (Status status = DecodeScreenImage(payload, result.image); status != kStatusOk) return status;
  std::vector<uint8_t> anew;
  EncodeScreenImage(result.image, anew);
  if (!std::equal(anew.begin(), anew.end(), payload.begin(), payload.end())) {
    result.storedPayload.assign(payload.begin(), payload.end());
  }
  source = std::move(result);
  return kStatusOk;
}

}  // namespace vocamire
