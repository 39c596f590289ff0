#include "ui/colour_scheme.h"

#include <gtest/gtest.h>

#include "platform/headless_machine.h"

namespace vocamire {
namespace {

constexpr ColourScheme kColourOld = {0x1F, 0x4F, 0x74, 0x70,   0x74,
                                     0x71, 0x1E, 0x07, 0x0007, 0x0407};
constexpr ColourScheme kColourEgaVga = {0x1F, 0x4F, 0x74, 0x70,   0x74,
                                        0x71, 0x1E, 0x08, 0x000D, 0x050D};
constexpr ColourScheme kMonochrome = {0x0F, 0x70, 0x07, 0x07,   0x0F,
                                      0x07, 0x07, 0x00, 0x000D, 0x050D};
constexpr MenuColours kColourMenus = {
    {0x1F, 0x01, 0x1F, 0x1E, 0x4F, 0x1F, 0x71, 0x1F, 0x1E, 0x4F, 0x08, 0x1F}};
constexpr MenuColours kMonochromeMenus = {
    {0x70, 0x01, 0x70, 0x0F, 0x0F, 0x07, 0x07, 0x70, 0x0F, 0x0F, 0x08, 0x07}};

TEST(ColourSchemeTest, BothColumnsForEachAdapterWithAndWithoutMono) {
  struct Case {
    EmulatedAdapter adapter;
    bool forced;
    uint16_t segment;
    bool monochrome, forcedMonochrome;
    ColourScheme scheme;
    MenuColours menus;
  };
  const Case cases[] = {
      {EmulatedAdapter::kVga, false, 0xB800, false, false, kColourEgaVga, kColourMenus},
      {EmulatedAdapter::kEga, false, 0xB800, false, false, kColourEgaVga, kColourMenus},
      {EmulatedAdapter::kCga, false, 0xB800, false, false, kColourOld, kColourMenus},
      // "/MONO" on a colour display: the colour page, with the monochrome column.
      {EmulatedAdapter::kVga, true, 0xB800, true, true, kMonochrome, kMonochromeMenus},
      {EmulatedAdapter::kCga, true, 0xB800, true, true, kMonochrome, kMonochromeMenus},
      // A monochrome display takes the monochrome column either way.
      {EmulatedAdapter::kMda, false, 0xB000, true, false, kMonochrome, kMonochromeMenus},
      {EmulatedAdapter::kMda, true, 0xB000, true, false, kMonochrome, kMonochromeMenus},
      {EmulatedAdapter::kHercules, false, 0xB000, true, false, kMonochrome, kMonochromeMenus},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.adapter)) + (c.forced ? " /MONO" : ""));
    const ColourChoice choice = ChooseColourScheme(ReportAdapter(c.adapter).flags, c.forced);
    EXPECT_EQ(choice.displaySegment, c.segment);
    EXPECT_EQ(choice.monochrome, c.monochrome);
    EXPECT_EQ(choice.forcedMonochrome, c.forcedMonochrome);
    EXPECT_EQ(choice.scheme, c.scheme);
    EXPECT_EQ(choice.menuColours, c.menus);
  }
}

TEST(ColourSchemeTest, MenuEntriesCountFromOne) {
  const ColourChoice choice = ChooseColourScheme(ReportAdapter(EmulatedAdapter::kVga).flags, false);
  EXPECT_EQ(choice.menuColours.entry(1), 0x1F);
  EXPECT_EQ(choice.menuColours.entry(2), 0x01);
  EXPECT_EQ(choice.menuColours.entry(12), 0x1F);
  EXPECT_THROW(choice.menuColours.entry(13), std::out_of_range);
}

TEST(ColourSchemeTest, SetsTheTextScreensDisplayMemory) {
  HeadlessMachine::Options options;
  options.adapter = EmulatedAdapter::kCga;
  HeadlessMachine machine(std::move(options));
  TextScreen screen(machine);
  screen.SetDisplayMemory(0xB000);
  const ColourChoice choice = ChooseColourScheme(QueryAdapter(machine).flags, true, screen);
  EXPECT_EQ(screen.DisplayMemory(), 0xB800);
  EXPECT_TRUE(screen.RetraceWait());  // a CGA
  EXPECT_EQ(choice.scheme.messageAttr, 0x0F);
}

}  // namespace
}  // namespace vocamire
