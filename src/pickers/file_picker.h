#pragma once

#include <string>

#include "sound/status.h"
#include "ui/ui_context.h"

namespace vocamire {

// The picker's two modes; Library Load keeps the one to start in between its runs.
namespace picker_mode {
constexpr int kFile = 0;     // the file selection screen
constexpr int kBrowser = 1;  // the library browser
}  // namespace picker_mode

// The browser's status when the user asks to go back to the choice of the library file.
constexpr Status kBackToLibraryChoice = 99;

// The file selection screen (mode 0) and the library browser (mode 1), over the screen images
// "FileScrn" and "LibLoad" of the UiContext's library. Every argument is the caller's variable,
// updated in place. A saveScreen other than 0 saves the display first and puts it back at the
// end (the workbench passes 0).
//
// File selection: spec is the file specification listed ("*.VMR"; empty: "*.*"), defaultExt
// what a typed name without "." gets appended (empty: ".SLB"; File Load passes "*.VMR", so
// that a typed HELLO lists HELLO*.VMR), directory the one listed ("C:\SOUNDS\"; empty: the
// current drive's current directory). The list holds the drives, the parent directory, the
// subdirectories and the matching files; the user edits the specification (a name, a pattern,
// a directory, a drive, "..") or picks an entry. A chosen file comes back as name (NAME.EXT)
// with its directory, spec and defaultExt as last listed, status 0. Esc (or the right button)
// cancels: spec and directory as on entry, name empty, status 0. A directory that cannot be
// searched is reported with "Error" + status + " occured while reading the directory!": at the
// start one that does not exist (259) is cleared and the field gets the focus, any other ends
// the picker as cancelled with that status; later the directory listed before stays. An empty
// list says "No files found. Please enter a new file spec."; a drive typed or chosen that
// cannot be read, "Error accessing drive X:!", and the directory before is listed again; any
// other text that leads nowhere sounds AlertBeep. Each directory listed becomes its drive's
// current directory, so that the drive's letter typed later returns there.
//
// Library browser: lists the sound entries of the library directory + name (name is
// libraryName, directory libraryDir, which stays as it is) and lets the user choose one:
//   - Enter or a click on an entry: spec = the entry's name, status 0;
//   - Esc: name empty, mode back to 0, spec empty, status 0;
//   - back to the library choice: Ctrl+Esc (with Ctrl the only shift key held) where the
//     keyboard can send it, F2 everywhere (most terminals cannot send Ctrl+Esc: "LibLoad"
//     labels F2 by the back zone), or a click on the back zone at row 20, columns 13 to 22:
//     spec empty, status kBackToLibraryChoice (99);
//   - Tab and Shift+Tab sound AlertBeep.
// A library without sound entries says "Library is empty!": name empty, mode back to 0,
// status 0. One that cannot be listed ends the browser at once with its status (-1 not a
// library, -2 a corrupt index, 256 + a DOS error), name unchanged and spec empty.
void FilePicker(UiContext& ui, int saveScreen, std::string& spec, std::string& defaultExt,
                std::string& directory, std::string& name, int& mode, Status& status);

}  // namespace vocamire
