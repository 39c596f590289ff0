#include "platform/devices/pointer_shapes.h"

#include <string_view>

namespace vocamire {
namespace {

// Drawn as pictures: '#' white, 'o' a black outline, anything else leaves the screen alone.
using Picture = std::array<std::string_view, 16>;

constexpr Picture kPictures[8] = {
    {{
        "o               ",
        "oo              ",
        "o#o             ",
        "o##o            ",
        "o###o           ",
        "o####o          ",
        "o#####o         ",
        "o######o        ",
        "o#######o       ",
        "o########o      ",
        "o#####oooo      ",
        "o##o##o         ",
        "o#o o##o        ",
        "oo  o##o        ",
        "o    o##o       ",
        "     oooo       ",
    }},
    {{
        "       oo       ",
        "      o##o      ",
        "     o####o     ",
        "    o######o    ",
        "   o########o   ",
        "  o##########o  ",
        "  oooo####oooo  ",
        "     o####o     ",
        "     o####o     ",
        "     o####o     ",
        "     o####o     ",
        "     o####o     ",
        "     o####o     ",
        "     o####o     ",
        "     oooooo     ",
        "                ",
    }},
    {{
        "                ",
        "                ",
        "    o      o    ",
        "   oo      oo   ",
        "  o#o      o#o  ",
        " o##oooooooo##o ",
        "o##############o",
        "o##############o",
        " o##oooooooo##o ",
        "  o#o      o#o  ",
        "   oo      oo   ",
        "    o      o    ",
        "                ",
        "                ",
        "                ",
        "                ",
    }},
    {{
        "                ",
        "             oo ",
        "            o##o",
        "           o##o ",
        "          o##o  ",
        "         o##o   ",
        " oo     o##o    ",
        "o##o   o##o     ",
        " o##o o##o      ",
        "  o##o##o       ",
        "   o###o        ",
        "    o#o         ",
        "     o          ",
        "                ",
        "                ",
        "                ",
    }},
    {{
        "     oo         ",
        "    o##o        ",
        "    o##o        ",
        "    o##o        ",
        "    o##ooooo    ",
        "    o##o##o#oo  ",
        " ooo##o##o##o#o ",
        "o##o########o#o ",
        "o###############",
        " o##############",
        "  o#############",
        "  o############o",
        "   o##########o ",
        "    o########o  ",
        "    o########o  ",
        "    oooooooooo  ",
    }},
    {{
        "oo            oo",
        "o#o          o#o",
        " o#o        o#o ",
        "  o#o      o#o  ",
        "   o#o    o#o   ",
        "    o#o  o#o    ",
        "     o#oo#o     ",
        "      o##o      ",
        "      o##o      ",
        "     o#oo#o     ",
        "    o#o  o#o    ",
        "   o#o    o#o   ",
        "  o#o      o#o  ",
        " o#o        o#o ",
        "o#o          o#o",
        "oo            oo",
    }},
    {{
        "       oo       ",
        "       o#o      ",
        "       o#o      ",
        "       o#o      ",
        "       o#o      ",
        "       o#o      ",
        "       o#o      ",
        "ooooooooo#oooooo",
        "o###############",
        "ooooooooo#oooooo",
        "       o#o      ",
        "       o#o      ",
        "       o#o      ",
        "       o#o      ",
        "       o#o      ",
        "       ooo      ",
    }},
    {{
        "oooooooooooooooo",
        "o##############o",
        " o############o ",
        "  o##########o  ",
        "   o########o   ",
        "    o######o    ",
        "     o####o     ",
        "      o##o      ",
        "      o##o      ",
        "     o#oo#o     ",
        "    o#oooo#o    ",
        "   o#oooooo#o   ",
        "  o#oooooooo#o  ",
        " o############o ",
        "o##############o",
        "oooooooooooooooo",
    }},
};

constexpr PointerShape FromPicture(const Picture& picture) {
  PointerShape shape;
  for (size_t y = 0; y < 16; ++y) {
    uint16_t screen = 0xFFFF;
    uint16_t pointer = 0;
    for (size_t x = 0; x < 16; ++x) {
      const uint16_t bit = static_cast<uint16_t>(0x8000u >> x);
      const char c = picture[y][x];
      if (c == '#' || c == 'o') screen = static_cast<uint16_t>(screen & ~bit);
      if (c == '#') pointer = static_cast<uint16_t>(pointer | bit);
    }
    shape.screenMask[y] = screen;
    shape.pointerMask[y] = pointer;
  }
  return shape;
}

constexpr std::array<PointerShape, 8> kShapes = {
    FromPicture(kPictures[0]), FromPicture(kPictures[1]), FromPicture(kPictures[2]),
    FromPicture(kPictures[3]), FromPicture(kPictures[4]), FromPicture(kPictures[5]),
    FromPicture(kPictures[6]), FromPicture(kPictures[7]),
};

}  // namespace

const PointerShape& BuiltInPointerShape(int number) {
  return number >= 1 && number <= 8 ? kShapes[static_cast<size_t>(number - 1)] : kShapes[0];
}

}  // namespace vocamire
