#pragma once

namespace vocamire {

struct Shell;

// The Configure menu's items: 1 Port Number, 2 Countdown (the number choosers), 3 Library Spec,
// 4 File Spec (the path editors), 5 Graphics (the yes/no switch), 7 Save Config. Every change
// sets configChanged; a new port moves the digitizer's supply lines to it. (Item 6, Adjust
// Hardware, is the adjustment screen.)
void RunConfigureItem(Shell& shell, int item);

// Writes the configuration file (Save Config, and File eXit's Y): clears configChanged and
// sounds the confirmation; on failure says "Error" + status + " writing config file." and
// keeps configChanged. True when it was written.
bool SaveConfiguration(Shell& shell);

}  // namespace vocamire
