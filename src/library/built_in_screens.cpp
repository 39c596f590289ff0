#include "library/built_in_screens.h"

#include <string_view>
#include <vector>

#include "library/screen_image.h"

namespace vocamire {
namespace {

constexpr ColourTable kNoticeColours = {0x17, 0x1A, 0x1B, 0x1E, 0x1F, 0x03, 0x07, 0x0B, 0x0E, 0x0F,
                                        0x70, 0x71, 0x74, 0x76, 0x7B, 0x30, 0x70, 0x61, 0x6E, 0x6F};
constexpr ColourTable kFrameColours = {0x17, 0x1A, 0x1B, 0x1E, 0x1F, 0x03, 0x07, 0x0B, 0x0E, 0x0F,
                                       0x70, 0x71, 0x74, 0x76, 0x7B, 0x7E, 0x60, 0x61, 0x6E, 0x6F};

// A double-line frame round blanks, every cell in one colour, with text on the fourth row
// from textColumn (1-based within the image).
ScreenImage FramedLine(uint8_t row, uint8_t column, uint8_t width, uint8_t height,
                       const ColourTable& colours, uint8_t colour, std::string_view text,
                       size_t textColumn) {
  ScreenImage image{row, column, width, height, colours, {}, {}};
  // Code page 437's double-line frame: corners, then the horizontal and vertical edges.
  constexpr uint8_t kTopLeft = 0xC9, kTopRight = 0xBB, kBottomLeft = 0xC8, kBottomRight = 0xBC;
  constexpr uint8_t kHorizontal = 0xCD, kVertical = 0xBA;
  for (size_t r = 0; r < height; ++r) {
    const bool top = r == 0;
    const bool bottom = r + 1 == height;
    for (size_t c = 0; c < width; ++c) {
      const bool left = c == 0;
      const bool right = c + 1 == width;
      uint8_t character = ' ';
      if (top || bottom) {
        character = left    ? (top ? kTopLeft : kBottomLeft)
                    : right ? (top ? kTopRight : kBottomRight)
                            : kHorizontal;
      } else if (left || right) {
        character = kVertical;
      }
      image.characters.push_back(character);
    }
  }
  for (size_t i = 0; i < text.size(); ++i) {
    image.characters[3 * width + textColumn - 1 + i] = static_cast<uint8_t>(text[i]);
  }
  image.attributes.assign(image.cells(), colour);
  return image;
}

ScreenImage PromptFrame() {
  constexpr std::string_view kText = "Please answer <Y>es or <N>o or press <Esc> to cancel.";
  constexpr size_t kTextColumn = 11;  // after the frame and 9 blanks
  ScreenImage image = FramedLine(9, 3, 74, 5, kFrameColours, 5, kText, kTextColumn);
  constexpr uint8_t kWidth = 74;
  for (size_t r = 1; r <= 2; ++r) {
    for (size_t c = 1; c + 1 < kWidth; ++c) image.attributes[r * kWidth + c] = 1;
  }
  // The nine blanks before the text.
  for (size_t c = 1; c + 1 < kTextColumn; ++c) image.attributes[3 * kWidth + c] = 1;
  // The letters inside the angle brackets: Y, N and Esc.
  bool inside = false;
  for (size_t i = 0; i < kText.size(); ++i) {
    if (kText[i] == '<' || kText[i] == '>') {
      inside = kText[i] == '<';
      continue;
    }
    if (inside) image.attributes[3 * kWidth + kTextColumn - 1 + i] = 4;
  }
  return image;
}

std::vector<uint8_t> Stored(const ScreenImage& image) {
  std::vector<uint8_t> payload;
  EncodeScreenImage(image, payload);
  return payload;
}

}  // namespace

std::span<const uint8_t> NoticeImage() {
  static const std::vector<uint8_t> image =
      Stored(FramedLine(11, 5, 71, 8, kNoticeColours, 13, "Building a new library....", 23));
  return image;
}

std::span<const uint8_t> MessageFrameImage() {
  static const std::vector<uint8_t> image =
      Stored(FramedLine(9, 3, 74, 5, kFrameColours, 4, "Press a key to continue.", 25));
  return image;
}

std::span<const uint8_t> PromptFrameImage() {
  static const std::vector<uint8_t> image = Stored(PromptFrame());
  return image;
}

}  // namespace vocamire
