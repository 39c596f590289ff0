#pragma once

namespace vocamire {

struct Shell;

// The File and Library menus' Load and Save: the flows between the sound image in memory and
// the sound files and libraries on the disk. Each reports its failures in message boxes and
// returns to the main loop; only the workbench's own library failing to open again at the end
// of a Library Save or Load ends the program (Shell::ended, with the one-line message printed).

// The File and Library menus' Load (item 1) and Save (item 2); menu 1 is File, 2 Library. The
// caller has made sure a Save has a sound image to save.
void RunFileOperation(Shell& shell, int menu, int item);

// Before the sound image is replaced (a load, a recording, the end): when it has changed, asks
// whether to save it. True to go on with the operation (saved, or N); false to abandon it
// (Esc, or the save was cancelled or failed).
bool SaveBeforeReplace(Shell& shell);

// The File Save procedure: the file name screen on soundDir + soundFileName, the question
// before an existing file is replaced, then the whole image written as that file. True only
// when every byte of the image is in the file (soundChanged is then cleared); false when the
// user cancelled or the write failed (a full disk says "Disk is full.").
bool FileSave(Shell& shell);

// File, Load: the offer to save a changed image, then the file selection screen over
// soundDir with soundSpec, and the chosen file loaded.
void FileLoad(Shell& shell);
// Loads the sound file soundDir + soundFileName into the image (File Load once the name is
// chosen, and the file named on the command line).
void LoadChosenSoundFile(Shell& shell);

// Library, Load: the offer to save a changed image, then the picker in the mode it was left
// in (the file screen for the library, the browser for its entries) and the chosen entry
// loaded.
void LibraryLoad(Shell& shell);
// The library libraryDir + libraryName named on the command line: Library Load from the
// browser on its entries.
void OpenNamedLibrary(Shell& shell);

// Library, Save: the library name and the entry name on "LibrarySave", the questions, and the
// image written over its entry or the library rewritten. A cancel puts libraryName and
// entryName back as they were.
void SaveToLibrary(Shell& shell);

}  // namespace vocamire
