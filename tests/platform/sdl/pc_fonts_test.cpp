// The PC fonts from the fonts-pc package: every glyph pixel as the ROM has it.
#include "platform/sdl/pc_fonts.h"

#include <gtest/gtest.h>

#include "fakes/temp_dir.h"

namespace vocamire {
namespace {

const std::string kFolder = "/usr/share/fonts/pc";

BitmapFont Load(const char* name, int width, int height) {
  BitmapFont font(width, height);
  std::string error;
  EXPECT_TRUE(LoadPcFontFile(kFolder + "/" + name, width, height, font, error)) << error;
  return font;
}

TEST(PcFontsTest, TheCgaGlyphsAreTheRomsBits) {
  const BitmapFont cga = Load("Px_IBM_CGA.ttf", 8, 8);
  // The left half block and the single horizontal line, row by row.
  for (int y = 0; y < 8; ++y) EXPECT_EQ(cga.Row(221, y), 0xF000) << y;
  const uint16_t line[8] = {0, 0, 0, 0, 0xFF00, 0, 0, 0};
  for (int y = 0; y < 8; ++y) EXPECT_EQ(cga.Row(196, y), line[y]) << y;
  // 'A' of the CGA: 30 78 CC CC FC CC CC 00.
  const uint16_t a[8] = {0x3000, 0x7800, 0xCC00, 0xCC00, 0xFC00, 0xCC00, 0xCC00, 0};
  for (int y = 0; y < 8; ++y) EXPECT_EQ(cga.Row('A', y), a[y]) << y;
  for (int y = 0; y < 8; ++y) EXPECT_EQ(cga.Row(' ', y), 0) << y;
  EXPECT_EQ(cga.Row(0xDB, 7), 0xFF00);  // the full block, to its last row
}

TEST(PcFontsTest, TheVgaLineCharactersReachTheNinthColumn) {
  const BitmapFont vga = Load("Px_IBM_VGA9.ttf", 9, 16);
  int lineRow = -1;
  for (int y = 0; y < 16; ++y) {
    if (vga.Row(0xC4, y) != 0) lineRow = y;
  }
  ASSERT_GE(lineRow, 0);
  EXPECT_EQ(vga.Row(0xC4, lineRow), 0xFF80);  // all nine columns
  EXPECT_EQ(vga.Row('A', 0), 0);
  EXPECT_EQ(vga.Row('A', 2), 0x1000);  // the VGA's A: its top at row 2
  EXPECT_FALSE(vga.Pixel('-', 8, 7));  // letters keep the ninth column blank
  EXPECT_EQ(vga.Row(0x01, 0), 0);      // the smiling face, below its first row
  EXPECT_NE(vga.Row(0x01, 3), 0);
}

TEST(PcFontsTest, EveryFontOfTheSetLoads) {
  FontSet fonts;
  std::string error;
  ASSERT_TRUE(LoadPcFonts({"/nowhere", kFolder}, fonts, error)) << error;
  for (const PcFontFile& file : kPcFontFiles) {
    EXPECT_NE(fonts.Find(file.cellWidth, file.cellHeight), nullptr) << file.name;
  }
}

TEST(PcFontsTest, MissingOrWrongFilesAreToldClearly) {
  testing::TempDir dir;
  FontSet fonts;
  std::string error;
  EXPECT_FALSE(LoadPcFonts({dir.path().string()}, fonts, error));
  EXPECT_EQ(error, "no PC font found (Px_IBM_VGA9.ttf in " + dir.path().string() +
                       "): install the Debian package fonts-pc");
  const std::string notFont = dir.Write("Px_IBM_VGA9.ttf", "not a font").string();
  EXPECT_FALSE(LoadPcFonts({dir.path().string()}, fonts, error));
  EXPECT_EQ(error, notFont + " is not a font file");
  BitmapFont font(8, 8);
  EXPECT_FALSE(LoadPcFontFile(kFolder + "/Px_IBM_VGA9.ttf", 8, 16, font, error));
  EXPECT_EQ(error, kFolder + "/Px_IBM_VGA9.ttf does not have 8-pixel cells");
}

TEST(PcFontsTest, TheFolderComesFromTheEnvironmentWhereItIsSet) {
  EXPECT_EQ(PcFontFolders([](const std::string&) { return std::nullopt; }),
            (std::vector<std::string>{"/usr/local/share/fonts/pc", "/usr/share/fonts/pc"}));
  EXPECT_EQ(PcFontFolders([](const std::string& name) -> std::optional<std::string> {
              if (name == "VOCAMIRE_FONT_DIR") return "/opt/fonts";
              return std::nullopt;
            }),
            (std::vector<std::string>{"/opt/fonts"}));
}

}  // namespace
}  // namespace vocamire
