#include "ui/colour_scheme.h"

namespace vocamire {
namespace {

constexpr ColourScheme kMonochromeScheme = {0x0F, 0x70, 0x07, 0x07,   0x0F,
                                            0x07, 0x07, 0x00, 0x000D, 0x050D};
constexpr MenuColours kColourMenus = {
    {0x1F, 0x01, 0x1F, 0x1E, 0x4F, 0x1F, 0x71, 0x1F, 0x1E, 0x4F, 0x08, 0x1F}};
constexpr MenuColours kMonochromeMenus = {
    {0x70, 0x01, 0x70, 0x0F, 0x0F, 0x07, 0x07, 0x70, 0x0F, 0x0F, 0x08, 0x07}};

ColourScheme ColourSchemeFor(bool egaOrVgaColour) {
  ColourScheme scheme = {0x1F, 0x4F, 0x74, 0x70, 0x74, 0x71, 0x1E, 0x07, 0x0007, 0x0407};
  if (egaOrVgaColour) {
    scheme.shadowAttr = 0x08;
    scheme.blockCursorShape = 0x000D;
    scheme.halfCursorShape = 0x050D;
  }
  return scheme;
}

}  // namespace

ColourChoice ChooseColourScheme(AdapterFlags flags, bool forcedMonochrome) {
  using namespace adapter_flags;
  ColourChoice choice;
  const bool colourDisplay = (flags & kColourDisplay) != 0;
  choice.displaySegment = colourDisplay ? TextScreen::kColourSegment : TextScreen::kMonoSegment;
  choice.forcedMonochrome = colourDisplay && forcedMonochrome;
  choice.monochrome = !colourDisplay || forcedMonochrome;
  if (choice.monochrome) {
    choice.scheme = kMonochromeScheme;
    choice.menuColours = kMonochromeMenus;
  } else {
    choice.scheme = ColourSchemeFor((flags & (kEgaColour | kVgaColour)) != 0);
    choice.menuColours = kColourMenus;
  }
  return choice;
}

ColourChoice ChooseColourScheme(AdapterFlags flags, bool forcedMonochrome, TextScreen& screen) {
  const ColourChoice choice = ChooseColourScheme(flags, forcedMonochrome);
  screen.SetDisplayMemory(choice.displaySegment);
  return choice;
}

}  // namespace vocamire
