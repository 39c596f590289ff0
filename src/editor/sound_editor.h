#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "editor/edit_buffer.h"
#include "editor/graph.h"

namespace vocamire {

class Playback;
struct UiContext;

// What the editor works with, all of it owned by the program for its whole run: the screens'
// tools, the playback engine, the sound image with its length and changed flag, the clipboard
// and the editor's settings, and a whole-page buffer the help pages save the screen in.
struct EditorContext {
  UiContext& ui;
  Playback& playback;
  std::span<uint8_t> soundArea;  // the SoundImage area (65536 bytes)
  uint16_t& soundLength;
  bool& soundChanged;
  ClipboardBuffer& clipboard;
  EditorSettings& settings;
  std::span<uint8_t> pageSave;  // 4000 bytes (the workbench's title buffer)
  bool monochrome = false;      // a monochrome display or "/MONO": the editor's own attributes
};

// The editor's attributes in text mode.
struct EditorAttributes {
  uint8_t normal;     // the graph: 0x31, monochrome 0x07
  uint8_t highlight;  // the cursor and the selection: 0x13, monochrome 0x70
  uint8_t numbers;    // the manual editor's numbers: 0x31, monochrome 0x07
};
EditorAttributes EditorAttributesFor(bool monochrome);

// The message box and the Yes/No/Esc prompt of the text screens.
class TextEditorDialogs final : public EditorDialogs {
 public:
  explicit TextEditorDialogs(UiContext& ui) : ui_(ui) {}
  void Message(std::string_view text) override;
  bool Confirm(std::string_view question) override;

 private:
  UiContext& ui_;
};

// The sound editor as the main menu starts it: mode 0 the manual editor, any other value the
// automatic editor, which may hand over to the manual editor (the mode then becomes 0). On
// return soundLength is the editor's length and soundChanged is set if the image was changed.
void RunSoundEditor(EditorContext& context, int& mode);

}  // namespace vocamire
