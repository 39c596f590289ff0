#include "editor/automatic_editor.h"

#include <algorithm>
#include <array>
#include <vector>

#include "editor/edit_buffer.h"
#include "editor/graph.h"
#include "editor/graph_view.h"
#include "editor/private/editor_keys.h"
#include "editor/sound_editor.h"
#include "platform/devices/display.h"
#include "sound/playback.h"
#include "ui/dialogs.h"
#include "ui/input.h"
#include "ui/key_codes.h"
#include "ui/text_screen.h"
#include "ui/ui_context.h"

namespace vocamire {

namespace {

using namespace editor_keys;

constexpr int kNumbersColumn = 48;
constexpr int kLowestGlitchZoom = 2;
constexpr int kHighestGlitchZoom = 8;
constexpr int kDefaultGlitchZoom = 6;

class AutomaticEditor {
 public:
  explicit AutomaticEditor(EditorContext& context)
      : c_(context), ui_(context.ui), dialogs_(context.ui) {}

  bool Run();

 private:
  void Enter();
  // The analysis: leadEnd and soundEnd (and, in glitch mode, the glitches cleared and counted)
  // over every page of the recording, under the "Autowait" screen.
  void Autowait();
  bool ShowEditScreen();
  void Leave();
  bool Show(std::string_view name) {
    if (ShowNamedScreen(ui_, name)) return true;
    failed_ = true;
    return false;
  }

  EditorContext& c_;
  UiContext& ui_;
  TextEditorDialogs dialogs_;
  EditState state_;
  std::array<GraphColumn, kTextGeometry.ncols> columns_{};
  std::vector<uint8_t> screenSave_;
  uint32_t leadEnd_ = 0;   // the start of the first column with sound
  uint32_t soundEnd_ = 0;  // the end of the last one; 0 while none is found
  bool glitchMode_ = false;
  uint16_t glitchCount_ = 0;
  bool failed_ = false;
};

void AutomaticEditor::Enter() {
  EnterEditState(state_, c_.soundArea, c_.soundLength);
  EditorSettings& settings = c_.settings;
  if (settings.manualZoom == -1) settings.manualZoom = kTextGeometry.defaultZoom;
  if (settings.glitchZoom == -1) settings.glitchZoom = kDefaultGlitchZoom;
  c_.playback.EnableKeyStop();  // a key ends the playback of the whole recording
  glitchMode_ = false;
  Autowait();
}

void AutomaticEditor::Autowait() {
  screenSave_.resize(Display::kScreenBytes);
  ui_.screen.SaveRegion(80, 1, 1, 25, 80, screenSave_, 0);
  if (Show("Autowait")) {
    state_.first = 0;
    leadEnd_ = 0;
    soundEnd_ = 0;
    glitchCount_ = 0;
    state_.wpc = kTextGeometry.WordsPerColumn(c_.settings.glitchZoom);
    const auto wpc = static_cast<uint32_t>(state_.wpc);
    for (;;) {
      const int32_t last = ComputeGraph(state_.image, state_.words, state_.first, kTextGeometry,
                                        state_.wpc, glitchMode_, columns_, glitchCount_);
      for (uint32_t c = 0; c < columns_.size(); ++c) {
        const uint32_t end = 2 * (wpc * (c + 1) + static_cast<uint32_t>(state_.first));
        if (end > state_.len) break;  // a column the end cut short counts for nothing
        if (columns_[c].height != 0) {
          soundEnd_ = end;
        } else if (soundEnd_ == 0) {
          leadEnd_ = end;
        }
      }
      if (last + 1 >= state_.words) break;
      state_.first = last + 1;
    }
    leadEnd_ = std::min<uint32_t>(leadEnd_, state_.len);
    if (soundEnd_ == 0) soundEnd_ = leadEnd_;
  }
  glitchMode_ = false;
  ui_.screen.RestoreRegion(80, 1, 1, 25, 80, screenSave_, 0);
}

bool AutomaticEditor::ShowEditScreen() {
  if (!Show("Autoedit")) return false;
  TextScreen& screen = ui_.screen;
  const uint8_t attr = ui_.scheme.listAttr;
  if (leadEnd_ > 0) screen.PrintAt(SecondsPicture(leadEnd_), 0, 10, kNumbersColumn, attr);
  if (state_.len > soundEnd_) {
    screen.PrintAt(SecondsPicture(state_.len - soundEnd_), 0, 11, kNumbersColumn, attr);
  }
  screen.PrintAt(SecondsPicture(state_.len), 0, 12, kNumbersColumn, attr);
  screen.PrintAt(std::to_string(9 - c_.settings.glitchZoom) + " ", 0, 13, kNumbersColumn, attr);
  return true;
}

void AutomaticEditor::Leave() {
  c_.soundLength = state_.len;
  c_.playback.EnableKeyStop();
  ui_.input.WaitMouseRelease();
  state_.undo.Release();
}

bool AutomaticEditor::Run() {
  Enter();
  Input& input = ui_.input;
  InputVariables& in = input.variables();
  while (!failed_ && ShowEditScreen()) {
    input.WaitKey();
    const bool left = in.leftButton != 0;
    const bool right = in.rightButton != 0;
    const int row = in.charCode;
    const int column = in.scanCode;
    uint8_t key = static_cast<uint8_t>(in.scanCode);
    if (left || right) input.WaitMouseRelease();
    if (right) key = key_codes::kEsc;
    if (left) key = AutoeditClickKey(row, column);
    int& zoom = c_.settings.glitchZoom;
    switch (key) {
      case kL:
        SaveUndo(state_);
        TrimLeading(state_, leadEnd_, c_.soundLength, c_.soundChanged);
        Autowait();
        break;
      case kT:
        SaveUndo(state_);
        TrimTrailing(state_, soundEnd_, c_.soundLength, c_.soundChanged);
        Autowait();
        break;
      case kG:
      case kA:
        SaveUndo(state_);
        glitchMode_ = true;
        Autowait();
        dialogs_.Message(GlitchMessage(glitchCount_));
        c_.soundChanged = true;
        if (key == kA) {
          TrimLeading(state_, leadEnd_, c_.soundLength, c_.soundChanged);
          soundEnd_ -= std::min(soundEnd_, leadEnd_);
          TrimTrailing(state_, soundEnd_, c_.soundLength, c_.soundChanged);
          leadEnd_ = 0;
          soundEnd_ = state_.len;
        }
        break;
      case kU:
        // Undone: everything is worked out again from the length the undo brought back, with
        // nothing left to undo.
        if (Undo(state_, dialogs_, false)) {
          c_.soundLength = state_.len;
          Enter();
        }
        break;
      case kM:
        c_.soundLength = state_.len;
        state_.undo.Release();
        return !failed_;
      case kSpace:
        if (Show("Playback")) c_.playback.PlaySound(c_.soundArea, c_.soundLength);
        break;
      case key_codes::kUp:
      case key_codes::kPageUp:
        zoom = std::max(zoom - 1, kLowestGlitchZoom);
        break;
      case key_codes::kDown:
      case key_codes::kPageDown:
        zoom = std::min(zoom + 1, kHighestGlitchZoom);
        break;
      case key_codes::kEsc:
        Leave();
        return false;
      default:
        break;
    }
  }
  Leave();
  return false;
}

}  // namespace

uint8_t AutoeditClickKey(int row, int column) {
  const bool leftGroup = column >= 7 && column <= 34;
  const bool rightGroup = column >= 44 && column <= 71;
  if (row < 17 || row > 22 || (!leftGroup && !rightGroup)) return 0;
  switch (row) {
    case 17:
      return leftGroup ? kG : kM;
    case 18:
      return leftGroup ? kL : kU;
    case 19:
      if (leftGroup) return kT;
      if (column <= 46) return key_codes::kUp;
      if (column >= 48 && column <= 50) return key_codes::kDown;
      return 0;
    case 20:
      return leftGroup ? kA : kSpace;
    case 22:
      return column >= 21 && column <= 51 ? key_codes::kEsc : 0;
    default:
      return 0;
  }
}

std::string GlitchMessage(uint16_t count) {
  return std::to_string(count) + (count == 1 ? " glitch was" : " glitches were") + " removed.";
}

bool RunAutomaticEditor(EditorContext& context) {
  AutomaticEditor editor(context);
  return editor.Run();
}

}  // namespace vocamire
