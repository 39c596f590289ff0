#include "platform/sdl/pc_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/stat.h>

#include <memory>

#include "platform/devices/code_page_437.h"

namespace vocamire {
namespace {

struct LibraryCloser {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};

bool IsFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::vector<std::string> PcFontFolders(
    const std::function<std::optional<std::string>(const std::string&)>& environment) {
  if (std::optional<std::string> folder = environment("VOCAMIRE_FONT_DIR")) return {*folder};
  return {"/usr/local/share/fonts/pc", "/usr/share/fonts/pc"};
}

bool LoadPcFontFile(const std::string& path, int cellWidth, int cellHeight, BitmapFont& font,
                    std::string& error) {
  FT_Library rawLibrary = nullptr;
  if (FT_Init_FreeType(&rawLibrary) != 0) {
    error = "the font library cannot start";
    return false;
  }
  std::unique_ptr<FT_LibraryRec_, LibraryCloser> library(rawLibrary);
  FT_Face rawFace = nullptr;
  if (FT_New_Face(library.get(), path.c_str(), 0, &rawFace) != 0) {
    error = path + " is not a font file";
    return false;
  }
  std::unique_ptr<FT_FaceRec_, FaceCloser> face(rawFace);
  // The outlines are drawn on a grid of whole pixels: at the size where the font's height is
  // the cell's, each of them is one pixel.
  const int heightUnits = face->ascender - face->descender;
  if (!FT_IS_SCALABLE(face.get()) || heightUnits <= 0) {
    error = path + " is not a pixel font of the PC's";
    return false;
  }
  const int ppem = cellHeight * face->units_per_EM / heightUnits;
  if (FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(ppem)) != 0) {
    error = path + " cannot be drawn at " + std::to_string(cellHeight) + " pixels";
    return false;
  }
  const int ascender = face->ascender * ppem / face->units_per_EM;
  font = BitmapFont(cellWidth, cellHeight);
  int drawn = 0;
  for (int code = 0; code < 256; ++code) {
    const FT_UInt index = FT_Get_Char_Index(face.get(), Cp437ToUnicode(static_cast<uint8_t>(code)));
    if (index == 0 || FT_Load_Glyph(face.get(), index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
      continue;  // a blank
    }
    const FT_GlyphSlot glyph = face->glyph;
    if ((glyph->advance.x >> 6) != cellWidth) {
      error = path + " does not have " + std::to_string(cellWidth) + "-pixel cells";
      return false;
    }
    const FT_Bitmap& bitmap = glyph->bitmap;
    ++drawn;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      const int y = ascender - glyph->bitmap_top + static_cast<int>(row);
      uint16_t bits = 0;
      for (unsigned column = 0; column < bitmap.width; ++column) {
        const int x = glyph->bitmap_left + static_cast<int>(column);
        const uint8_t byte = bitmap.buffer[static_cast<int>(row) * bitmap.pitch + column / 8];
        if (x >= 0 && x < 16 && ((byte >> (7 - column % 8)) & 1) != 0) {
          bits = static_cast<uint16_t>(bits | (0x8000u >> x));
        }
      }
      font.SetRow(static_cast<uint8_t>(code), y,
                  static_cast<uint16_t>(font.Row(static_cast<uint8_t>(code), y) | bits));
    }
  }
  if (drawn < 200) {
    error = path + " lacks most of code page 437";
    return false;
  }
  return true;
}

bool LoadPcFonts(const std::vector<std::string>& folders, FontSet& fonts, std::string& error) {
  for (const std::string& folder : folders) {
    if (!IsFile(folder + "/" + kPcFontFiles[0].name)) continue;
    for (const PcFontFile& file : kPcFontFiles) {
      BitmapFont font(file.cellWidth, file.cellHeight);
      if (!LoadPcFontFile(folder + "/" + file.name, file.cellWidth, file.cellHeight, font, error)) {
        return false;
      }
      fonts.Add(std::move(font));
    }
    return true;
  }
  std::string where;
  for (const std::string& folder : folders) where += (where.empty() ? "" : ", ") + folder;
  error = std::string("no PC font found (") + kPcFontFiles[0].name + " in " + where +
          "): install the Debian package fonts-pc";
  return false;
}

}  // namespace vocamire
