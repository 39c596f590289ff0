#pragma once

#include <string>

namespace vocamire {

struct Shell;

// When the workbench is ended by an interruption (its terminal closed, a shutdown, Ctrl+C), or
// has to stop (its own library can no longer be opened), there is no one to ask whether a
// changed sound image should be saved, and losing a
// recording is the one thing a user never forgives. So the image goes into a new sound file
// in the sound directory, the first of RESCUE00.VMR to RESCUE99.VMR that does not exist yet:
// never over a file of the user's. A sound directory that cannot take it (gone, read-only,
// full, every name taken) hands on to the current directory, the library directory and the
// configuration file's, in that order.
//
// Returns the line to print once the terminal is the user's again (where the sound was kept,
// or why it could not be); empty when there was nothing unsaved.
std::string KeepUnsavedSound(Shell& shell);

// The notice that starts the workbench while a folder a sound is kept in (those above) still
// holds one of RESCUE00.VMR to RESCUE99.VMR: a workbench closed from the desktop printed its
// line where nobody reads it. Names the first (the sound folder's before the others'); empty
// when there is none.
std::string KeptSoundsNotice(Shell& shell);

}  // namespace vocamire
