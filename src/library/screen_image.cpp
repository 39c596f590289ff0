#include "library/screen_image.h"

#include <algorithm>

#include "library/codec.h"
#include "library/library_status.h"

namespace vocamire {
namespace {

using namespace screen_image;

// Appends one screen block (3-byte head, stream) holding bytes, compressed the compressor's way.
void AppendBlock(std::vector<uint8_t>& out, std::span<const uint8_t> bytes) {
  uint8_t method = ChooseCompression(bytes).method;
  std::vector<uint8_t> stream;
  if (!bytes.empty()) {
    // A block of an image that fits the cell buffer always fits this area.
    std::vector<uint8_t> area(kSoundHeadBytes + kMaxPayloadBytes);
    uint16_t storedSize = 0;
    Status status = kStatusOk;
    Compress(bytes, area, storedSize, status);
    method = area[0];
    stream.assign(area.begin() + kSoundHeadBytes, area.begin() + kSoundHeadBytes + storedSize);
  }
  out.push_back(method);
  out.push_back(static_cast<uint8_t>(stream.size()));
  out.push_back(static_cast<uint8_t>(stream.size() >> 8));
  out.insert(out.end(), stream.begin(), stream.end());
}

}  // namespace

Status ExpandScreenImage(std::span<const uint8_t> payload, ScreenImageHead& head,
                         std::span<uint8_t> cells) {
  if (payload.size() > kMaxPayloadBytes || payload.size() < kHeadBytes) {
    return library_status::kDataError;
  }
  head.row = payload[0];
  head.column = payload[1];
  head.width = payload[2];
  head.height = payload[3];
  std::span<const uint8_t> blocks = payload.subspan(kHeadBytes);
  head.colourTable.reset();
  if (payload[4] != 0) {
    if (blocks.size() < kColourTableEntries) return library_status::kDataError;
    ColourTable table;
    std::copy_n(blocks.begin(), kColourTableEntries, table.begin());
    head.colourTable = table;
    blocks = blocks.subspan(kColourTableEntries);
  }
  const size_t count = head.cells();
  if (count > kCellBufferCells || count * 2 > cells.size()) return library_status::kDataError;
  for (size_t start = 0; start < 2; ++start) {
    size_t produced = 0;
    if (ExpandScreenBlock(blocks, cells.first(count * 2), start, produced) !=
            ExpandEnd::kComplete ||
        produced != count) {
      return library_status::kDataError;
    }
  }
  return kStatusOk;
}

Status DecodeScreenImage(std::span<const uint8_t> payload, ScreenImage& image) {
  std::vector<uint8_t> cells(kCellBufferCells * 2);
  ScreenImageHead head;
  if (Status status = ExpandScreenImage(payload, head, cells); status != kStatusOk) return status;
  ScreenImage decoded;
  decoded.row = head.row;
  decoded.column = head.column;
  decoded.width = head.width;
  decoded.height = head.height;
  decoded.colourTable = head.colourTable;
  for (size_t i = 0; i < head.cells(); ++i) {
    decoded.characters.push_back(cells[2 * i]);
    decoded.attributes.push_back(cells[2 * i + 1]);
  }
  image = std::move(decoded);
  return kStatusOk;
}

Status EncodeScreenImage(const ScreenImage& image, std::vector<uint8_t>& payload) {
  if (image.characters.size() != image.cells() || image.attributes.size() != image.cells() ||
      image.cells() > kCellBufferCells) {
    return library_status::kDataError;
  }
  std::vector<uint8_t> out = {image.row, image.column, image.width, image.height,
                              static_cast<uint8_t>(image.colourTable ? 1 : 0)};
  if (image.colourTable)
    out.insert(out.end(), image.colourTable->begin(), image.colourTable->end());
  AppendBlock(out, image.characters);
  AppendBlock(out, image.attributes);
  payload = std::move(out);
  return kStatusOk;
}

}  // namespace vocamire
