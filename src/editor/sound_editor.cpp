#include "editor/sound_editor.h"

#include "editor/automatic_editor.h"
#include "editor/graphics_driver.h"
#include "editor/manual_editor.h"
#include "ui/dialogs.h"
#include "ui/key_codes.h"

namespace vocamire {

EditorAttributes EditorAttributesFor(bool monochrome) {
  return monochrome ? EditorAttributes{0x07, 0x70, 0x07} : EditorAttributes{0x31, 0x13, 0x31};
}

void TextEditorDialogs::Message(std::string_view text) { MessageBox(ui_, text); }

bool TextEditorDialogs::Confirm(std::string_view question) {
  return AskYesNo(ui_, question) == key_codes::kY;
}

void GraphicsEditorDialogs::Message(std::string_view text) {
  const bool saved = driver_.SaveGraphicsScreen();
  MessageBox(ui_, text);
  if (saved) driver_.RestoreGraphicsScreen();
}

bool GraphicsEditorDialogs::Confirm(std::string_view question) {
  const bool saved = driver_.SaveGraphicsScreen();
  const bool yes = AskYesNo(ui_, question) == key_codes::kY;
  if (saved) driver_.RestoreGraphicsScreen();
  return yes;
}

void RunSoundEditor(EditorContext& context, int& mode) {
  if (mode != 0) {
    if (!RunAutomaticEditor(context)) return;
    mode = 0;
  }
  RunManualEditor(context);
}

}  // namespace vocamire
