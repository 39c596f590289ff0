#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/screen_image.h"
#include "sound/status.h"

namespace vocamire {

// A screen source: one screen image as text a person edits (content/screens/README.md has the
// whole format). A header names the entry and gives the position, the size and the optional
// colour table; then the characters, one code page 437 glyph a cell in UTF-8 (U+2400 for a
// NUL, which would otherwise read as a blank), each grid row between two bars; then the
// colours (1 to 9 and A to K for the table's entries 1 to 20) or the attributes (hex pairs);
// optionally the stored payload, kept where the compressor's own encoding would differ.
// Reading and writing lose nothing: Write then Read gives the source back, and a payload
// taken into a source and back is the same bytes.
struct ScreenSource {
  std::string name;  // the entry name, bytes of code page 437
  ScreenImage image;
  // The payload exactly as stored, when compressing image anew would give other bytes (a
  // library made by other means); empty otherwise. It always decodes to image.
  std::vector<uint8_t> storedPayload;

  bool operator==(const ScreenSource&) const = default;
};

// Where a source is wrong, 1-based; column counts characters (code points), not bytes.
struct SourceError {
  size_t line = 0;
  size_t column = 0;
  std::string message;
};

// Reads a source. False with the first error; source is unchanged then.
bool ReadScreenSource(std::string_view text, ScreenSource& source, SourceError& error);
// The text of a source, in the form Read takes: colours when there is a table and every number
// is 1 to 20, else attributes; the payload section only when storedPayload holds one.
std::string WriteScreenSource(const ScreenSource& source);

// The payload a source stands for: its stored payload, else its image compressed anew.
std::vector<uint8_t> ScreenSourcePayload(const ScreenSource& source);
// The source of a stored payload (the payload kept when compressing anew would differ).
// Status 0, or library_status::kDataError when it is not a whole image; source is unchanged
// then.
Status ScreenSourceFromPayload(std::string_view name, std::span<const uint8_t> payload,
                               ScreenSource& source);

}  // namespace vocamire
