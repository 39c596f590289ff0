#include "platform/sdl/window_machine.h"

#include <SDL_syswm.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/devices/bitmap_font.h"
#include "platform/devices/terminal_input_decoder.h"
#include "platform/host/terminal.h"
#include "platform/notice_board.h"
#include "platform/sdl/private/quiet_stderr.h"
#include "platform/sdl/scan_codes.h"

namespace vocamire {

namespace {

constexpr int kWindowWidth = 960;  // 4:3, as the monitors were
constexpr int kWindowHeight = 720;

uint8_t ButtonOf(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return kMouseLeft;
    case SDL_BUTTON_RIGHT:
      return kMouseRight;
    case SDL_BUTTON_MIDDLE:
      return kMouseMiddle;
    default:
      return 0;
  }
}

// Why SDL found no display: none is named, or the one named does not answer (a server that
// has gone, a display number mistyped).
std::string NoDisplayReason() {
  std::string named;
  for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    named += (named.empty() ? "" : " or ") + std::string(variable) + "=" + value;
  }
  return named.empty() ? "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"
                       : "no display answers at " + named;
}

// Xlib ends the process when its connection to the X server breaks (the server stopped, the
// session ended under the program), and the program's work with it: a WAV being written is
// left as its temporary, a changed sound is not kept. Since libX11 1.7 a display's end may be
// a handler that returns instead: the connection is then marked dead and every later call on
// it returns at once. Ours only notes the loss, and the machine ends the program as a closed
// window does, and takes the window down without a display. Both handlers are looked up in the
// libX11 that SDL uses, so that an older one keeps Xlib's own end.
int SayDisplayLost(::Display* display) {
  // Once: the window's end asks the dead connection again.
  static bool said = false;
  if (!said) {
    std::fprintf(stderr, "%s: the window's display %s has gone\n", program_invocation_short_name,
                 DisplayString(display));
  }
  said = true;
  return 0;
}

void OnDisplayLost(::Display*, void* lost) { *static_cast<bool*>(lost) = true; }

void NoteDisplayLoss(SDL_Window* window, bool& lost) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (x11 == nullptr) return;
  using ExitHandler = void (*)(::Display*, void*);
  using SetExitHandler = void (*)(::Display*, ExitHandler, void*);
  using SetHandler = XIOErrorHandler (*)(XIOErrorHandler);
  auto setExit = reinterpret_cast<SetExitHandler>(dlsym(x11, "XSetIOErrorExitHandler"));
  auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetIOErrorHandler"));
  if (setExit != nullptr && set != nullptr) {
    // Xlib's own handler would say so and end the process before the end handler is asked.
    set(&SayDisplayLost);
    setExit(info.info.x11.display, &OnDisplayLost, &lost);
  }
  dlclose(x11);  // SDL keeps it loaded
}

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

}  // namespace

WindowMachine::WindowMachine(const Options& options)
    : options_(options),
      display_(options.adapter, GraphicsSupport{true, options.herculesDriver}),
      screenshots_(options.screenshot) {}

std::unique_ptr<WindowMachine> WindowMachine::Create(const AudioOptions& audio, Options options,
                                                     AudioDeviceOpener openDevice,
                                                     std::string& error) {
  const CellSize cell = TextCellSize(options.adapter);
  if (options.fonts == nullptr || options.fonts->Find(cell.width, cell.height) == nullptr) {
    error = "the window has no PC font to draw with";
    return nullptr;
  }
  if (options.screenshot.fonts == nullptr) options.screenshot.fonts = options.fonts;
  std::unique_ptr<WindowMachine> machine(new WindowMachine(options));
  QuietStderr quiet;  // the video back ends' own complaints while a display is looked for
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display to open the window on (") + SDL_GetError() + ")";
    return nullptr;
  }
  machine->videoInitialised_ = true;
  // Without a display SDL falls back to a window nobody sees: only when asked for (the tests).
  const std::string driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && (asked == nullptr || driver != asked)) {
    error = NoDisplayReason();
    return nullptr;
  }
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                       (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  machine->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, kWindowWidth, kWindowHeight, flags);
  if (machine->window_ == nullptr) {
    error = std::string("the window cannot be opened (") + SDL_GetError() + ")";
    return nullptr;
  }
  NoteDisplayLoss(machine->window_, machine->displayLost_);
  machine->renderer_ = WindowRenderer::Create(machine->window_, options.hidden, error);
  if (!machine->renderer_) {
    error = "the window cannot be drawn in (" + error + ")";
    return nullptr;
  }
  SDL_StopTextInput();  // keys are read by their places, as the PC's keyboard gives them
  machine->display_.SetFonts(options.fonts);
  machine->keyboard_ = std::make_unique<Keyboard>(machine->keys_);
  machine->mouse_ = std::make_unique<Mouse>(*machine->keyboard_, true);
  std::string notice;
  machine->sink_ = OpenAudioSink(audio, machine->screenClock_, true, openDevice, notice, error);
  if (!machine->sink_) return nullptr;
  machine->speaker_ = std::make_unique<Speaker>(*machine->sink_, audio.volume());
  if (!notice.empty()) machine->Notice(notice);
  machine->Present();
  return machine;
}

WindowMachine::~WindowMachine() {
  speaker_.reset();
  sink_.reset();
  if (displayLost_) {
    // Taking a window down waits for the server's answer, which a dead connection never gives
    // (the wait spins for ever): what is left of it goes with the process.
    static_cast<void>(renderer_.release());
    return;
  }
  renderer_.reset();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowMachine::Notice(std::string_view text) {
  if (!noticed_.emplace(text).second) return;  // each notice once
  notices_.Post(text, NoticeBoard::kShownNs, clock_.NowNs());
  Present();
}

void WindowMachine::DrawNotice(const std::string& notice, RasterFrame& frame) const {
  // On the last text row, black on grey, over whatever is there.
  const CellSize cell =
      display_.graphicsMode() == GraphicsMode::kNone
          ? TextCellSize(display_.adapter())
          : CellSize{display_.geometry().cellWidth, display_.geometry().cellHeight};
  const BitmapFont* font = options_.fonts->Find(cell.width, cell.height);
  const int top = frame.height - cell.height;
  for (int column = 0; column < Display::kColumns; ++column) {
    const uint8_t character =
        column < static_cast<int>(notice.size()) ? static_cast<uint8_t>(notice[column]) : ' ';
    for (int y = 0; y < cell.height && top + y >= 0; ++y) {
      for (int x = 0; x < cell.width && column * cell.width + x < frame.width; ++x) {
        const bool on = font != nullptr && font->Pixel(character, x, y);
        frame.pixels[static_cast<size_t>(top + y) * frame.width + column * cell.width + x] =
            on ? 0x000000 : 0xAAAAAA;
      }
    }
  }
}

bool WindowMachine::Present() {
  if (displayLost_) return false;
  const int64_t now = clock_.NowNs();
  lastPresentNs_ = now;
  display_.DrawWrittenCells();
  const RasterPhase phase = RasterPhase::At(now);
  const std::string& notice = notices_.RowAt(now);
  RasterInputs(display_, mouse_.get(), phase, inputs_);
  inputs_.push_back(static_cast<uint8_t>(notices_.changes()));  // a new notice, or none
  // One pointer on the picture: the host's own stands aside while the PC's is drawn, and comes
  // back when the program hides it, so that the mouse is never lost nor shown twice.
  const bool pcPointer = PcPointerDrawn();
  if (pcPointer != hostPointerHidden_) {
    SDL_ShowCursor(pcPointer ? SDL_DISABLE : SDL_ENABLE);
    hostPointerHidden_ = pcPointer;
  }
  // The picture is drawn again only when what it shows changed (a blink, a write, the mouse).
  if (inputs_ != shownInputs_) {
    RasterizeDisplay(display_, mouse_.get(), options_.fonts, phase, frame_);
    if (!notice.empty()) DrawNotice(notice, frame_);
    shownInputs_ = inputs_;
  }
  const bool shown = renderer_->Show(frame_);
  FollowHostPointer();
  return shown;
}

void WindowMachine::FollowHostPointer() {
  // The PC's mouse is relative: its driver's reset put the pointer in the middle, and a mode
  // switch kept it at the old mode's pixels, and the next move went on from there. The host's
  // pointer is absolute, and every move or click already lands where it is; the drawn pointer
  // must stand there too, not at the middle until the mouse is moved.
  if (!mouse_) return;
  const PointerPlace place{mouse_->resets(), mouse_->screenWidth(), mouse_->screenHeight()};
  if (place == followedPlace_) return;
  followedPlace_ = place;
  if (!hostPointerInside_) return;
  int x = 0;
  int y = 0;
  SDL_GetMouseState(&x, &y);
  AddMouse(buttonsHeld_ != 0 ? MouseEvent::Action::kDrag : MouseEvent::Action::kMove, 0, x, y);
}

bool WindowMachine::PcPointerDrawn() const {
  // As RasterizeDisplay draws it: in text mode only on the page shown.
  if (!mouse_ || !mouse_->PointerVisible()) return false;
  return display_.graphicsMode() != GraphicsMode::kNone || mouse_->displayPage() == 0;
}

void WindowMachine::PresentWhenDue() {
  if (clock_.NowNs() - lastPresentNs_ >= kPresentEveryNs) Present();
}

void WindowMachine::Sleep(int64_t durationNs) {
  const int64_t end = clock_.NowNs() + durationNs;
  // A short sleep is a step of a transition: shown with the others at the usual pace.
  if (durationNs >= kPresentEveryNs) {
    Present();
  } else {
    PresentWhenDue();
  }
  for (int64_t now = clock_.NowNs(); now < end; now = clock_.NowNs()) {
    clock_.SleepNs(std::min(end - now, RasterPhase::UntilChangeNs(now)));
    if (clock_.NowNs() < end) Present();
  }
  PumpSdl();
}

void WindowMachine::TakeScreenshot() {
  std::string error;
  if (!screenshots_.Take(display_, mouse_.get(), error)) Notice(error);
}

void WindowMachine::WriteNumberedScreenshot() {
  if (!options_.screenshot.enabled()) {
    Notice("Print Screen needs --screenshot=FILE.png to know where to write");
    return;
  }
  std::string stem = options_.screenshot.path;
  if (stem.size() > 4 && stem.ends_with(".png")) stem.resize(stem.size() - 4);
  // The first free number: a file already there is never written over.
  std::string path;
  for (int n = 1; n <= kLastScreenshotNumber && (path.empty() || Exists(path)); ++n) {
    path = stem + "-" + std::to_string(n) + ".png";
  }
  if (Exists(path)) {
    Notice("Print Screen: " + stem + "-1.png to -" + std::to_string(kLastScreenshotNumber) +
           ".png are all taken");
    return;
  }
  display_.DrawWrittenCells();
  RasterFrame frame;
  RasterizeDisplay(display_, mouse_.get(), options_.fonts, {}, frame);
  ScanDoubleShortScreens(frame);
  std::string error;
  if (WriteImageFile(path, frame, options_.screenshot.encode, error)) {
    noticed_.erase("Screen written to " + path);
    Notice("Screen written to " + path);
  } else {
    Notice(error);
  }
}

void WindowMachine::AddMouse(MouseEvent::Action action, uint8_t button, int windowX, int windowY) {
  int px = 0;
  int py = 0;
  renderer_->ToPicture(windowX, windowY, px, py);
  MouseEvent event;
  event.action = action;
  event.button = button;
  event.buttons = buttonsHeld_;
  if (display_.graphicsMode() == GraphicsMode::kNone) {
    // The driver's text screen: 640 x 200 pixels over the 80 x 25 cells.
    const int width = std::max(frame_.width, 1);
    const int height = std::max(frame_.height, 1);
    event.x = px * Mouse::kScreenWidth / width;
    event.y = py * Mouse::kScreenHeight / height;
  } else {
    event.x = px;
    event.y = py;
  }
  event.column = event.x / 8 + 1;
  event.row = event.y / 8 + 1;
  events_.push_back(event);
}

void WindowMachine::TakeSdlEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      events_.push_back(InputEvent::Interrupt(SIGHUP));
      break;
    case SDL_WINDOWEVENT:
      renderer_->Invalidate();
      if (event.window.event == SDL_WINDOWEVENT_ENTER) hostPointerInside_ = true;
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) hostPointerInside_ = false;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool released = event.type == SDL_KEYUP;
      if (event.key.keysym.scancode == SDL_SCANCODE_PRINTSCREEN) {
        // One picture a press: a key held down repeats, and would write one file a repeat.
        if (!released && event.key.repeat == 0) WriteNumberedScreenshot();
        break;
      }
      PcKey key;
      KeyEvent pc;
      if (PcKeyOf(event.key.keysym.scancode, key) &&
          KeyForMakeCode(key.makeCode, key.extended, released, ShiftFlagsOf(event.key.keysym.mod),
                         pc)) {
        events_.push_back(pc);
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const uint8_t button = ButtonOf(event.button.button);
      if (button == 0) break;
      const bool press = event.type == SDL_MOUSEBUTTONDOWN;
      buttonsHeld_ = static_cast<uint8_t>(press ? buttonsHeld_ | button : buttonsHeld_ & ~button);
      AddMouse(press ? MouseEvent::Action::kPress : MouseEvent::Action::kRelease, button,
               event.button.x, event.button.y);
      break;
    }
    case SDL_MOUSEMOTION:
      hostPointerInside_ = true;
      AddMouse(buttonsHeld_ != 0 ? MouseEvent::Action::kDrag : MouseEvent::Action::kMove, 0,
               event.motion.x, event.motion.y);
      break;
    default:
      break;
  }
}

void WindowMachine::PumpSdl() {
  if (displayLost_) {
    // The window is gone as if it had been closed, but the run has failed.
    if (!interruptDelivered_) {
      interruptDelivered_ = true;
      InterruptFlag::HostFailed();
      events_.push_back(InputEvent::Interrupt(SIGHUP));
    }
    return;
  }
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) TakeSdlEvent(event);
  // SIGINT, SIGTERM and SIGHUP reach the keyboard as an interruption, once.
  if (!interruptDelivered_ && InterruptFlag::signal() != 0) {
    interruptDelivered_ = true;
    events_.push_back(InputEvent::Interrupt(InterruptFlag::signal()));
  }
}

bool WindowMachine::WindowKeys::Next(InputEvent& event) {
  machine_.PresentWhenDue();
  if (machine_.events_.empty()) machine_.PumpSdl();
  if (machine_.events_.empty()) return false;
  event = machine_.events_.front();
  machine_.events_.pop_front();
  return true;
}

void WindowMachine::WindowKeys::WaitNs(Clock& clock, int64_t timeoutNs) {
  (void)clock;  // the window's wait keeps real time
  machine_.Present();
  machine_.TakeScreenshot();
  machine_.PumpSdl();
  if (!machine_.events_.empty() || timeoutNs <= 0) return;
  const int64_t now = machine_.clock_.NowNs();
  int64_t waitNs = std::min(timeoutNs, RasterPhase::UntilChangeNs(now));
  if (const int64_t change = machine_.notices_.UntilChangeNs(now); change >= 0) {
    waitNs = std::min(waitNs, change);
  }
  if (machine_.displayLost_) {
    machine_.clock_.SleepNs(waitNs);
    return;
  }
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, static_cast<int>((waitNs + 999'999) / 1'000'000)) != 0) {
    machine_.TakeSdlEvent(event);
  }
}

}  // namespace vocamire
