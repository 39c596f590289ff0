// The window machine on SDL's offscreen driver: keys with their releases and shift states,
// the mouse in cells and pixels, the picture with the PC's glyphs, screenshots, the close.
#include "platform/sdl/window_machine.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <vector>

#include "fakes/temp_dir.h"
#include "platform/devices/bitmap_font.h"
#include "platform/sdl/pc_fonts.h"
#include "platform/sdl/png_writer.h"

namespace vocamire {
namespace {

const FontSet& Fonts() {
  static FontSet fonts;
  static const bool loaded = [] {
    std::string error;
    return LoadPcFonts({"/usr/share/fonts/pc"}, fonts, error);
  }();
  EXPECT_TRUE(loaded);
  return fonts;
}

std::unique_ptr<WindowMachine> Open(EmulatedAdapter adapter = EmulatedAdapter::kVga,
                                    std::string screenshot = {}) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  AudioOptions audio;
  audio.backend = AudioOptions::Backend::kNone;
  WindowMachine::Options options;
  options.adapter = adapter;
  options.fonts = &Fonts();
  options.hidden = true;
  if (!screenshot.empty()) options.screenshot = {screenshot, nullptr, &EncodePng};
  std::string error;
  std::unique_ptr<WindowMachine> machine = WindowMachine::Create(audio, options, nullptr, error);
  EXPECT_TRUE(machine) << error;
  return machine;
}

void PushKey(SDL_Scancode scancode, bool down, uint16_t modifiers = KMOD_NONE,
             bool repeat = false) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.scancode = scancode;
  event.key.keysym.mod = modifiers;
  SDL_PushEvent(&event);
}

TEST(WindowMachineTest, KeysArriveAsThePcGivesThemWithReleasesAndShiftStates) {
  std::unique_ptr<WindowMachine> machine = Open();
  ASSERT_TRUE(machine);
  Keyboard& keyboard = machine->keyboard();
  PushKey(SDL_SCANCODE_LCTRL, true, KMOD_LCTRL);
  PushKey(SDL_SCANCODE_ESCAPE, true, KMOD_LCTRL);
  ASSERT_TRUE(keyboard.HasKey());
  EXPECT_EQ(keyboard.shiftState & kCtrlHeld, kCtrlHeld);
  const KeyEvent esc = keyboard.ReadKey();
  EXPECT_EQ(esc.scanCode, 0x01);
  EXPECT_EQ(esc.charCode, 0x1B);
  EXPECT_EQ(esc.shiftFlags, kCtrlHeld);
  // The releases come to the key-stop handler's hook; Ctrl's clears the state.
  PushKey(SDL_SCANCODE_ESCAPE, false, KMOD_LCTRL);
  PushKey(SDL_SCANCODE_LCTRL, false, KMOD_NONE);
  InputEvent event;
  ASSERT_TRUE(keyboard.NextHostEvent(event));
  EXPECT_TRUE(event.key.released);
  EXPECT_EQ(event.key.scanCode, 0x01);
  ASSERT_TRUE(keyboard.NextHostEvent(event));
  EXPECT_EQ(event.key.scanCode, 0x1D);
  EXPECT_EQ(keyboard.shiftState & kCtrlHeld, 0);
  // Right Shift and Caps Lock as they are.
  PushKey(SDL_SCANCODE_Q, true, KMOD_RSHIFT | KMOD_CAPS);
  const KeyEvent q = keyboard.ReadKey();
  EXPECT_EQ(q.scanCode, 0x10);
  EXPECT_EQ(q.charCode, 'q');
  EXPECT_EQ(keyboard.shiftState & 0x7F, kRightShiftHeld | kCapsLockOn);
}

TEST(WindowMachineTest, TheMouseIsReportedInCellsOfTheTextScreen) {
  std::unique_ptr<WindowMachine> machine = Open();
  ASSERT_TRUE(machine);
  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.x = 480;  // the window's middle: picture pixel (360, 200)
  event.button.y = 360;
  SDL_PushEvent(&event);
  Mouse& mouse = machine->mouse();
  mouse.Update();
  EXPECT_EQ(mouse.buttons(), kMouseLeft);
  EXPECT_EQ(mouse.x(), 320);
  EXPECT_EQ(mouse.y(), 100);
  EXPECT_EQ(mouse.column(), 41);
  EXPECT_EQ(mouse.row(), 13);
}

TEST(WindowMachineTest, AGraphicsModeReportsItsOwnPixels) {
  std::unique_ptr<WindowMachine> machine = Open(EmulatedAdapter::kEga);
  ASSERT_TRUE(machine);
  ASSERT_TRUE(machine->display().SetGraphicsMode(GraphicsMode::kEga));
  machine->mouse().SetScreenSize(640, 350);
  machine->Present();
  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.button = SDL_BUTTON_RIGHT;
  event.button.x = 959;
  event.button.y = 719;
  SDL_PushEvent(&event);
  machine->mouse().Update();
  EXPECT_EQ(machine->mouse().buttons(), kMouseRight);
  EXPECT_EQ(machine->mouse().x(), 639);
  EXPECT_EQ(machine->mouse().y(), 349);
}

// The host's pointer is absolute: after the driver's reset (which centres the PC's relative
// pointer) and after a mode switch, the drawn pointer stands where the host's is, where the
// next click will land, not at the middle until the mouse is moved.
TEST(WindowMachineTest, AfterAResetOrAModeSwitchThePointerStandsWhereTheHostsIs) {
  std::unique_ptr<WindowMachine> machine = Open(EmulatedAdapter::kEga);
  ASSERT_TRUE(machine);
  machine->Present();
  SDL_WarpMouseInWindow(machine->window(), 240, 180);  // a quarter of the way in
  Mouse& mouse = machine->mouse();
  mouse.Update();
  const int x = mouse.x();
  const int y = mouse.y();
  EXPECT_NEAR(x, 160, 1);  // of the text screen's 640 x 200
  EXPECT_NEAR(y, 50, 1);
  mouse.Reset();
  EXPECT_EQ(mouse.x(), 320);  // the driver's centre, as on the PC
  machine->Present();
  mouse.Update();
  EXPECT_EQ(mouse.x(), x);
  EXPECT_EQ(mouse.y(), y);

  ASSERT_TRUE(machine->display().SetGraphicsMode(GraphicsMode::kEga));
  mouse.SetScreenSize(640, 350);
  machine->Present();  // the picture in the mode's pixels, and the pointer following
  machine->Present();
  mouse.Update();
  EXPECT_NEAR(mouse.x(), 160, 1);  // of the mode's 640 x 350
  EXPECT_NEAR(mouse.y(), 87, 1);
}

TEST(WindowMachineTest, ThePictureShowsTheTextPageInThePcsGlyphs) {
  std::unique_ptr<WindowMachine> machine = Open(EmulatedAdapter::kCga);
  ASSERT_TRUE(machine);
  Display& display = machine->display();
  display.SetCursorShape(0x2000);
  display.page(0)[0] = 221;  // the left half block, white on black
  display.page(0)[1] = 0x0F;
  machine->Present();
  const RasterFrame& frame = machine->frame();
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 200);
  for (int y = 0; y < 8; ++y) {
    EXPECT_EQ(frame.At(3, y), 0xFFFFFFu) << y;
    EXPECT_EQ(frame.At(4, y), 0u) << y;
  }
}

// Over the window there is one pointer: the PC's while the program shows it (text and graphics
// modes alike), the host's own while the program hides it.
TEST(WindowMachineTest, ThePcPointerTakesTheHostPointersPlace) {
  std::unique_ptr<WindowMachine> machine = Open(EmulatedAdapter::kEga);
  ASSERT_TRUE(machine);
  Mouse& mouse = machine->mouse();
  machine->Present();
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  mouse.Show();
  machine->Present();
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  mouse.SetDisplayPage(1);  // a text page not shown: the PC's pointer is not drawn
  machine->Present();
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  mouse.SetDisplayPage(0);
  ASSERT_TRUE(machine->display().SetGraphicsMode(GraphicsMode::kEga));
  machine->Present();
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  mouse.Hide();
  machine->Present();
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

// A notice stands on the last text row, black on grey; one given while it stands waits for it
// rather than taking its place.
TEST(WindowMachineTest, ANoticeStandsOnTheLastRowAndTheNextWaitsForIt) {
  std::unique_ptr<WindowMachine> machine = Open(EmulatedAdapter::kCga);
  ASSERT_TRUE(machine);
  machine->Present();
  const RasterFrame& frame = machine->frame();
  const int lastRow = frame.height - 8;
  EXPECT_EQ(frame.At(0, lastRow), 0u);  // nothing there yet
  machine->Notice("first");
  EXPECT_EQ(frame.At(0, lastRow), 0xAAAAAAu);  // the leading blank, grey
  // The last row alone: the cursor above blinks with real time, which a loaded machine lets
  // pass between the two notices.
  const auto lastRowPixels = [&] {
    return std::vector<uint32_t>(
        frame.pixels.begin() + static_cast<ptrdiff_t>(lastRow) * frame.width, frame.pixels.end());
  };
  const std::vector<uint32_t> first = lastRowPixels();
  machine->Notice("second, later");
  EXPECT_TRUE(lastRowPixels() == first);
}

// Without --screenshot, Print Screen says on the last row why nothing was written.
TEST(WindowMachineTest, PrintScreenWithoutAFileSaysWhereItWouldNeedOne) {
  std::unique_ptr<WindowMachine> machine = Open();
  ASSERT_TRUE(machine);
  machine->Present();
  const RasterFrame& frame = machine->frame();
  const int lastRow = frame.height - 16;  // VGA's 16-line glyphs
  EXPECT_NE(frame.At(0, lastRow), 0xAAAAAAu);
  PushKey(SDL_SCANCODE_PRINTSCREEN, true);
  EXPECT_FALSE(machine->keyboard().HasKey());
  machine->Present();
  EXPECT_EQ(frame.At(0, lastRow), 0xAAAAAAu);  // the notice's leading blank, grey
}

TEST(WindowMachineTest, ClosingTheWindowIsAnInterruption) {
  std::unique_ptr<WindowMachine> machine = Open();
  ASSERT_TRUE(machine);
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
  EXPECT_EQ(machine->keyboard().interruptSignal(), SIGHUP);
}

TEST(WindowMachineTest, WaitsWriteTheScreenshotAndPrintScreenANumberedOne) {
  testing::TempDir dir;
  const std::filesystem::path shot = dir.path() / "screen.png";
  std::unique_ptr<WindowMachine> machine = Open(EmulatedAdapter::kVga, shot.string());
  ASSERT_TRUE(machine);
  machine->keyboard().WaitForHostEvent(machine->clock(), 1'000'000);
  EXPECT_TRUE(std::filesystem::exists(shot));
  PushKey(SDL_SCANCODE_PRINTSCREEN, true);
  PushKey(SDL_SCANCODE_PRINTSCREEN, true);
  EXPECT_FALSE(machine->keyboard().HasKey());  // the window keeps Print Screen
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "screen-1.png"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "screen-2.png"));
  // The key held down repeats: still the one picture of its press.
  PushKey(SDL_SCANCODE_PRINTSCREEN, true, KMOD_NONE, true);
  EXPECT_FALSE(machine->keyboard().HasKey());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "screen-3.png"));
}

// With every number taken, Print Screen writes over none of them.
TEST(WindowMachineTest, PrintScreenNeverWritesOverAFileThere) {
  testing::TempDir dir;
  const std::filesystem::path shot = dir.path() / "screen.png";
  for (int n = 1; n <= WindowMachine::kLastScreenshotNumber; ++n) {
    std::ofstream(dir.path() / ("screen-" + std::to_string(n) + ".png")) << "mine";
  }
  std::unique_ptr<WindowMachine> machine = Open(EmulatedAdapter::kVga, shot.string());
  ASSERT_TRUE(machine);
  PushKey(SDL_SCANCODE_PRINTSCREEN, true);
  EXPECT_FALSE(machine->keyboard().HasKey());
  std::ifstream last(dir.path() / "screen-9999.png");
  std::string text;
  last >> text;
  EXPECT_EQ(text, "mine");
}

TEST(WindowMachineTest, WithoutFontsThereIsNoWindow) {
  AudioOptions audio;
  audio.backend = AudioOptions::Backend::kNone;
  WindowMachine::Options options;
  FontSet empty;
  options.fonts = &empty;
  std::string error;
  EXPECT_FALSE(WindowMachine::Create(audio, options, nullptr, error));
  EXPECT_EQ(error, "the window has no PC font to draw with");
}

}  // namespace
}  // namespace vocamire
