#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "library/library_format.h"
#include "sound/status.h"

namespace vocamire {

// A screen image: a rectangle of text cells with its default position, stored compressed.
// Its stored form (the payload of a screen entry, and the layout of the built-in images) is
// a 5-byte head (row, column, width, height, table flag), the 20-entry colour table when the
// flag is not 0, then the character block and the attribute block (codec.h's screen blocks),
// each expanding to width x height bytes, row after row. With a table the attribute block
// holds colour numbers 1 to 20 that the table turns into attributes.
namespace screen_image {
constexpr size_t kHeadBytes = 5;
constexpr size_t kColourTableEntries = 20;
// The screen layer's cell buffer: no image may have more cells (80 x 25 is 2000).
constexpr size_t kCellBufferCells = 2452;
// A payload is read through the lookup's 8000-byte buffer.
constexpr size_t kMaxPayloadBytes = library_format::kMaxScreenPayloadBytes;
// What a colour number outside 1 to 20 is drawn as: the BIOS's own light grey on black, so a
// wrong number shows without hiding the rest of the image.
constexpr uint8_t kUnknownColourAttribute = 0x07;
}  // namespace screen_image

using ColourTable = std::array<uint8_t, screen_image::kColourTableEntries>;

// A screen image's contents, expanded: what a screen source describes and what the payload
// holds compressed.
struct ScreenImage {
  uint8_t row = 1;  // default top row and left column, 1-based
  uint8_t column = 1;
  uint8_t width = 0;
  uint8_t height = 0;
  std::optional<ColourTable> colourTable;
  std::vector<uint8_t> characters;  // width x height, row after row (code page 437)
  std::vector<uint8_t> attributes;  // the same order: colour numbers with a table, else attributes

  size_t cells() const { return size_t{width} * height; }
  bool operator==(const ScreenImage&) const = default;
};

// The head of a stored image.
struct ScreenImageHead {
  uint8_t row = 0;
  uint8_t column = 0;
  uint8_t width = 0;
  uint8_t height = 0;
  std::optional<ColourTable> colourTable;

  size_t cells() const { return size_t{width} * height; }
};

// Expands a stored image into cells (characters in the even bytes, attribute bytes or colour
// numbers in the odd ones), in one pass and without allocating: what drawing does first. Status
// 0, or library_status::kDataError (-6) when the payload is over 8000 bytes, its head or table
// is cut short, it has more cells than the cell buffer (or cells holds), or a block is cut short
// or does not expand to exactly width x height bytes; head and cells are then unspecified.
// Bytes after the attribute block are not looked at.
Status ExpandScreenImage(std::span<const uint8_t> payload, ScreenImageHead& head,
                         std::span<uint8_t> cells);

// The same, into an image's fields. image is unchanged on failure.
Status DecodeScreenImage(std::span<const uint8_t> payload, ScreenImage& image);

// The stored form of an image: each block compressed with the method the compressor chooses
// for it, the table flag 1 when there is a table. Status 0, or library_status::kDataError when
// the image's grids do not hold width x height bytes or it has more cells than the cell buffer;
// payload is unchanged on failure. (An image that fits the cell buffer always fits 8000 bytes.)
Status EncodeScreenImage(const ScreenImage& image, std::vector<uint8_t>& payload);

}  // namespace vocamire
