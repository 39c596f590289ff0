#include "platform/headless_machine.h"

#include <algorithm>

#include "platform/devices/code_page_437.h"
#include "platform/host/host_dos_file_system.h"

namespace vocamire {

void ScriptedKeySource::Insert(Scripted scripted) {
  auto it = events_.begin();
  while (it != events_.end() && it->atNs <= scripted.atNs) ++it;
  events_.insert(it, std::move(scripted));
}

void ScriptedKeySource::Add(int64_t atNs, InputEvent event) { Insert({atNs, event, {}}); }

void ScriptedKeySource::AddAction(int64_t atNs, std::function<void()> action) {
  Insert({atNs, {}, std::move(action)});
}

bool ScriptedKeySource::Next(InputEvent& event) {
  while (!events_.empty() && events_.front().atNs <= clock_.NowNs()) {
    Scripted front = std::move(events_.front());
    events_.pop_front();
    if (front.action) {
      front.action();
      continue;
    }
    event = front.event;
    return true;
  }
  return false;
}

void ScriptedKeySource::WaitNs(Clock& clock, int64_t timeoutNs) {
  if (waitHook_) waitHook_();
  if (!events_.empty()) timeoutNs = std::min(timeoutNs, events_.front().atNs - clock.NowNs());
  clock.SleepNs(timeoutNs);
}

HeadlessMachine::HeadlessMachine() : HeadlessMachine(Options{}) {}

HeadlessMachine::HeadlessMachine(Options options)
    : clock_(options.startTime),
      keys_(clock_),
      keyboard_(keys_, options.keyboardCapacity),
      files_(std::move(options.files)),
      display_(options.adapter, options.graphics),
      mouse_(keyboard_, options.mousePresent),
      sink_(std::move(options.sink)),
      screenshots_([&] {
        ScreenshotOptions screenshot = std::move(options.screenshot);
        if (screenshot.fonts == nullptr) screenshot.fonts = options.fonts;
        return screenshot;
      }()) {
  display_.SetFonts(options.fonts);
  if (screenshots_.enabled()) {
    keys_.SetWaitHook([this] {
      std::string error;
      if (!screenshots_.Take(display_, &mouse_, error)) Notice(error);
    });
  }
  if (!files_) files_ = std::make_unique<HostDosFileSystem>(RootDriveOnly());
  for (int port = 1; port <= Digitizer::kPorts; ++port) {
    digitizer_.Bind(port, std::make_unique<IdleDigitizerPort>(clock_));
  }
  if (!sink_) {
    auto memory = std::make_unique<MemoryAudioSink>(options.rateHz);
    memorySink_ = memory.get();
    sink_ = std::move(memory);
  }
  speaker_ = std::make_unique<Speaker>(*sink_, options.volume, &clock_);
  speaker_->RecordLevels(&levels_);
  speaker_->RecordTones(&tones_);
}

void HeadlessMachine::PressKeyAt(int64_t atNs, uint8_t scanCode, uint8_t charCode) {
  keys_.Add(atNs, KeyEvent{scanCode, charCode, false});
}

void HeadlessMachine::PasteAt(int64_t atNs, std::string_view text) {
  const std::string bracketed = "\x1b[200~" + std::string(text) + "\x1b[201~";
  for (const InputEvent& event : pastes_.Feed(bracketed, atNs)) keys_.Add(atNs, event);
}

void HeadlessMachine::PressMouseAt(int64_t atNs, int row, int column, uint8_t button) {
  scriptedButtons_ |= button;
  keys_.Add(atNs, MouseEvent{MouseEvent::Action::kPress, button, scriptedButtons_, column, row});
}

void HeadlessMachine::ClickMousePixelsAt(int64_t atNs, int x, int y, uint8_t button,
                                         int64_t holdNs) {
  MouseEvent event{MouseEvent::Action::kPress,
                   button,
                   static_cast<uint8_t>(scriptedButtons_ | button),
                   x / 8 + 1,
                   y / 8 + 1,
                   x,
                   y};
  keys_.Add(atNs, event);
  event.action = MouseEvent::Action::kRelease;
  event.buttons = scriptedButtons_;
  keys_.Add(atNs + holdNs, event);
}

void HeadlessMachine::ReleaseMouseAt(int64_t atNs, int row, int column, uint8_t button) {
  scriptedButtons_ &= static_cast<uint8_t>(~button);
  keys_.Add(atNs, MouseEvent{MouseEvent::Action::kRelease, button, scriptedButtons_, column, row});
}

void HeadlessMachine::DragMouseAt(int64_t atNs, int row, int column) {
  const auto action = scriptedButtons_ != 0 ? MouseEvent::Action::kDrag : MouseEvent::Action::kMove;
  keys_.Add(atNs, MouseEvent{action, 0, scriptedButtons_, column, row});
}

void HeadlessMachine::ClickMouseAt(int64_t atNs, int row, int column, uint8_t button,
                                   int64_t holdNs) {
  PressMouseAt(atNs, row, column, button);
  ReleaseMouseAt(atNs + holdNs, row, column, button);
}

namespace {

// The rectangle's rows and columns kept on the screen.
struct Rectangle {
  int top, left, bottom, right;
};
Rectangle OnScreen(int top, int left, int bottom, int right) {
  return {std::max(top, 1), std::max(left, 1), std::min(bottom, Display::kRows),
          std::min(right, Display::kColumns)};
}

size_t CellOffset(int row, int column) {
  return (static_cast<size_t>(row - 1) * Display::kColumns + static_cast<size_t>(column - 1)) * 2;
}

// The glyphs of one row's cells from left to right.
std::string RowGlyphs(std::span<const uint8_t> memory, int row, int left, int right) {
  std::string line;
  for (int column = left; column <= right; ++column) {
    AppendCp437AsUtf8(line, memory[CellOffset(row, column)]);
  }
  return line;
}

}  // namespace

std::string HeadlessMachine::RowText(int row, int page) const {
  if (row < 1 || row > Display::kRows) return {};
  return RowGlyphs(display_.page(page), row, 1, Display::kColumns);
}

HeadlessMachine::AttributeGrid HeadlessMachine::Attributes(int page) const {
  AttributeGrid grid{};
  const auto memory = display_.page(page);
  for (int row = 1; row <= Display::kRows; ++row) {
    for (int column = 1; column <= Display::kColumns; ++column) {
      grid[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)] =
          memory[CellOffset(row, column) + 1];
    }
  }
  return grid;
}

std::string HeadlessMachine::ScreenText(int top, int left, int bottom, int right, int page) const {
  const Rectangle area = OnScreen(top, left, bottom, right);
  const auto memory = display_.page(page);
  std::string text;
  for (int row = area.top; row <= area.bottom; ++row) {
    std::string line = RowGlyphs(memory, row, area.left, area.right);
    line.erase(line.find_last_not_of(' ') + 1);
    text += line;
    text += '\n';
  }
  return text;
}

std::string HeadlessMachine::AttributeText(int top, int left, int bottom, int right,
                                           int page) const {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const Rectangle area = OnScreen(top, left, bottom, right);
  const auto memory = display_.page(page);
  std::string text;
  for (int row = area.top; row <= area.bottom; ++row) {
    for (int column = area.left; column <= area.right; ++column) {
      const uint8_t attribute = memory[CellOffset(row, column) + 1];
      if (column > area.left) text += ' ';
      text += kHex[attribute >> 4];
      text += kHex[attribute & 0x0F];
    }
    text += '\n';
  }
  return text;
}

void HeadlessMachine::Notice(std::string_view text) {
  if (std::find(notices_.begin(), notices_.end(), text) == notices_.end()) {
    notices_.emplace_back(text);
  }
}

void HeadlessMachine::CaptureScreenAt(int64_t atNs) {
  keys_.AddAction(atNs, [this] { captures_.push_back(ScreenText()); });
}

const std::vector<float>& HeadlessMachine::pcm() const {
  static const std::vector<float> kNone;
  return memorySink_ != nullptr ? memorySink_->frames() : kNone;
}

}  // namespace vocamire
