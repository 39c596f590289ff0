#include "ui/menu_table.h"

#include <cstdlib>
#include <string>

namespace vocamire {

namespace {

// The fields of a definition, one at a time.
class FieldReader {
 public:
  explicit FieldReader(std::string_view text) : text_(text) {}

  // False once the text has no more fields.
  bool Next(std::string& field) {
    SkipBlanks();
    if (at_ >= text_.size()) return false;
    field.clear();
    if (text_[at_] == '"') {
      const size_t close = text_.find('"', at_ + 1);
      const size_t end = close == std::string_view::npos ? text_.size() : close;
      field = std::string(text_.substr(at_ + 1, end - at_ - 1));
      at_ = close == std::string_view::npos ? text_.size() : close + 1;
      SkipBlanks();
    } else {
      const size_t end = text_.find_first_of(",\n", at_);
      const size_t stop = end == std::string_view::npos ? text_.size() : end;
      std::string_view raw = text_.substr(at_, stop - at_);
      while (!raw.empty() && IsBlank(raw.back())) raw.remove_suffix(1);
      field = std::string(raw);
      at_ = stop;
    }
    if (at_ < text_.size() && (text_[at_] == ',' || text_[at_] == '\n')) ++at_;
    return true;
  }

  // The next field as a number; 0 when there is none.
  int NextNumber() {
    std::string field;
    if (!Next(field)) return 0;
    long value = std::strtol(field.c_str(), nullptr, 10);
    if (value > 32767) return 32767;
    if (value < -32768) return -32768;
    return static_cast<int>(value);
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
  void SkipBlanks() {
    while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
  }

  std::string_view text_;
  size_t at_ = 0;
};

}  // namespace

void ReadMenuTable(std::string_view definition, MenuTable& table) {
  FieldReader fields(definition);
  const int menus = fields.NextNumber();
  std::string field;
  for (int m = 1; m <= menus; ++m) {
    if (!fields.Next(field)) return;
    const int hot = fields.NextNumber();
    const int items = fields.NextNumber();
    const bool stored = m < MenuTable::kMenus;
    if (stored) {
      table.text[m][0] = field;
      table.hot[m][0] = static_cast<int16_t>(hot);
    }
    for (int i = 1; i <= items; ++i) {
      if (!fields.Next(field)) return;
      const int itemHot = fields.NextNumber();
      const int disabled = fields.NextNumber();
      if (stored && i < MenuTable::kSlots) {
        table.text[m][i] = field;
        table.hot[m][i] = static_cast<int16_t>(itemHot);
        table.disabled[m][i] = static_cast<int16_t>(disabled);
      }
    }
  }
}

}  // namespace vocamire
