#include "editor/edit_buffer.h"

#include <algorithm>

#include "sound/playback.h"
#include "sound/sound_image.h"
#include "ui/round_even.h"
#include "ui/text_screen.h"

namespace vocamire {

namespace {

using edit_buffer::kCapacityBytes;

constexpr uint32_t kParagraphBytes = 16;
// The last paragraph that starts inside the buffer.
constexpr uint32_t kLastParagraph = (kCapacityBytes - 1) / kParagraphBytes * kParagraphBytes;

uint32_t Limited(uint32_t value, uint32_t limit) { return std::min(value, limit); }

void RemoveRange(EditState& state, SelectionBytes range) {
  MoveBytes(state.image, range.end, state.len - range.end, state.image, range.start);
  state.len = static_cast<uint16_t>(state.len - (range.end - range.start));
  RecountWords(state);
}

}  // namespace

void UndoSnapshot::Allocate() {
  bytes.assign(kCapacityBytes, 0);
  savedLen = 0;
  undoAvailable = false;
}

void UndoSnapshot::Release() {
  bytes = {};
  undoAvailable = false;
}

void EnterEditState(EditState& state, std::span<uint8_t> soundArea, uint16_t soundLength) {
  state.undo.Allocate();
  state.image = soundArea.first(std::min<size_t>(soundArea.size(), kCapacityBytes));
  state.len = static_cast<uint16_t>(std::min<uint32_t>(soundLength, kCapacityBytes));
  state.first = 0;
  state.selection = EditSelection{};
  RecountWords(state);
}

void RecountWords(EditState& state) { state.words = static_cast<uint16_t>((state.len + 1u) / 2); }

SelectionBytes SelectedBytes(const EditState& state) {
  const EditSelection& selection = state.selection;
  const int low =
      selection.mark < 0 ? selection.cursor : std::min(selection.mark, selection.cursor);
  const int high = std::max(selection.mark, selection.cursor);
  const auto wpc = static_cast<uint32_t>(state.wpc);
  const auto first = static_cast<uint32_t>(state.first);
  return {2 * (wpc * static_cast<uint32_t>(low) + first),
          2 * (wpc * static_cast<uint32_t>(high + 1) + first)};
}

SelectionBytes LimitedSelection(const EditState& state) {
  const SelectionBytes bytes = SelectedBytes(state);
  return {Limited(bytes.start, state.len), Limited(bytes.end, state.len)};
}

void SaveUndo(EditState& state) {
  state.undo.bytes.resize(kCapacityBytes);
  std::copy_n(state.image.begin(), std::min<size_t>(state.image.size(), kCapacityBytes),
              state.undo.bytes.begin());
  state.undo.savedLen = state.len;
  state.undo.undoAvailable = true;
}

bool Undo(EditState& state, EditorDialogs& dialogs, bool manualEditor) {
  if (!state.undo.undoAvailable) {
    dialogs.Message("There is nothing to undo.");
    return false;
  }
  if (!dialogs.Confirm("Are you sure you wish to undo the last operation?")) {
    dialogs.Message("The last operation was NOT undone.");
    return false;
  }
  std::copy_n(state.undo.bytes.begin(), std::min(state.undo.bytes.size(), state.image.size()),
              state.image.begin());
  state.len = state.undo.savedLen;
  state.undo.undoAvailable = false;
  RecountWords(state);
  if (manualEditor && state.first > state.words) {
    state.first = std::max(0, state.words - state.wpc * state.ncols / 2);
  }
  return true;
}

void CopySelection(EditState& state, ClipboardBuffer& clipboard, EditorDialogs& dialogs,
                   bool beforeDeleting) {
  const SelectionBytes range = LimitedSelection(state);
  MoveBytes(state.image, range.start, range.end - range.start, clipboard.bytes, 0);
  clipboard.clipLen = static_cast<uint16_t>(range.end - range.start);
  dialogs.Message(beforeDeleting ? "Data has been copied to the clipboard before deleting."
                                 : "Data has been copied to the clipboard.");
}

void CutSelection(EditState& state, ClipboardBuffer& clipboard, EditorDialogs& dialogs) {
  SaveUndo(state);
  CopySelection(state, clipboard, dialogs, true);
  RemoveRange(state, LimitedSelection(state));
}

void DeleteSelection(EditState& state) {
  SaveUndo(state);
  RemoveRange(state, LimitedSelection(state));
}

void EraseSelection(EditState& state) {
  SaveUndo(state);
  const SelectionBytes range = LimitedSelection(state);
  ClearSoundArea(state.image, range.start, range.end - range.start);
}

PasteOutcome PasteAtSelection(EditState& state, const ClipboardBuffer& clipboard,
                              EditorDialogs& dialogs) {
  const uint32_t clipLen = clipboard.clipLen;
  if (clipLen == 0) {
    dialogs.Message("The clipboard is empty.");
    return PasteOutcome::kEmptyClipboard;
  }
  SaveUndo(state);
  uint32_t len = state.len;
  if (len + clipLen > kCapacityBytes) {
    if (!dialogs.Confirm("The recording must be shortened to make room for this paste. Proceed?")) {
      return PasteOutcome::kRefused;
    }
    len = len > clipLen ? len - clipLen : 0;  // the end of the recording is cut off
  }
  // A point so far out that the clip would pass the buffer's end moves back until it fits.
  const uint32_t at = Limited(SelectedBytes(state).start, kCapacityBytes - clipLen);
  if (at > len) {
    // The gap after the old end becomes silence, whatever the buffer held there.
    std::fill(state.image.begin() + len, state.image.begin() + at, uint8_t{0});
    len = at;
  } else {
    MoveBytes(state.image, at, len - at, state.image, at + clipLen);
  }
  state.len = static_cast<uint16_t>(len + clipLen);
  RecountWords(state);
  MoveBytes(clipboard.bytes, 0, clipLen, state.image, at);
  return PasteOutcome::kPasted;
}

bool DeleteAll(EditState& state, EditorDialogs& dialogs) {
  if (!dialogs.Confirm("Are you sure you wish to delete ALL of this recording?")) return false;
  SaveUndo(state);
  state.selection.mark = -1;
  state.first = 0;
  std::fill(state.image.begin(), state.image.end(), uint8_t{0});
  state.len = 0;
  RecountWords(state);
  return true;
}

PlayRange SelectionPlayRange(const EditState& state) {
  const SelectionBytes range = LimitedSelection(state);
  const auto nearest = static_cast<uint32_t>(
      RoundEven(static_cast<double>(range.start) / kParagraphBytes) * kParagraphBytes);
  const uint32_t start = std::min(nearest, kLastParagraph);
  uint32_t length = range.end - range.start;
  // A count of bytes against a count of words: true only where the end cut the selection short.
  if (length < static_cast<uint32_t>(state.wpc)) length = 2 * static_cast<uint32_t>(state.wpc);
  // PlaySound plays length + 1 bytes: the last of them is the buffer's last at most.
  length = std::min(length, kCapacityBytes - start - 1);
  return {start, static_cast<uint16_t>(length)};
}

void PlaySelection(const EditState& state, Playback& playback) {
  const PlayRange range = SelectionPlayRange(state);
  playback.PlaySound(state.image.subspan(range.start), range.length);
}

void TrimLeading(EditState& state, uint32_t p, uint16_t& soundLength, bool& soundChanged) {
  p = Limited(p, state.len);
  MoveBytes(state.image, p, state.len - p, state.image, 0);
  state.len = static_cast<uint16_t>(state.len - p);
  RecountWords(state);
  soundLength = state.len;
  soundChanged = true;
}

void TrimTrailing(EditState& state, uint32_t p, uint16_t& soundLength, bool& soundChanged) {
  if (p == 0 || p >= state.len) return;
  const uint32_t words = (state.len - p + 1) / 2;
  ClearSoundArea(state.image, p, 2 * words);
  state.len = static_cast<uint16_t>(p);
  RecountWords(state);
  soundLength = state.len;
  soundChanged = true;
}

}  // namespace vocamire
