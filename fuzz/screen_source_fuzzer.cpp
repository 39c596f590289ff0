// The screen source reader on arbitrary text: it never reads outside the text, and what it
// accepts is written and read back unchanged, its payload a whole image of the same cells.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "library/screen_image.h"
#include "library/screen_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vocamire;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ScreenSource source;
  SourceError error;
  if (!ReadScreenSource(text, source, error)) {
    if (error.line == 0 || error.column == 0 || error.message.empty()) std::abort();
    return 0;
  }
  const std::string written = WriteScreenSource(source);
  ScreenSource again;
  if (!ReadScreenSource(written, again, error) || !(again == source)) std::abort();
  if (WriteScreenSource(again) != written) std::abort();
  ScreenImage image;
  if (DecodeScreenImage(ScreenSourcePayload(source), image) != 0 || !(image == source.image)) {
    std::abort();
  }
  return 0;
}
