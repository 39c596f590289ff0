#pragma once

#include <string>

#include "sound/status.h"
#include "ui/field_editor.h"
#include "ui/ui_context.h"

namespace vocamire {

// The three forms of the name prompt: the screen drawn first and the row of the field.
enum class NamePromptForm : int {
  kFileName = 0,     // File Save: "GetFileName", row 13
  kLibraryName = 1,  // Library Save: "LibrarySave", row 13
  kEntryName = 2,    // Library Save: nothing drawn ("LibrarySave" is still shown), row 15
};

// Asks for a name in a 55-character field at column 19 of the form's row (text in valueAttr,
// empty cells shown as B0h), through the input field of the dialogs (InputField): text is the
// default shown there, and the result unless the field was left with Esc. keys tells the key
// that ended the field (keys.scanCode 0x01 for Esc, also when the form's screen could not be
// shown). Unless it was Esc, status is FileExists of the result (0 when a file or directory of
// that name exists). A default longer than the field is not offered: the field starts empty.
void NamePrompt(UiContext& ui, NamePromptForm form, std::string& text, FieldKeys& keys,
                Status& status);

}  // namespace vocamire
