#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vocamire {

// The pull-down menus' table: menus 0 to 6 by slots 0 to 10. Slot 0 of a menu is its title,
// slots 1 on its items; an empty text ends a menu's items, an empty title ends the bar. The
// hot-letter positions are 1-based in the text (0: none); disabled flags are 0 for enabled.
// Menu 0 is never used by the definition (titles count from 1), as the engine expects.
struct MenuTable {
  static constexpr int kMenus = 7;
  static constexpr int kSlots = 11;
  template <typename T>
  using Grid = std::array<std::array<T, kSlots>, kMenus>;

  Grid<std::string> text;
  Grid<int16_t> hot{};
  Grid<int16_t> disabled{};
};

// Reads a menu definition into the table (entries it does not set are left as they were).
// The definition is a sequence of fields separated by commas or line ends: an unquoted field
// loses its leading and trailing blanks, a field in double quotes keeps them. In order: the
// number of menus; then for each menu its title, its hot-letter position and its number of
// items; then for each item its text, hot-letter position and disabled flag. An item text of
// exactly "-" is a separator. Numbers are read as the PC's BASIC reads them (leading digits,
// an optional sign; anything else is 0). What does not fit the table (more than 6 menus or 10
// items) and a definition that ends early are cut off, never read past.
void ReadMenuTable(std::string_view definition, MenuTable& table);

}  // namespace vocamire
