#pragma once

#include <cstdint>

namespace vocamire {

struct EditorContext;

// The manual editor: the image as the activity graph, in scroll mode ("ManualEdit1" to
// "ManualEdit3": keys and buttons move, zoom and play the window) and in cursor mode
// ("ManualEdit4", "ManualEdit5" once a mark is set: a cursor and a mark select whole columns
// for copy, cut, delete, erase, paste, delete all and play), with the help pages "Help1" to
// "Help3" in both. Every full redraw computes the window's graph and plays it while drawing it
// (a key silences the rest). The key repeat accelerator runs while it does.
//
// A terminal that reports no modifiers with Enter sends Enter for Ctrl+Enter: there T moves
// the thumb from the keyboard as well.
//
// When the context's configuration asks for graphics and the adapter has a mode for it (the
// context's GraphicsDriver decides), the editor runs in that mode: one graph column a pixel
// column (78 x cellW of them), the default zoom 3, clicks on the graph at pixel precision,
// the digit and Tab keys in pixel columns, the busy pointer while the graph is computed, and
// the help pages, messages and prompts over a saved graphics screen; it leaves through text
// mode with the drop shadow back. Otherwise, and on a terminal, it runs in text mode. On
// return soundLength is the editor's length and soundChanged is set if an operation changed
// the image.
void RunManualEditor(EditorContext& context);

// The key a left click on the buttons of scroll mode (rows 20 to 25) or of cursor mode (rows
// 21 to 25) stands for, or 0 for none.
uint8_t ScrollModeButtonKey(int row, int column);
uint8_t CursorModeButtonKey(int row, int column);

}  // namespace vocamire
