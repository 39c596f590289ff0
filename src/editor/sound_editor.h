#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "editor/edit_buffer.h"
#include "editor/graph.h"

namespace vocamire {

class GraphicsDriver;
class Playback;
struct UiContext;

// What the editor works with, all of it owned by the program for its whole run: the screens'
// tools, the playback engine, the sound image with its length and changed flag, the clipboard
// and the editor's settings, a whole-page buffer the help pages save the screen in, and the
// graphics driver the manual editor draws with when the configuration asks for graphics.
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
  // The program's one graphics driver (it remembers for the run that the Hercules driver's
  // absence was told); null: text mode only.
  GraphicsDriver* graphics = nullptr;
  bool useGraphics = false;       // the configuration's graphics option
  bool monochromeSwitch = false;  // "/MONO" was given: text mode whatever the adapter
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

// The same message box and prompt over a graphics screen: the whole screen is saved before
// and put back after, as a text dialog puts back the cells it covered (where the save fails,
// the dialog stays on the screen until the next redraw). In a graphics mode the mouse's text
// cells are the mode's, so the prompt's words take clicks where they are shown.
class GraphicsEditorDialogs final : public EditorDialogs {
 public:
  GraphicsEditorDialogs(UiContext& ui, GraphicsDriver& driver) : ui_(ui), driver_(driver) {}
  void Message(std::string_view text) override;
  bool Confirm(std::string_view question) override;

 private:
  UiContext& ui_;
  GraphicsDriver& driver_;
};

// The sound editor as the main menu starts it: mode 0 the manual editor, any other value the
// automatic editor, which may hand over to the manual editor (the mode then becomes 0). On
// return soundLength is the editor's length and soundChanged is set if the image was changed.
void RunSoundEditor(EditorContext& context, int& mode);

}  // namespace vocamire
