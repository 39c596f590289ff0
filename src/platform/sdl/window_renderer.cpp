#include "platform/sdl/window_renderer.h"

#include <algorithm>

namespace vocamire {

std::unique_ptr<WindowRenderer> WindowRenderer::Create(SDL_Window* window, bool software,
                                                       std::string& error) {
  std::unique_ptr<WindowRenderer> renderer(new WindowRenderer());
  renderer->window_ = window;
  // The software renderer draws into the window's own surface, never through OpenGL.
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const Uint32 flags =
      SDL_RENDERER_TARGETTEXTURE | (software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED);
  renderer->renderer_ = SDL_CreateRenderer(window, -1, flags);
  if (renderer->renderer_ == nullptr && !software) {
    renderer->renderer_ =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_SOFTWARE);
  }
  if (renderer->renderer_ == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  return renderer;
}

WindowRenderer::~WindowRenderer() {
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
}

SDL_Rect WindowRenderer::area() const {
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  SDL_Rect rect{0, 0, width, height};
  if (width * 3 > height * 4) {
    rect.w = height * 4 / 3;
    rect.x = (width - rect.w) / 2;
  } else {
    rect.h = width * 3 / 4;
    rect.y = (height - rect.h) / 2;
  }
  rect.w = std::max(rect.w, 1);
  rect.h = std::max(rect.h, 1);
  return rect;
}

void WindowRenderer::ToPicture(int windowX, int windowY, int& x, int& y) const {
  // Window positions are in the window's points; the area is in the renderer's pixels.
  int windowWidth = 1;
  int windowHeight = 1;
  int outputWidth = 1;
  int outputHeight = 1;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  const int64_t px = int64_t{windowX} * outputWidth / std::max(windowWidth, 1);
  const int64_t py = int64_t{windowY} * outputHeight / std::max(windowHeight, 1);
  const SDL_Rect rect = area();
  const int width = std::max(pictureWidth_, 1);
  const int height = std::max(pictureHeight_, 1);
  x = static_cast<int>(std::clamp<int64_t>((px - rect.x) * width / rect.w, 0, width - 1));
  y = static_cast<int>(std::clamp<int64_t>((py - rect.y) * height / rect.h, 0, height - 1));
}

bool WindowRenderer::Prepare(const RasterFrame& frame, const SDL_Rect& area) {
  if (picture_ == nullptr || frame.width != pictureWidth_ || frame.height != pictureHeight_) {
    if (picture_ != nullptr) SDL_DestroyTexture(picture_);
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 frame.width, frame.height);
    if (picture_ == nullptr) return false;
    SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
    pictureWidth_ = frame.width;
    pictureHeight_ = frame.height;
  }
  // The smallest whole factors that reach the area each way.
  const int across = std::max(1, (area.w + frame.width - 1) / frame.width);
  const int down = std::max(1, (area.h + frame.height - 1) / frame.height);
  const int width = frame.width * across;
  const int height = frame.height * down;
  if (enlarged_ == nullptr || width != enlargedWidth_ || height != enlargedHeight_) {
    if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
    enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                  width, height);
    if (enlarged_ == nullptr) return false;
    SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
    enlargedWidth_ = width;
    enlargedHeight_ = height;
  }
  return true;
}

bool WindowRenderer::Show(const RasterFrame& frame) {
  if (frame.width <= 0 || frame.height <= 0) return false;
  const SDL_Rect rect = area();
  const bool sameArea = rect.x == shownArea_.x && rect.y == shownArea_.y &&
                        rect.w == shownArea_.w && rect.h == shownArea_.h;
  if (valid_ && sameArea && frame == shown_) return false;
  if (!Prepare(frame, rect)) return false;
  SDL_UpdateTexture(picture_, nullptr, frame.pixels.data(), frame.width * 4);
  SDL_SetRenderTarget(renderer_, enlarged_);
  SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, enlarged_, nullptr, &rect);
  SDL_RenderPresent(renderer_);
  shown_ = frame;
  shownArea_ = rect;
  valid_ = true;
  return true;
}

}  // namespace vocamire
