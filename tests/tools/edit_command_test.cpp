// vocamire edit, run in process: the sound after each kind of operation, and the refusals that
// leave the output file as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fakes/temp_dir.h"
#include "fakes/test_files.h"
#include "tools/tool_runner.h"

namespace vocamire {
namespace {

using testing::ReadFile;
using testing::RunTool;
using testing::ToolResult;

// Eight words, each two letters: word 0 is "AB", word 7 "OP". '.' stands for a zero byte.
constexpr const char* kEightWords = "ABCDEFGHIJKLMNOP";

std::string Dots(std::string bytes) {
  std::replace(bytes.begin(), bytes.end(), '\0', '.');
  return bytes;
}

class EditCommandTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (tmp_.path() / name).string(); }
  // vocamire edit IN OUT operations..., IN holding image.
  ToolResult Edit(const std::string& image, const std::vector<std::string>& operations) {
    std::vector<std::string> args = {"edit", tmp_.Write("in.vmr", image).string(), Path("out.vmr")};
    args.insert(args.end(), operations.begin(), operations.end());
    return RunTool(args);
  }

  testing::TempDir tmp_;
};

TEST_F(EditCommandTest, EachOperationGivesTheEditorsResult) {
  struct Case {
    const char* what;
    std::string image;
    std::vector<std::string> operations;
    std::string expected;  // '.' for a zero byte
  };
  const Case cases[] = {
      {"cut to the start",
       kEightWords,
       {"select", "1..2", "cut", "select", "0..0", "paste"},
       "CDEFABGHIJKLMNOP"},
      {"copied and pasted at the end",
       kEightWords,
       {"select", "1..2", "copy", "select", "8..8", "paste"},
       "ABCDEFGHIJKLMNOPCDEF"},
      {"pasted after the end, through silence",
       kEightWords,
       {"select", "0..", "copy", "select", "10..10", "paste"},
       "ABCDEFGHIJKLMNOP....ABCDEFGHIJKLMNOP"},
      {"pasted twice: the selection starts the pasted part",
       kEightWords,
       {"select", "1..1", "copy", "paste", "paste"},
       "ABCDCDCDEFGHIJKLMNOP"},
      {"delete", kEightWords, {"select", "2..3", "delete"}, "ABCDIJKLMNOP"},
      {"a delete past the end stops at it",
       kEightWords,
       {"select", "6..20", "delete"},
       "ABCDEFGHIJKL"},
      {"erase keeps the length", kEightWords, {"select", "2..3", "erase"}, "ABCD....IJKLMNOP"},
      {"trim-leading", kEightWords, {"select", "2..3", "trim-leading"}, "EFGHIJKLMNOP"},
      {"trim-trailing", kEightWords, {"select", "2..3", "trim-trailing"}, "ABCDEFGH"},
      {"the selection follows the sound trim-leading keeps",
       kEightWords,
       {"select", "2..3", "trim-leading", "trim-trailing"},
       "EFGH"},
      {"trim-trailing to the end changes nothing",
       kEightWords,
       {"select", "5..", "trim-trailing"},
       kEightWords},
      {"delete-all keeps the clipboard",
       kEightWords,
       {"select", "1..1", "copy", "delete-all", "paste"},
       "CD"},
      {"the half word at the end of an odd length",
       "ABCDEFGHIJKLMNO",
       {"select", "7..", "cut", "select", "0..0", "paste"},
       "OABCDEFGHIJKLMN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(Path("out.vmr"));
    ToolResult result = Edit(c.image, c.operations);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(result.err.empty()) << result.err;
    EXPECT_EQ(Dots(ReadFile(Path("out.vmr"))), c.expected);
  }
}

TEST_F(EditCommandTest, SecondsSelectToTheNearestWord) {
  // 2100 words numbered by their first byte's position, so that what is left tells what went.
  std::string image(4200, '\0');
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i / 2 % 251 + 1);
  // 1035.75 words a second: 0.5 s is word 517.875, so 518; 1 s is 1035.75, so 1036.
  ToolResult result = Edit(image, {"select", "0.5s..1s", "delete"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::string expected = image.substr(0, 2 * 518) + image.substr(2 * 1036);
  EXPECT_EQ(ReadFile(Path("out.vmr")), expected);
}

TEST_F(EditCommandTest, BadOperationsAreUsageErrors) {
  struct Case {
    std::vector<std::string> operations;
    std::string reason;
  };
  const Case cases[] = {
      {{}, "name a sound file, the file to write and an operation"},
      {{"frob"}, "no operation 'frob' (see vocamire help edit)"},
      {{"copy"}, "copy needs a selection: select a range before it"},
      {{"select"}, "select needs a range, as in select 100..250 or 0.5s..1.25s"},
      {{"select", "5"}, "select '5': a range is FIRST..LAST, FIRST.. or As..Bs"},
      {{"select", "5..3"}, "select '5..3': the range ends before it starts"},
      {{"select", "1.5..3"}, "select '1.5..3': words are whole numbers, as in 100..250"},
      {{"select", "1..2s"}, "select '1..2s': words are whole numbers, as in 100..250"},
      {{"select", "0..32767"}, "select '0..32767': a sound holds words 0 to 32766"},
      {{"select", "1s..0.5s"}, "select '1s..0.5s': the range ends before it starts"},
      {{"select", "0.5s..0.5001s"}, "select '0.5s..0.5001s': the range is shorter than a word"},
      {{"select", "1s..40s"}, "select '1s..40s': seconds are 0 to 31.6, as in 0.5s..1.25s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    ToolResult result = Edit(kEightWords, c.operations);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "vocamire edit: " + c.reason +
                              "\nUsage: vocamire edit IN.VMR OUT.VMR OPERATION...\n");
    EXPECT_FALSE(std::filesystem::exists(Path("out.vmr")));
  }
}

TEST_F(EditCommandTest, AFailureLeavesTheOutputAsItWas) {
  struct Case {
    const char* what;
    std::string image;
    std::vector<std::string> operations;
    std::string message;  // after "vocamire edit: "
  };
  const std::string full(65534, 'U');
  const Case cases[] = {
      {"a selection after the end",
       kEightWords,
       {"select", "8..9", "copy"},
       "operation 2, copy: the selection starts at word 8, after the end of the sound (8 words); "
       "nothing written"},
      {"trim-leading after the end",
       kEightWords,
       {"select", "20..", "trim-leading"},
       "operation 2, trim-leading: the selection starts at word 20, after the end of the sound "
       "(8 words); nothing written"},
      {"an empty clipboard",
       kEightWords,
       {"select", "0..0", "paste"},
       "operation 2, paste: the clipboard is empty: copy or cut before it; nothing written"},
      {"a paste past the most a sound holds",
       full,
       {"select", "0..0", "copy", "paste"},
       "operation 3, paste: the 2 bytes pasted into 65534 would pass the 65534 bytes a sound "
       "holds; nothing written"},
      {"no sound left",
       kEightWords,
       {"select", "0..", "delete"},
       "the operations leave no sound; nothing written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tmp_.Write("out.vmr", "old");
    ToolResult result = Edit(c.image, c.operations);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "vocamire edit: " + c.message + "\n");
    EXPECT_EQ(ReadFile(Path("out.vmr")), "old");
  }
}

TEST_F(EditCommandTest, FilesItCannotUseAreRefused) {
  const std::string in = tmp_.Write("in.vmr", kEightWords).string();
  ToolResult missing =
      RunTool({"edit", Path("none.vmr"), Path("out.vmr"), "select", "0..0", "copy"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("cannot read " + Path("none.vmr")), std::string::npos) << missing.err;

  ToolResult itself = RunTool({"edit", in, in, "select", "0..0", "delete"});
  EXPECT_EQ(itself.exitCode, 1);
  EXPECT_NE(itself.err.find("is the sound file itself"), std::string::npos) << itself.err;
  EXPECT_EQ(ReadFile(in), kEightWords);

  std::filesystem::create_directory(Path("folder"));
  ToolResult folder = RunTool({"edit", in, Path("folder"), "select", "0..0", "delete"});
  EXPECT_EQ(folder.exitCode, 1);
  EXPECT_EQ(folder.err, "vocamire edit: cannot write " + Path("folder") + ": it is a folder\n");
}

TEST_F(EditCommandTest, ASoundOverWhatTheEditorHoldsIsCutWithAWarning) {
  ToolResult result = Edit(std::string(65535, 'U'), {"select", "0..0", "erase"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("warning: " + Path("in.vmr") +
                            ": only 65534 of its 65535 bytes fit the editor"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(ReadFile(Path("out.vmr")), std::string(2, '\0') + std::string(65532, 'U'));
}

TEST_F(EditCommandTest, TheHelpDocumentsTheOperationsWithAnExample) {
  ToolResult help = RunTool({"help", "edit"});
  ASSERT_EQ(help.exitCode, 0);
  for (const char* word :
       {"select FIRST..LAST", "select As..Bs", "copy", "cut", "delete", "erase", "paste",
        "trim-leading", "trim-trailing", "delete-all", "vocamire edit in.vmr out.vmr select"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
  EXPECT_NE(RunTool({"--help"}).out.find("\n  edit "), std::string::npos);
}

}  // namespace
}  // namespace vocamire
