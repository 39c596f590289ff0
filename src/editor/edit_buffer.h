#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vocamire {

class Playback;

// The editor's view of the sound image: at most 65534 bytes (32767 words), measured in 16-bit
// words and cut into columns of wpc words; the selection, the clipboard, the one-level undo
// copy and the block operations that change the image. Every range is kept inside the
// 65534-byte buffers whatever the positions involved.
namespace edit_buffer {
constexpr uint32_t kCapacityBytes = 65534;
}

// The program-wide clipboard: made once by the program, it keeps a copy from one use of the
// editor to the next. clipLen is unsigned: clips above 32767 bytes are as good as any.
struct ClipboardBuffer {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(edit_buffer::kCapacityBytes, 0);
  uint16_t clipLen = 0;  // 0: empty
};

// The copy of the image taken before each change, for one level of undo. Its buffer exists only
// while the editor runs: allocated (zero-filled) on entry, released on exit.
struct UndoSnapshot {
  std::vector<uint8_t> bytes;
  uint16_t savedLen = 0;
  bool undoAvailable = false;

  void Allocate();
  void Release();
};

// The mark and the cursor, as window column numbers (0 at the graph's left edge). With no
// mark (-1) the selection is the cursor column alone.
struct EditSelection {
  int mark = -1;
  int cursor = 0;
};

// A selection in bytes: from S up to X (exclusive), always whole columns.
struct SelectionBytes {
  uint32_t start = 0;  // S
  uint32_t end = 0;    // X
};

// What the editor works on while it runs.
struct EditState {
  std::span<uint8_t> image;  // the image buffer: edit_buffer::kCapacityBytes bytes
  uint16_t len = 0;          // bytes of the recording
  uint16_t words = 0;        // ceil(len / 2)
  int wpc = 2;               // words per column at the current zoom
  int32_t first = 0;         // the first word shown
  int ncols = 78;            // columns of the graph
  EditSelection selection;
  UndoSnapshot undo;
};

// The confirmations and messages the operations put to the user: the message box and the
// Yes/No/Esc prompt in text mode, their graphics forms in a graphics mode.
class EditorDialogs {
 public:
  virtual ~EditorDialogs() = default;
  virtual void Message(std::string_view text) = 0;
  // True only for Yes.
  virtual bool Confirm(std::string_view question) = 0;
};

// Entry: the undo buffer allocated and nothing to undo, len = soundLength limited to 65534
// (an image of 65535 bytes leaves the editor as 65534), words counted.
void EnterEditState(EditState& state, std::span<uint8_t> soundArea, uint16_t soundLength);

// words = ceil(len / 2).
void RecountWords(EditState& state);

// The selection's bytes: S = 2 (wpc min(mark, cursor) + first), X = 2 (wpc (max + 1) + first).
SelectionBytes SelectedBytes(const EditState& state);
// The same with both ends limited to len, as copy, cut, delete, erase and play take it.
SelectionBytes LimitedSelection(const EditState& state);

// The whole image buffer and len into the undo copy; undo available.
void SaveUndo(EditState& state);
// After "There is nothing to undo." or a refusal ("The last operation was NOT undone."),
// false; otherwise the copy is put back (no longer available) and true. In the manual editor
// (manualEditor) a window now beyond the end is moved to show the last half screen.
bool Undo(EditState& state, EditorDialogs& dialogs, bool manualEditor);

// Copies the limited selection to the clipboard and says so ("... clipboard." or, for a cut,
// "... clipboard before deleting."). The image is unchanged.
void CopySelection(EditState& state, ClipboardBuffer& clipboard, EditorDialogs& dialogs,
                   bool beforeDeleting = false);
// The undo copy, the copy, then the selection removed.
void CutSelection(EditState& state, ClipboardBuffer& clipboard, EditorDialogs& dialogs);
// The undo copy, then the bytes after the limited selection moved down over it.
void DeleteSelection(EditState& state);
// The undo copy, then the limited selection cleared to silence (the length stays).
void EraseSelection(EditState& state);

enum class PasteOutcome {
  kEmptyClipboard,  // "The clipboard is empty.": nothing changed, no undo copy
  kRefused,         // the image could not grow and shortening it was refused: only the undo copy
  kPasted,
};
// Inserts the clipboard at S (not limited to len): a point after the end is reached through
// silence from the old end. When the result would pass 65534 bytes the user is asked to have
// the recording's end cut off first. The point is kept where the whole clip fits the buffer.
PasteOutcome PasteAtSelection(EditState& state, const ClipboardBuffer& clipboard,
                              EditorDialogs& dialogs);
// After the confirmation, the undo copy, then the whole buffer cleared, the mark removed and
// the window at the start. False when it was not confirmed (nothing changed).
bool DeleteAll(EditState& state, EditorDialogs& dialogs);

// Where PlaySelection starts and the length argument it hands the playback engine (which plays
// length + 1 bytes): from the 16-byte paragraph nearest to S (halves to the even paragraph),
// X - S, or 2 wpc where the end of the recording cut the selection shorter than wpc; never
// past the end of the buffer.
struct PlayRange {
  uint32_t start = 0;
  uint16_t length = 0;
};
PlayRange SelectionPlayRange(const EditState& state);
void PlaySelection(const EditState& state, Playback& playback);

// The automatic editor's trims: the first p bytes removed (0 <= p <= len), or everything from
// p on cleared and cut off (only when 0 < p < len). Both store the new length in soundLength
// and set soundChanged at once.
void TrimLeading(EditState& state, uint32_t p, uint16_t& soundLength, bool& soundChanged);
void TrimTrailing(EditState& state, uint32_t p, uint16_t& soundLength, bool& soundChanged);

}  // namespace vocamire
