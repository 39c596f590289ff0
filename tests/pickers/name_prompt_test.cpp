#include "pickers/name_prompt.h"

#include <gtest/gtest.h>

#include <string>

#include "pickers/picker_fixture.h"
#include "ui/key_codes.h"

namespace vocamire {
namespace {

using testing::kEnterKey;
using testing::kEscKey;

using testing::Shade;

struct PromptRig : testing::PickerRig {
  PromptRig() {
    Put("C/SOUNDS/HELLO.VMR");
    Folder("C/LIBS");
  }
  void Prompt(NamePromptForm form) { NamePrompt(f.ui, form, text, keys, status); }

  std::string text;
  FieldKeys keys;
  Status status = -99;
};

TEST(NamePromptTest, EachFormDrawsItsScreenAndItsFieldWithTheDefault) {
  struct Case {
    NamePromptForm form;
    const char* screen;  // on row 1
    int row;
  };
  const Case cases[] = {
      {NamePromptForm::kFileName, "GetFileName", 13},
      {NamePromptForm::kLibraryName, "LibrarySave", 13},
      {NamePromptForm::kEntryName, "################################", 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    PromptRig rig;
    rig.f.screen.PrintAt(std::string(80 * 25, '#'), 0, 1, 1, 0x07);
    rig.text = "C:\\SOUNDS\\HELLO.VMR";
    rig.Capture();
    rig.Keys({kEnterKey});
    rig.Prompt(c.form);
    const std::string& shown = rig.Captured(0);
    EXPECT_EQ(rig.Row(shown, 1).substr(0, std::string(c.screen).size()), c.screen);
    const std::string field = "C:\\SOUNDS\\HELLO.VMR" + Shade(55 - 19);
    const std::string before =
        c.form == NamePromptForm::kEntryName ? std::string(18, '#') : std::string(18, ' ');
    EXPECT_EQ(rig.Row(shown, c.row).substr(0, before.size() + field.size()), before + field);
    EXPECT_EQ(rig.f.machine.Attributes()[c.row - 1][18], 0x74);
    if (c.form == NamePromptForm::kEntryName) {
      // Only the field was drawn: the rest of the screen is as it was.
      for (int row = 1; row <= 25; ++row) {
        if (row != 15) {
          EXPECT_EQ(rig.Row(shown, row), std::string(80, '#')) << row;
        }
      }
      EXPECT_EQ(rig.Row(shown, 15).substr(18 + field.size()), std::string(7, '#'));
    }
    // Enter at once keeps the text; the status is FileExists's.
    EXPECT_EQ(rig.text, "C:\\SOUNDS\\HELLO.VMR");
    EXPECT_EQ(rig.keys.scanCode, key_codes::kEnter);
    EXPECT_EQ(rig.status, 0);
  }
}

TEST(NamePromptTest, ATypedNameIsTheResultWithWhetherItExists) {
  struct Case {
    std::string typed;
    Status status;
  };
  const Case cases[] = {
      {"c:\\libs\\new.slb", 258},     // not there (and not upper-cased)
      {"c:\\nowhere\\new.slb", 259},  // nor its directory
      {"C:\\SOUNDS\\hello.vmr", 0},   // there
      {"C:\\SOUNDS", 0},              // a directory counts too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    PromptRig rig;
    rig.text = "DEFAULT.SLB";
    rig.Type(c.typed);  // the first character replaces the default
    rig.Keys({kEnterKey});
    rig.Prompt(NamePromptForm::kLibraryName);
    EXPECT_EQ(rig.text, c.typed);
    EXPECT_EQ(rig.status, c.status);
    EXPECT_EQ(rig.keys.scanCode, key_codes::kEnter);
  }
}

TEST(NamePromptTest, EscKeepsTheTextAndTheStatus) {
  PromptRig rig;
  rig.text = "OLD";
  rig.Type("new");
  rig.Keys({kEscKey});
  rig.Prompt(NamePromptForm::kEntryName);
  EXPECT_EQ(rig.text, "OLD");
  EXPECT_EQ(rig.status, -99);
  EXPECT_EQ(rig.keys.scanCode, key_codes::kEsc);
}

TEST(NamePromptTest, AnotherKeyThatEndsTheFieldIsReported) {
  PromptRig rig;
  rig.Type("word");
  rig.Keys({testing::kTabKey});
  rig.Prompt(NamePromptForm::kEntryName);
  EXPECT_EQ(rig.text, "word");
  EXPECT_EQ(rig.keys.scanCode, 0x0F);
  EXPECT_EQ(rig.status, 258);
}

TEST(NamePromptTest, ADefaultLongerThanTheFieldIsNotOffered) {
  PromptRig rig;
  rig.text = "C:\\" + std::string(60, 'A');
  rig.Capture();
  rig.Type("x");
  rig.Keys({kEnterKey});
  rig.Prompt(NamePromptForm::kFileName);
  EXPECT_EQ(rig.Row(rig.Captured(0), 13), std::string(18, ' ') + Shade(55));
  EXPECT_EQ(rig.text, "x");
}

}  // namespace
}  // namespace vocamire
