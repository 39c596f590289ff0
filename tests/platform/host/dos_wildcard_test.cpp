#include "platform/host/private/dos_wildcard.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos_case.h"
#include "platform/host/private/dos_path.h"

namespace vocamire {
namespace {

TEST(DosWildcardTest, MatchesNameAndExtensionPartsAsDosDoes) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.*", "HELLO.VMR", true},
      {"*.*", "README", true},  // names without a dot too
      {"*.*", "archive.tar.gz", true},
      {"*.*", ".profile", true},
      {"*.*", "..", true},
      {"*", "README", true},
      {"*", "HELLO.VMR", false},  // "*" has no extension part
      {"*", ".profile", true},    // a leading dot starts no extension
      {"*.VMR", "hello.vmr", true},
      {"*.vmr", "HELLO.VMR", true},
      {"*.VMR", "HELLO.VMRX", false},
      {"*.VMR", "HELLO", false},
      {"*.VMR", "HELLO.VMR.BAK", false},
      {"*.GZ", "archive.tar.gz", true},
      {"ARCHIVE.*", "archive.tar.gz", false},  // the name part is "archive.tar"
      {"HELLO*.VMR", "HELLO.VMR", true},
      {"HELLO*.VMR", "HELLO2.VMR", true},
      {"HELLO*.VMR", "HELP.VMR", false},
      {"H*LO.VMR", "HELLO.VMR", true},
      {"H*LO.VMR", "HELP.VMR", false},
      {"?", "A", true},
      {"?", "", true},
      {"?", "AB", false},
      {"?.VMR", "A.VMR", true},
      {"?.VMR", "AB.VMR", false},
      {"HELLO?.VMR", "HELLO.VMR", true},  // "?" also matches the end of the part
      {"HELLO?.VMR", "HELLO2.VMR", true},
      {"HELLO?.VMR", "HELLO23.VMR", false},
      {"A?B", "AB", false},  // but nothing in the middle
      {"??.??", "A.B", true},
      {"HELLO.", "HELLO", true},  // a trailing dot: no extension
      {"HELLO.", "HELLO.VMR", false},
      {"HELLO", "hello", true},
      {"HELLO", "HELLO.VMR", false},
      {"*.", "README", true},
      {"*.", "HELLO.VMR", false},
      {"*.V?R", "A.VMR", true},
      {"*.V?R", "A.VR", false},
      {".", ".", true},
      {".", "..", false},
      {"..", "..", true},
      {"\xC4*.*", "\xC4rger.txt", true},  // other bytes compare as they are
      {"\xC4*.*", "\xE4rger.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " against " + c.name);
    EXPECT_EQ(MatchDosWildcard(c.pattern, c.name), c.matches);
  }
}

TEST(DosWildcardTest, ManyStarsDoNotBlowUp) {
  const std::string name(200, 'A');
  EXPECT_FALSE(MatchDosWildcard("*A*A*A*A*A*A*A*A*A*A*B", name));
  EXPECT_TRUE(MatchDosWildcard("*A*A*A*A*A*A*A*A*A*A*", name));
}

TEST(DosWildcardTest, UpperCasesOnlyAsciiLetters) {
  EXPECT_EQ(DosUpper("hello.vmr"), "HELLO.VMR");
  EXPECT_EQ(DosUpper("a-z_\xe4"), "A-Z_\xe4");
}

TEST(DosPathTest, SplitsDriveRootAndComponents) {
  struct Case {
    std::string path;
    char drive;
    bool rooted;
    bool nameEmpty;
    std::vector<std::string> components;
  };
  const Case cases[] = {
      {"C:\\HOME\\ANN\\HELLO.VMR", 'C', true, false, {"HOME", "ANN", "HELLO.VMR"}},
      {"d:sub\\x", 'D', false, false, {"sub", "x"}},
      {"\\A\\\\B", 0, true, false, {"A", "B"}},
      {"A/B", 0, false, false, {"A", "B"}},
      {"..\\X", 0, false, false, {"..", "X"}},
      {"C:\\", 'C', true, true, {}},
      {"C:", 'C', false, true, {}},
      {"C:\\HOME\\", 'C', true, true, {"HOME"}},
      {std::string("C:\\A.TXT\0\\B", 11), 'C', true, false, {"A.TXT"}},
      {"", 0, false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    DosPath parsed;
    ASSERT_EQ(ParseDosPath(c.path, parsed), 0);
    EXPECT_EQ(parsed.drive, c.drive);
    EXPECT_EQ(parsed.rooted, c.rooted);
    EXPECT_EQ(parsed.nameEmpty, c.nameEmpty);
    EXPECT_EQ(parsed.components, c.components);
  }
  DosPath parsed;
  EXPECT_EQ(ParseDosPath("1:\\X", parsed), 15);
}

}  // namespace
}  // namespace vocamire
