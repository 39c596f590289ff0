#pragma once

#include <string_view>

namespace vocamire {

// The workbench's menu bar as it is compiled into the program: one record per line, in the
// form ReadMenuTable reads (ui/menu_table.h). Six menus: File, Library, Playback, Record, Edit
// and Configure.
extern const std::string_view kWorkbenchMenuDefinition;

}  // namespace vocamire
