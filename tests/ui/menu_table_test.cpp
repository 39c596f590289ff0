#include "ui/menu_table.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/menu_definition.h"

namespace vocamire {
namespace {

TEST(MenuTableTest, ReadsTheWorkbenchDefinition) {
  MenuTable table;
  ReadMenuTable(kWorkbenchMenuDefinition, table);
  struct Case {
    int menu, slot;
    const char* text;
    int hot;
  };
  const Case cases[] = {
      {1, 0, "File", 1},        {1, 3, "eXit", 2},
      {2, 0, " Library ", 2},   {2, 1, " Load ", 2},
      {3, 1, "  Go  ", 3},      {5, 2, "Automatic", 1},
      {6, 0, " Configure ", 2}, {6, 6, "Adjust Hardware", 1},
      {6, 7, "Save Config", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("menu " + std::to_string(c.menu) + " slot " + std::to_string(c.slot));
    EXPECT_EQ(table.text[c.menu][c.slot], c.text);
    EXPECT_EQ(table.hot[c.menu][c.slot], c.hot);
    EXPECT_EQ(table.disabled[c.menu][c.slot], 0);
  }
  // An empty text ends each list: after File's three items, after the sixth title.
  EXPECT_EQ(table.text[1][4], "");
  EXPECT_EQ(table.text[6][8], "");
  EXPECT_EQ(table.text[0][0], "");
}

TEST(MenuTableTest, FieldsKeepQuotedBlanksAndLoseOthers) {
  MenuTable table;
  ReadMenuTable("1\n  Tools  , 2 , 3\n\"  a  \",1,0\n  -  ,0,0\nb,0,7", table);
  EXPECT_EQ(table.text[1][0], "Tools");
  EXPECT_EQ(table.hot[1][0], 2);
  EXPECT_EQ(table.text[1][1], "  a  ");
  EXPECT_EQ(table.text[1][2], "-");  // a separator
  EXPECT_EQ(table.disabled[1][3], 7);
}

// More menus or items than the table holds are read past, never written; a definition that
// ends early stops the reading where it ends.
TEST(MenuTableTest, WhatDoesNotFitOrIsMissingIsCutOff) {
  std::string many = "8\n";
  for (int m = 1; m <= 8; ++m) {
    many += "M" + std::to_string(m) + ",1,12\n";
    for (int i = 1; i <= 12; ++i) many += "I" + std::to_string(i) + ",1,0\n";
  }
  MenuTable table;
  ReadMenuTable(many, table);
  EXPECT_EQ(table.text[6][0], "M6");
  EXPECT_EQ(table.text[6][10], "I10");
  MenuTable cut;
  ReadMenuTable("2\nA,1,3\nx,1,0", cut);
  EXPECT_EQ(cut.text[1][1], "x");
  EXPECT_EQ(cut.text[1][2], "");
  ReadMenuTable("", cut);
  ReadMenuTable("999999999", cut);
}

}  // namespace
}  // namespace vocamire
