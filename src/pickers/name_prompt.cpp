#include "pickers/name_prompt.h"

#include "library/sound_library.h"
#include "platform/machine.h"
#include "ui/dialogs.h"
#include "ui/key_codes.h"
#include "ui/text_screen.h"

namespace vocamire {

namespace {

constexpr int kColumn = 19;
constexpr int kWidth = 55;
constexpr char kFill = '\xB0';

}  // namespace

void NamePrompt(UiContext& ui, NamePromptForm form, std::string& text, FieldKeys& keys,
                Status& status) {
  const char* screen = form == NamePromptForm::kLibraryName ? "LibrarySave"
                       : form == NamePromptForm::kFileName  ? "GetFileName"
                                                            : nullptr;
  if (screen != nullptr && !ShowNamedScreen(ui, screen)) {
    keys = {0, key_codes::kEsc, 27};
    return;
  }
  FieldPlace place;
  place.row = form == NamePromptForm::kEntryName ? 15 : 13;
  place.column = kColumn;
  place.width = kWidth;
  place.attribute = ui.scheme.valueAttr;
  place.overwriteCursor = ui.scheme.blockCursorShape;
  place.insertCursor = ui.scheme.halfCursorShape;
  place.fill = kFill;
  const std::string offered = text.size() <= static_cast<size_t>(kWidth) ? text : std::string();
  std::string shown = offered;
  shown.resize(kWidth, kFill);
  ui.screen.PrintAt(shown, 0, place.row, place.column, place.attribute);
  std::string result;
  int position = 0;
  InputField(ui, offered, place, result, position, keys);
  if (keys.scanCode == key_codes::kEsc) return;
  text = CutAtNul(result);
  FileExists(ui.machine.files(), text, status);
}

}  // namespace vocamire
