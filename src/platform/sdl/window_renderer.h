#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/devices/screen_raster.h"

namespace vocamire {

// Shows pictures of the display in an SDL window as a monitor of the PC's showed them: the
// picture at the adapter's own resolution (RasterizeDisplay), scaled to the largest 4:3 area
// of the window with black bars round it. Scaling is "sharp": an integer enlargement by pixel
// repetition, then a smooth reduction to the area, so glyphs stay crisp at any window size and
// every source pixel keeps an even size.
//
// Single-threaded: the thread that made the window.
class WindowRenderer {
 public:
  // A renderer for the window (software rendering where asked: the tests' offscreen driver).
  // Null with SDL's reason when it cannot be made.
  static std::unique_ptr<WindowRenderer> Create(SDL_Window* window, bool software,
                                                std::string& error);
  ~WindowRenderer();
  WindowRenderer(const WindowRenderer&) = delete;
  WindowRenderer& operator=(const WindowRenderer&) = delete;

  // Shows frame (unchanged pictures are drawn again only after Invalidate or a new window
  // size). True when it drew.
  bool Show(const RasterFrame& frame);
  // The window's contents are lost (exposed, resized): the next Show draws.
  void Invalidate() { valid_ = false; }

  // The picture pixel under a window position (clamped into the picture).
  void ToPicture(int windowX, int windowY, int& x, int& y) const;
  // The 4:3 area of the window the picture fills, in the renderer's pixels.
  SDL_Rect area() const;

  SDL_Renderer* renderer() { return renderer_; }

 private:
  WindowRenderer() = default;
  bool Prepare(const RasterFrame& frame, const SDL_Rect& area);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* picture_ = nullptr;   // the frame, streamed
  SDL_Texture* enlarged_ = nullptr;  // the frame times a whole factor, drawn by repetition
  int pictureWidth_ = 0;
  int pictureHeight_ = 0;
  int enlargedWidth_ = 0;
  int enlargedHeight_ = 0;
  RasterFrame shown_;
  SDL_Rect shownArea_{};
  bool valid_ = false;
};

}  // namespace vocamire
