#include "platform/sdl/png_writer.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>

namespace vocamire {
namespace {

struct Output {
  std::vector<uint8_t>* bytes;
  std::string* error;
};

void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* output = static_cast<Output*>(png_get_io_ptr(png));
  output->bytes->insert(output->bytes->end(), data, data + length);
}

void Flush(png_structp) {}

void OnError(png_structp png, png_const_charp message) {
  auto* output = static_cast<Output*>(png_get_error_ptr(png));
  *output->error = message;
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// What libpng writes: kept out of the function that calls setjmp, whose locals a longjmp
// may leave clobbered.
struct Image {
  png_uint_32 width;
  png_uint_32 height;
  bool palette;
  png_bytep* rows;
  png_color* entries;
  int entryCount;
};

bool Write(const Image& image, Output& output) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &output, OnError, OnWarning);
  if (png == nullptr) {
    *output.error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    if (output.error->empty()) *output.error = "out of memory";
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &output, WriteBytes, Flush);
  png_set_IHDR(png, info, image.width, image.height, image.palette ? 4 : 8,
               image.palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (image.palette) png_set_PLTE(png, info, image.entries, image.entryCount);
  png_set_compression_level(png, 9);
  png_set_rows(png, info, image.rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool EncodePng(const RasterFrame& frame, std::vector<uint8_t>& bytes, std::string& error) {
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() != static_cast<size_t>(frame.width) * frame.height) {
    error = "an empty picture";
    return false;
  }
  // The colours, for a palette where they are few.
  std::vector<uint32_t> colours;
  for (uint32_t pixel : frame.pixels) {
    if (std::find(colours.begin(), colours.end(), pixel) != colours.end()) continue;
    colours.push_back(pixel);
    if (colours.size() > 16) break;
  }
  const bool palette = colours.size() <= 16;
  const size_t width = static_cast<size_t>(frame.width);
  std::vector<uint8_t> rows(palette ? (width + 1) / 2 * frame.height : width * 3 * frame.height);
  const size_t stride = rows.size() / static_cast<size_t>(frame.height);
  for (size_t y = 0; y < static_cast<size_t>(frame.height); ++y) {
    uint8_t* row = rows.data() + y * stride;
    for (size_t x = 0; x < width; ++x) {
      const uint32_t pixel = frame.pixels[y * width + x];
      if (palette) {
        const auto index = static_cast<uint8_t>(std::find(colours.begin(), colours.end(), pixel) -
                                                colours.begin());
        row[x / 2] = static_cast<uint8_t>(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
      } else {
        row[3 * x] = static_cast<uint8_t>(pixel >> 16);
        row[3 * x + 1] = static_cast<uint8_t>(pixel >> 8);
        row[3 * x + 2] = static_cast<uint8_t>(pixel);
      }
    }
  }

  std::vector<png_bytep> rowPointers(static_cast<size_t>(frame.height));
  for (size_t y = 0; y < rowPointers.size(); ++y) rowPointers[y] = rows.data() + y * stride;
  std::vector<png_color> entries;
  for (uint32_t colour : colours) {
    entries.push_back({static_cast<png_byte>(colour >> 16), static_cast<png_byte>(colour >> 8),
                       static_cast<png_byte>(colour)});
  }
  std::vector<uint8_t> out;
  Output output{&out, &error};
  const Image image{static_cast<png_uint_32>(frame.width),
                    static_cast<png_uint_32>(frame.height),
                    palette,
                    rowPointers.data(),
                    entries.data(),
                    static_cast<int>(entries.size())};
  if (!Write(image, output)) return false;
  bytes = std::move(out);
  return true;
}

}  // namespace vocamire
