#include "pickers/private/typed_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "pickers/picker_fixture.h"

namespace vocamire {
namespace {

using Kind = TypedPath::Kind;

TEST(TypedPathTest, TextsComeToDirectoriesPatternsFilesOrNothing) {
  testing::PickerRig rig;
  rig.Put("C/TOP.VMR");
  rig.Put("C/SOUNDS/HELLO.VMR");
  rig.Put("C/SOUNDS/DEEP/X.VMR");
  rig.Put("C/SOUNDS/.HIDDEN.VMR");
  rig.Put("C/ANN.SMITH/IN.VMR");
  rig.Folder("C/SOUNDS/My Music");
  rig.Put("D/MUSIC/TUNE.VMR");
  ASSERT_EQ(mkfifo((rig.temp_.path() / "C/SOUNDS/PIPE.VMR").c_str(), 0600), 0);
  struct Case {
    std::string listed, text, defaultExt;
    bool fromList;
    Kind kind;
    std::string directory, name;
    char drive;
  };
  const std::string sounds = "C:\\SOUNDS\\";
  const Case cases[] = {
      {sounds, "hello", ".VMR", false, Kind::kFile, sounds, "HELLO.VMR", 0},
      {sounds, "HELLO.VMR", ".X", false, Kind::kFile, sounds, "HELLO.VMR", 0},
      {sounds, "hello.", ".VMR", false, Kind::kNotFound, "", "", 0},  // it has a "."
      {sounds, "hello", "*.VMR", false, Kind::kPattern, sounds, "HELLO*.VMR", 0},
      {sounds, "h*", ".VMR", false, Kind::kPattern, sounds, "H*.VMR", 0},  // H* has no match
      {sounds, "*.vmr", ".X", false, Kind::kPattern, sounds, "*.VMR", 0},
      {sounds, "de?p", ".VMR", false, Kind::kPattern, sounds, "DE?P", 0},  // never a directory
      {sounds, "deep", ".VMR", false, Kind::kDirectory, "C:\\SOUNDS\\DEEP\\", "", 0},
      {sounds, "deep\\", ".VMR", false, Kind::kDirectory, "C:\\SOUNDS\\DEEP\\", "", 0},
      {sounds, "deep\\x", ".VMR", false, Kind::kFile, "C:\\SOUNDS\\DEEP\\", "X.VMR", 0},
      {sounds, ".", ".VMR", false, Kind::kDirectory, sounds, "", 0},
      {sounds, "..", ".VMR", false, Kind::kDirectory, "C:\\", "", 0},
      {sounds, "..\\..\\..", ".VMR", false, Kind::kDirectory, "C:\\", "", 0},
      {sounds, "\\", ".VMR", false, Kind::kDirectory, "C:\\", "", 0},
      {sounds, "c:\\", ".VMR", false, Kind::kDirectory, "C:\\", "", 0},
      {sounds, "c:", ".VMR", false, Kind::kDirectory, sounds, "", 0},  // the listed one
      {sounds, "\\top", ".VMR", false, Kind::kFile, "C:\\", "TOP.VMR", 0},
      {sounds, "d:", ".VMR", false, Kind::kDirectory, "D:\\", "", 0},
      {sounds, "d:music\\tune", ".VMR", false, Kind::kFile, "D:\\MUSIC\\", "TUNE.VMR", 0},
      {"D:\\MUSIC\\", "c:hello", ".VMR", false, Kind::kNotFound, "", "", 0},  // C:'s is C:\.
      {"D:\\MUSIC\\", "c:sounds\\hello", ".VMR", false, Kind::kFile, sounds, "HELLO.VMR", 0},
      {sounds, "q:", ".VMR", false, Kind::kDriveError, "", "", 'Q'},
      {sounds, "q:\\x.vmr", ".VMR", false, Kind::kDriveError, "", "", 'Q'},
      {sounds, "d:\\nothing", ".VMR", false, Kind::kNotFound, "", "", 0},  // D: itself is fine
      {sounds, "nothing", ".VMR", false, Kind::kNotFound, "", "", 0},
      {sounds, "nowhere\\x", ".VMR", false, Kind::kNotFound, "", "", 0},
      {sounds, "d*\\x.vmr", ".VMR", false, Kind::kNotFound, "", "", 0},  // wild in a folder
      {sounds, "pipe", ".VMR", false, Kind::kNotFound, "", "", 0},       // no file to load
      {sounds, ".hidden", ".VMR", false, Kind::kNotFound, "", "", 0},    // its name has a "."
      {sounds, ".hidden.vmr", ".VMR", false, Kind::kFile, sounds, ".HIDDEN.VMR", 0},
      {"C:\\", "ann.smith\\in", ".VMR", false, Kind::kFile, "C:\\ANN.SMITH\\", "IN.VMR", 0},
      {"", "top", ".VMR", false, Kind::kFile, "C:\\", "TOP.VMR", 0},  // the current directory
      {"c:\\sounds\\", "hello", ".VMR", false, Kind::kFile, "C:\\sounds\\", "HELLO.VMR", 0},
      {sounds, "my music", ".VMR", false, Kind::kRefused, "", "", 0},
      {sounds, ".\\MY MUSIC", ".VMR", true, Kind::kDirectory, "C:\\SOUNDS\\MY MUSIC\\", "", 0},
      {sounds, ".\\HELLO", ".VMR", true, Kind::kNotFound, "", "", 0},  // an entry is as it is
      {sounds, "a+b", ".VMR", false, Kind::kRefused, "", "", 0},
      {sounds, "a\tb", ".VMR", false, Kind::kRefused, "", "", 0},
      {sounds, "<x>", ".VMR", false, Kind::kRefused, "", "", 0},
      {sounds, "[x]", ".VMR", false, Kind::kRefused, "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listed + " | " + c.text + " | " + c.defaultExt);
    const TypedPath outcome =
        InterpretTypedPath(rig.f.machine.files(), c.text, c.listed, c.defaultExt, c.fromList);
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.directory, c.directory);
    EXPECT_EQ(outcome.name, c.name);
    EXPECT_EQ(outcome.drive, c.drive);
  }
}

TEST(TypedPathTest, TheExtensionPartRunsFromTheLastDot) {
  const std::pair<const char*, const char*> cases[] = {
      {"*.VMR", ".VMR"}, {"HELLO*.VMR", ".VMR"}, {"*", ""}, {"A.B.C", ".C"}, {"*.", "."}};
  for (const auto& [spec, extension] : cases) EXPECT_EQ(ExtensionPart(spec), extension) << spec;
}

}  // namespace
}  // namespace vocamire
