// The window's picture, read back from SDL's offscreen driver: the display's pixels at their
// places in the 4:3 area, black bars round it, and window positions back to picture pixels.
#include "platform/sdl/window_renderer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <vector>

namespace vocamire {
namespace {

struct OffscreenWindow {
  OffscreenWindow(int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_HIDDEN);
    std::string error;
    renderer = WindowRenderer::Create(window, true, error);
    EXPECT_TRUE(renderer) << error;
  }
  ~OffscreenWindow() {
    renderer.reset();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  uint32_t Pixel(int x, int y) {
    uint32_t pixel = 0;
    SDL_Rect rect{x, y, 1, 1};
    SDL_RenderReadPixels(renderer->renderer(), &rect, SDL_PIXELFORMAT_RGB888, &pixel, 4);
    return pixel & 0xFFFFFF;
  }
  SDL_Window* window = nullptr;
  std::unique_ptr<WindowRenderer> renderer;
};

// A VGA-sized picture: red on the left, blue on the right, one white cell at the top left.
RasterFrame Picture() {
  RasterFrame frame{720, 400, std::vector<uint32_t>(720 * 400)};
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 720; ++x) {
      frame.pixels[static_cast<size_t>(y) * 720 + x] = x < 9 && y < 16 ? 0xFFFFFF
                                                       : x < 360       ? 0xAA0000
                                                                       : 0x0000AA;
    }
  }
  return frame;
}

TEST(WindowRendererTest, ThePictureFillsTheWindowsFourByThreeArea) {
  OffscreenWindow window(960, 720);
  ASSERT_TRUE(window.renderer);
  EXPECT_TRUE(window.renderer->Show(Picture()));
  EXPECT_FALSE(window.renderer->Show(Picture()));  // unchanged: not drawn again
  // 720 x 400 become 960 x 720: the white cell covers 12 x 28.8 pixels.
  EXPECT_EQ(window.Pixel(5, 13), 0xFFFFFFu);
  EXPECT_EQ(window.Pixel(20, 13), 0xAA0000u);
  EXPECT_EQ(window.Pixel(5, 40), 0xAA0000u);
  EXPECT_EQ(window.Pixel(470, 700), 0xAA0000u);
  EXPECT_EQ(window.Pixel(490, 10), 0x0000AAu);
  EXPECT_EQ(window.Pixel(959, 719), 0x0000AAu);
}

TEST(WindowRendererTest, AWiderWindowGetsBarsAndPositionsMapIntoThePicture) {
  OffscreenWindow window(1200, 720);
  ASSERT_TRUE(window.renderer);
  window.renderer->Show(Picture());
  const SDL_Rect area = window.renderer->area();
  EXPECT_EQ(area.x, 120);
  EXPECT_EQ(area.w, 960);
  EXPECT_EQ(area.h, 720);
  EXPECT_EQ(window.Pixel(60, 360), 0u);  // the bar
  EXPECT_EQ(window.Pixel(1150, 360), 0u);
  EXPECT_EQ(window.Pixel(125, 13), 0xFFFFFFu);
  int x = -1;
  int y = -1;
  window.renderer->ToPicture(120, 0, x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  window.renderer->ToPicture(1079, 719, x, y);
  EXPECT_EQ(x, 719);
  EXPECT_EQ(y, 399);
  window.renderer->ToPicture(600, 360, x, y);
  EXPECT_EQ(x, 360);
  EXPECT_EQ(y, 200);
  window.renderer->ToPicture(5, 900, x, y);  // outside: the nearest edge
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 399);
}

}  // namespace
}  // namespace vocamire
