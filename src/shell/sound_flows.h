#pragma once

namespace vocamire {

struct Shell;

// Playback, Go: the "PlayBack" screen, then the sound image played with key-stop on.
void PlaybackGo(Shell& shell);

// Record, Go: the offer to save a changed image, the "RecordDelay" screen counting the
// configured seconds down (Esc or a right click cancels, keeping the old image), then the
// "Recording" screen while the digitizer on the configured port fills the image.
void RecordGo(Shell& shell);

// Before the sound image is replaced (a load, a recording, the end): when it has changed, asks
// whether to save it. True to go on with the operation (saved, or N); false to abandon it
// (Esc, or the save was cancelled or failed).
bool SaveBeforeReplace(Shell& shell);

// The File and Library menus' Load and Save, and the editor: the file screens and the editor
// carry them.
void RunFileOperation(Shell& shell, int menu, int item);
void RunEditor(Shell& shell, int item);

// Loads the sound file soundDir + soundFileName into the image (File Load once the name is
// chosen, and the file named on the command line).
void LoadChosenSoundFile(Shell& shell);
// The library browser on libraryDir + libraryName (the library named on the command line).
void OpenNamedLibrary(Shell& shell);

}  // namespace vocamire
