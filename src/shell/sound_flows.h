#pragma once

namespace vocamire {

struct Shell;

// Playback, Go: the "PlayBack" screen, then the sound image played with key-stop on.
void PlaybackGo(Shell& shell);

// Record, Go: the offer to save a changed image, the "RecordDelay" screen counting the
// configured seconds down (Esc or a right click cancels, keeping the old image), then the
// "Recording" screen while the digitizer on the configured port fills the image. A source that
// fails says so; what it recorded before failing is the image (a source that fails at once
// leaves the old image).
void RecordGo(Shell& shell);

// Edit, Manual (item 1) and Edit, Automatic (item 2): the editor carries its own screens.
void RunEditor(Shell& shell, int item);

}  // namespace vocamire
