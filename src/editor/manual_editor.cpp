#include "editor/manual_editor.h"

#include <algorithm>
#include <string>
#include <vector>

#include "editor/edit_buffer.h"
#include "editor/graph.h"
#include "editor/graph_view.h"
#include "editor/graphics_driver.h"
#include "editor/key_repeat.h"
#include "editor/pixel_graph_surface.h"
#include "editor/private/editor_keys.h"
#include "editor/sound_editor.h"
#include "platform/clock.h"
#include "platform/devices/display.h"
#include "platform/devices/input_event.h"
#include "platform/devices/keyboard.h"
#include "platform/machine.h"
#include "sound/playback.h"
#include "sound/tones.h"
#include "ui/dialogs.h"
#include "ui/input.h"
#include "ui/key_codes.h"
#include "ui/round_even.h"
#include "ui/text_screen.h"
#include "ui/ui_context.h"

namespace vocamire {

namespace {

using namespace editor_keys;

constexpr int kWidestZoom = 8;
constexpr int kClosestZoom = 1;
constexpr int kHelpPages = 3;
constexpr int64_t kDragLookNs = 10'000'000;  // how often a drag follows the pointer

struct Button {
  int row;
  int firstColumn;
  int lastColumn;
  uint8_t key;
};

// The buttons of scroll mode (rows 20 to 25) and of cursor mode (rows 21 to 25): the key each
// stands for.
constexpr Button kScrollButtons[] = {
    {20, 30, 59, kSpace},
    {20, 63, 79, key_codes::kRight},
    {21, 30, 59, key_codes::kEnter},
    {21, 63, 79, key_codes::kLeft},
    {22, 63, 79, kA},
    {23, 30, 59, kR},
    {23, 63, 79, key_codes::kUp},
    {24, 30, 59, kU},
    {24, 63, 79, key_codes::kDown},
    {25, 42, 53, key_codes::kEsc},
    {25, 56, 66, kF1},
};
constexpr Button kCursorButtons[] = {
    {21, 30, 53, kC},
    {21, 55, 79, kP},
    {22, 30, 53, kD},
    {22, 55, 79, kU},
    {23, 30, 53, kE},
    {23, 55, 79, kSpace},
    {24, 30, 53, kN},
    {24, 55, 79, key_codes::kEnter},
    {25, 42, 53, key_codes::kEsc},
    {25, 56, 66, kF1},
};

template <size_t N>
uint8_t ButtonKey(const Button (&buttons)[N], int row, int column) {
  for (const Button& button : buttons) {
    if (row == button.row && column >= button.firstColumn && column <= button.lastColumn) {
      return button.key;
    }
  }
  return 0;
}

bool ShiftHeld(uint16_t shiftState) {
  return (shiftState & (kLeftShiftHeld | kRightShiftHeld)) != 0;
}

class ManualEditor {
 public:
  // graphics: the driver when it is in a graphics mode, else null (text mode).
  ManualEditor(EditorContext& context, GraphSurface& surface, EditorDialogs& dialogs,
               GraphicsDriver* graphics)
      : c_(context),
        ui_(context.ui),
        screen_(context.ui.screen),
        input_(context.ui.input),
        attrs_(EditorAttributesFor(context.monochrome)),
        dialogs_(dialogs),
        surface_(surface),
        graphics_(graphics),
        columns_(static_cast<size_t>(surface_.geometry().ncols)) {}

  void Run();

 private:
  const GraphGeometry& geometry() const { return surface_.geometry(); }
  bool Show(std::string_view name) {
    if (ShowNamedScreen(ui_, name)) return true;
    failed_ = true;
    return false;
  }
  void ReleaseButtons();
  void ShowWindowNumbers() {
    ShowNumbers(screen_, input_, attrs_.numbers, 2 * static_cast<uint32_t>(state_.first),
                static_cast<uint32_t>(std::max(2 * last_ + 1, 0)), state_.len,
                c_.settings.manualZoom, false);
  }
  void DrawPositionBar() {
    DrawScrollBar(screen_, ui_.scheme.editorAttr, !geometry().pixels);
    DrawThumb(screen_, ui_.scheme.editorAttr, state_.first, state_.words);
  }
  void DrawWindow() {
    drawing_.realTimePlayback = c_.settings.realTimePlayback;
    DrawGraph(surface_, columns_, state_.image, drawing_, c_.playback, input_);
  }

  void FullRedraw();
  // Until the editor is left.
  void ScrollMode();
  // False when the key leaves the editor.
  bool ScrollKey(uint8_t key, bool ctrl);
  void ThumbPositioning(bool fromKeyboard);
  // The graph column under the pointer at text column and pixel x: the cell's in text mode,
  // the pixel column's in a graphics mode (before it is limited to the graph).
  int GraphColumnAt(int column, int x) const {
    return graphics_ != nullptr ? x - graphics_->geometry().cellWidth - 2 : column - 2;
  }
  // clicked: a click on the graph started it, its button still down, on the cursor's column.
  void CursorMode(int cursor, bool clicked = false);
  void StartCursorMode();
  // A left click on the graph in cursor mode: the cursor to graph column k and, with no mark,
  // the mark there; while the button stays down the cursor follows the pointer.
  void SelectWithMouse(int k);
  void ShowSelectionNumbers();
  // False when the key leaves cursor mode.
  bool CursorKey(uint8_t key, bool shift);
  void StepCursor(int direction);
  void MoveCursorTo(int column);
  void Help();

  EditorContext& c_;
  UiContext& ui_;
  TextScreen& screen_;
  Input& input_;
  EditorAttributes attrs_;
  EditorDialogs& dialogs_;
  GraphSurface& surface_;
  GraphicsDriver* graphics_;
  EditState state_;
  std::vector<GraphColumn> columns_;
  int32_t last_ = -1;
  GraphPlayback drawing_;
  bool edited_ = false;
  int helpContext_ = 1;
  bool failed_ = false;
};

void ManualEditor::ReleaseButtons() {
  input_.PollInput();
  if (input_.variables().mouseButtons != 0) input_.WaitMouseRelease();
}

void ManualEditor::Run() {
  EnterEditState(state_, c_.soundArea, c_.soundLength);
  {
    Machine& machine = ui_.machine;
    KeyRepeatAccelerator accelerator(machine.keyboard(), machine.clock());
    state_.ncols = geometry().ncols;
    if (c_.settings.manualZoom == -1) c_.settings.manualZoom = geometry().defaultZoom;
    c_.playback.DisableKeyStop();  // a key does not cut the editor's playback short
    FullRedraw();
    ScrollMode();
    c_.soundLength = state_.len;
    if (graphics_ != nullptr) graphics_->LeaveGraphicsMode();
  }
  c_.playback.EnableKeyStop();
  ReleaseButtons();
  state_.undo.Release();
}

void ManualEditor::FullRedraw() {
  do {
    if (!Show("ManualEdit1")) return;
    screen_.PrintAt(kGeneratingLine, 0, graph_view::kScrollBarRow, 1, ui_.scheme.warningAttr);
    if (graphics_ != nullptr) {
      graphics_->ShowBusyPointer();
      input_.mouse().MouseShow();
    }
    if (!Show("ManualEdit2") || !Show("ManualEdit3")) return;
    state_.wpc = geometry().WordsPerColumn(c_.settings.manualZoom);
    uint16_t glitches = 0;
    last_ = ComputeGraph(state_.image, state_.words, state_.first, geometry(), state_.wpc, false,
                         columns_, glitches);
    // Busy only while it computes: the waits that follow show the arrow.
    if (graphics_ != nullptr) graphics_->ShowArrowPointer();
    ShowWindowNumbers();
    DrawPositionBar();
    DrawWindow();
    if (!drawing_.playAll) return;
    if (last_ + 1 >= state_.words) {
      AlertBeep(ui_.machine.speaker());
      return;
    }
    state_.first = last_ + 1;
  } while (true);
}

void ManualEditor::ScrollMode() {
  InputVariables& in = input_.variables();
  while (!failed_) {
    ShowWindowNumbers();
    helpContext_ = 1;
    drawing_.playAll = false;
    ReleaseButtons();
    input_.WaitKey();
    if (in.rightButton != 0) return;
    uint8_t key = static_cast<uint8_t>(in.scanCode);
    bool ctrl = (in.shiftState & kCtrlHeld) != 0 || in.charCode == kLineFeed;
    if (in.leftButton != 0) {
      const int row = in.charCode;
      const int column = in.scanCode;
      ctrl = false;
      if (row >= graph_view::kFirstGraphRow && row <= graph_view::kLastGraphRow && column >= 2 &&
          column <= 79) {
        CursorMode(GraphColumnAt(column, in.mouseX), true);
        continue;
      }
      if (row == graph_view::kScrollBarRow) {
        if (column == 1) {
          key = key_codes::kCtrlLeft;
        } else if (column == 80) {
          key = key_codes::kCtrlRight;
        } else {
          ThumbPositioning(false);
          FullRedraw();
          continue;
        }
      } else {
        key = ScrollModeButtonKey(row, column);
      }
    }
    if (!ScrollKey(key, ctrl)) return;
  }
}

bool ManualEditor::ScrollKey(uint8_t key, bool ctrl) {
  EditorSettings& settings = c_.settings;
  const int32_t screenWords = state_.wpc * state_.ncols;
  const auto half = static_cast<int32_t>(RoundEven((last_ - state_.first + 1) / 2.0));
  Speaker& speaker = ui_.machine.speaker();
  if (const int digit = TopRowDigit(key); digit >= 1 && digit <= 7) {
    settings.manualZoom = kWidestZoom - digit;
    FullRedraw();
    return true;
  }
  switch (key) {
    case kDigit0:
      settings.manualZoom = kWidestZoom;
      break;
    case key_codes::kEsc:
      return false;
    case kSpace:
      // The same window again, played again.
      if (Show("ManualEdit1")) {
        DrawPositionBar();
        DrawWindow();
      }
      return true;
    case kT:  // Ctrl+Enter where a terminal sends Enter for it
    case key_codes::kEnter:
      if (ctrl || key == kT) {
        ThumbPositioning(true);
        break;
      }
      CursorMode(state_.selection.mark > 0 ? state_.selection.mark : 0);
      return true;
    case kA:
      state_.first = 0;
      drawing_.playAll = true;
      break;
    case kF1:
      Help();
      return true;
    case kR:
      settings.realTimePlayback = !settings.realTimePlayback;
      dialogs_.Message(std::string("Real time playback is now O") +
                       (settings.realTimePlayback ? "N" : "FF") + ".");
      return true;
    case kU:
      if (!Undo(state_, dialogs_, true)) return true;
      break;
    case key_codes::kCtrlLeft:
      if (state_.first <= 1) return true;
      state_.first = std::max(state_.first - half, 1);
      break;
    case key_codes::kCtrlRight:
      if (state_.first + half >= state_.words - half) return true;
      state_.first += half;
      break;
    case key_codes::kHome:
      state_.first = 0;
      break;
    case key_codes::kEnd:
      state_.first = std::max(state_.words - screenWords / 2, 0);
      break;
    case key_codes::kLeft:
      if (state_.first <= 1) AlertBeep(speaker);
      state_.first = std::max(state_.first - screenWords, 0);
      break;
    case key_codes::kRight:
      if (last_ + 1 < state_.words) {
        state_.first = last_ + 1;
      } else {
        AlertBeep(speaker);
      }
      break;
    case key_codes::kDown:
    case key_codes::kPageDown:
      if (settings.manualZoom < kWidestZoom) ++settings.manualZoom;
      break;
    case key_codes::kUp:
    case key_codes::kPageUp:
      if (settings.manualZoom > kClosestZoom) --settings.manualZoom;
      break;
    default:
      return true;  // nothing: wait again
  }
  FullRedraw();
  return true;
}

void ManualEditor::ThumbPositioning(bool fromKeyboard) {
  using graph_view::kFirstThumbColumn;
  using graph_view::kLastThumbColumn;
  using graph_view::kScrollBarRow;
  const uint8_t attr = ui_.scheme.editorAttr;
  Display& display = ui_.machine.display();
  const int old = ThumbColumn(state_.first, state_.words);
  int thumb = old;
  input_.mouse().MouseHide();
  DrawScrollBar(screen_, attr, !geometry().pixels);
  screen_.PrintAtBios(" ", 0, kScrollBarRow, thumb, attr);
  InputVariables& in = input_.variables();
  for (;;) {
    const int shown = thumb;
    uint16_t buttons = 0;
    if (fromKeyboard) {
      display.SetCursor(0, kScrollBarRow - 1, thumb - 1);
      display.SetCursorShape(ui_.scheme.halfCursorShape);
      input_.WaitKey();
      const bool clicked = in.leftButton != 0 || in.rightButton != 0;
      if (clicked) input_.WaitMouseRelease();
      // A key by the last character of its text: its character, or an extended key's scan
      // code (so G, K, M and O are Home, Left, Right and End).
      int last = in.charCode != 0 ? in.charCode : in.scanCode;
      if (in.leftButton != 0) last = 0;
      if (in.rightButton != 0) last = 27;
      if (last == 27) {
        thumb = old;
        break;
      }
      if (last == 13) break;
      if (last >= '0' && last <= '8') thumb = std::max(10 * (last - '0'), kFirstThumbColumn);
      if (last == '\t') thumb += 5;
      if (last == kTab) thumb = std::max(thumb - 5, kFirstThumbColumn);  // Shift+Tab
      if (last == 'K') --thumb;
      if (last == 'M') ++thumb;
      if (last == 'G') thumb = kFirstThumbColumn;
      if (last == 'O') thumb = kLastThumbColumn;
    } else {
      int row = 0;
      int column = 0;
      input_.mouse().MouseShow();
      input_.mouse().MouseStatus(buttons, row, column);
      input_.mouse().MouseHide();
      if (column > 0) thumb = column;
    }
    screen_.PrintAtBios(std::string_view(&graph_view::kDarkShade, 1), 0, kScrollBarRow, shown,
                        attr);
    thumb = std::clamp(thumb, kFirstThumbColumn, kLastThumbColumn);
    screen_.PrintAtBios(" ", 0, kScrollBarRow, thumb, attr);
    if (!fromKeyboard) {
      if (buttons == 0 || input_.interrupted() != 0) break;
      ui_.machine.keyboard().WaitForHostEvent(ui_.machine.clock(), kDragLookNs);
    }
  }
  state_.first = FirstWordOfThumb(thumb, state_.words);
  display.SetCursorShape(Display::kHiddenCursorShape);
}

void ManualEditor::CursorMode(int cursor, bool clicked) {
  edited_ = false;
  state_.selection.cursor = std::clamp(cursor, 0, state_.ncols - 1);
  StartCursorMode();
  // The button of the click that started cursor mode is still down: cursor mode takes it as
  // its own click, as the PC, polling the held button, did.
  if (clicked) SelectWithMouse(state_.selection.cursor);
  InputVariables& in = input_.variables();
  for (;;) {
    if (failed_) return;
    ShowSelectionNumbers();
    input_.WaitKey();
    if (in.rightButton != 0) break;
    uint8_t key = static_cast<uint8_t>(in.scanCode);
    bool shift = ShiftHeld(in.shiftState);
    if (in.leftButton != 0) {
      const int row = in.charCode;
      const int column = in.scanCode;
      if (row >= 1 && row <= graph_view::kLastGraphRow) {
        SelectWithMouse(GraphColumnAt(column, in.mouseX));
        continue;
      }
      key = CursorModeButtonKey(row, column);
      shift = false;
    }
    const bool stay = CursorKey(key, shift);
    ReleaseButtons();  // a button held down acts once
    if (!stay) break;
  }
  // Leaving cursor mode.
  ReleaseButtons();
  if (graphics_ != nullptr) graphics_->ShowArrowPointer();
  if (failed_) return;
  if (edited_) {
    c_.soundChanged = true;
    FullRedraw();
    return;
  }
  surface_.ClearHighlights(columns_);
  Show("ManualEdit3");
}

void ManualEditor::ShowSelectionNumbers() {
  EditSelection& selection = state_.selection;
  selection.cursor = std::clamp(selection.cursor, 0, state_.ncols - 1);
  const SelectionBytes bytes = SelectedBytes(state_);
  uint32_t length = bytes.end - bytes.start;
  if (length < 1) length = 2 * static_cast<uint32_t>(state_.wpc);
  ShowNumbers(screen_, input_, attrs_.numbers, bytes.start, bytes.end - 1, length,
              c_.settings.manualZoom, true);
}

void ManualEditor::SelectWithMouse(int k) {
  MoveCursorTo(k);
  if (state_.selection.mark < 0) CursorKey(key_codes::kEnter, false);
  Machine& machine = ui_.machine;
  MouseLayer& mouse = input_.mouse();
  for (;;) {
    uint16_t buttons = 0;
    int x = 0;
    int y = 0;
    mouse.MouseStatusPixels(buttons, x, y);
    if ((buttons & kMouseLeft) == 0 || input_.interrupted() != 0 || failed_) return;
    const int row = mouse.RowOf(y);
    const int pointed = GraphColumnAt(mouse.ColumnOf(x), x);
    if (row >= 1 && row <= graph_view::kLastGraphRow && pointed != k) {
      k = pointed;
      MoveCursorTo(k);
      ShowSelectionNumbers();
    }
    machine.keyboard().WaitForHostEvent(machine.clock(), kDragLookNs);
  }
}

void ManualEditor::StartCursorMode() {
  if (!Show("ManualEdit4")) return;
  helpContext_ = 2;
  state_.selection.mark = -1;
  input_.mouse().MouseHide();
  const int cursor = state_.selection.cursor;
  surface_.DrawColumn(cursor, columns_[static_cast<size_t>(cursor)].height, true);
}

bool ManualEditor::CursorKey(uint8_t key, bool shift) {
  EditSelection& selection = state_.selection;
  const bool marked = selection.mark >= 0;
  if (const int digit = TopRowDigit(key); digit >= 0 && digit <= 8) {
    MoveCursorTo(geometry().DigitColumn(digit));
    return true;
  }
  switch (key) {
    case kTab:
      MoveCursorTo(selection.cursor + (shift ? -1 : 1) * geometry().TabColumns());
      return true;
    case key_codes::kLeft:
      StepCursor(-1);
      return true;
    case key_codes::kRight:
      StepCursor(1);
      return true;
    case key_codes::kHome:
      MoveCursorTo(0);
      return true;
    case key_codes::kEnd:
      MoveCursorTo(state_.ncols - 1);
      return true;
    case key_codes::kEnter:
      if (!marked) {
        selection.mark = selection.cursor;
        if (Show("ManualEdit5")) helpContext_ = 3;
      } else {
        surface_.ClearHighlights(columns_);
        selection.cursor = selection.mark;
        StartCursorMode();
      }
      return true;
    case kC:
      if (marked) CopySelection(state_, c_.clipboard, dialogs_);
      return true;
    case kD:
    case key_codes::kDelete:
      if (!marked) return true;
      if (key == key_codes::kDelete && shift) {
        CutSelection(state_, c_.clipboard, dialogs_);
      } else {
        DeleteSelection(state_);
      }
      edited_ = drawing_.suppress = true;
      return false;
    case kE:
      if (!marked) return true;
      EraseSelection(state_);
      edited_ = drawing_.suppress = true;
      return false;
    case kP:
    case key_codes::kInsert:
      if (!marked) return true;
      switch (PasteAtSelection(state_, c_.clipboard, dialogs_)) {
        case PasteOutcome::kEmptyClipboard:
          return true;
        case PasteOutcome::kRefused:
          return false;
        case PasteOutcome::kPasted:
          edited_ = drawing_.suppress = true;
          return false;
      }
      return false;
    case kN:
      if (!marked || !DeleteAll(state_, dialogs_)) return true;
      edited_ = true;  // the redraw may play: there is nothing to play
      return false;
    case kSpace:
      if (marked) PlaySelection(state_, c_.playback);
      return true;
    case kU:
      if (!Undo(state_, dialogs_, true)) return true;
      edited_ = drawing_.suppress = true;
      return false;
    case kF1:
      Help();
      return true;
    case key_codes::kEsc:
      return false;
    default:
      return true;
  }
}

void ManualEditor::StepCursor(int direction) {
  EditSelection& selection = state_.selection;
  const int next = selection.cursor + direction;
  if (next < 0 || next >= state_.ncols) return;
  // The column keeps its highlight while it stays inside the selection.
  const bool inside = selection.mark >= 0 && (direction > 0 ? selection.mark <= selection.cursor
                                                            : selection.mark >= selection.cursor);
  if (!inside) {
    surface_.DrawColumn(selection.cursor, columns_[static_cast<size_t>(selection.cursor)].height,
                        false);
  }
  selection.cursor = next;
  surface_.DrawColumn(next, columns_[static_cast<size_t>(next)].height, true);
}

void ManualEditor::MoveCursorTo(int column) {
  column = std::clamp(column, 0, state_.ncols - 1);
  while (state_.selection.cursor < column) StepCursor(1);
  while (state_.selection.cursor > column) StepCursor(-1);
}

void ManualEditor::Help() {
  int page = helpContext_;
  // A graphics screen is kept whole (where it can be: else the page stays until the next
  // redraw), a text screen as its page.
  const bool savedGraphics = graphics_ != nullptr && graphics_->SaveGraphicsScreen();
  if (graphics_ == nullptr) screen_.SavePage(c_.pageSave, 0, Display::kScreenBytes);
  InputVariables& in = input_.variables();
  for (;;) {
    if (!Show("Help" + std::to_string(page))) break;
    ReleaseButtons();
    input_.WaitKey();
    const bool left = in.leftButton != 0;
    const bool right = in.rightButton != 0;
    const int row = in.charCode;
    const int column = in.scanCode;
    uint8_t key = static_cast<uint8_t>(in.scanCode);
    ReleaseButtons();
    if (right) break;
    if (left) {
      key = 0;
      if (row == 22) key = column > 48 ? key_codes::kUp : key_codes::kDown;
      if (row == 23) key = key_codes::kEsc;
    }
    if (key == key_codes::kEsc) break;
    if (key == key_codes::kEnter || key == key_codes::kDown || key == key_codes::kPageDown) {
      page = page % kHelpPages + 1;
    } else if (key == key_codes::kUp || key == key_codes::kPageUp) {
      page = (page + kHelpPages - 2) % kHelpPages + 1;
    }
  }
  // What was pressed on the help pages is forgotten.
  in.scanCode = 0;
  in.charCode = 0;
  in.shiftState = 0;
  in.leftButton = 0;
  in.rightButton = 0;
  in.mouseButtons = 0;
  if (savedGraphics) graphics_->RestoreGraphicsScreen();
  if (graphics_ == nullptr) screen_.RestorePage(c_.pageSave, 0, Display::kScreenBytes);
}

}  // namespace

uint8_t ScrollModeButtonKey(int row, int column) { return ButtonKey(kScrollButtons, row, column); }

uint8_t CursorModeButtonKey(int row, int column) { return ButtonKey(kCursorButtons, row, column); }

void RunManualEditor(EditorContext& context) {
  GraphicsDriver* graphics = context.graphics;
  if (graphics != nullptr) {
    graphics->EnterGraphicsMode(
        graphics->ChooseGraphicsMode(context.useGraphics, context.monochromeSwitch));
  }
  if (graphics != nullptr && graphics->mode() != GraphicsMode::kNone) {
    PixelGraphSurface surface(*graphics);
    GraphicsEditorDialogs dialogs(context.ui, *graphics);
    ManualEditor(context, surface, dialogs, graphics).Run();
    return;
  }
  const EditorAttributes attrs = EditorAttributesFor(context.monochrome);
  TextGraphSurface surface(context.ui.screen, attrs.normal, attrs.highlight);
  TextEditorDialogs dialogs(context.ui);
  ManualEditor(context, surface, dialogs, nullptr).Run();
}

}  // namespace vocamire
