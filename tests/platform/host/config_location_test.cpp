#include "platform/host/config_location.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "fakes/scoped_environment.h"
#include "fakes/temp_dir.h"
#include "platform/host/host_dos_file_system.h"

namespace vocamire {
namespace {

namespace fs = std::filesystem;

// Where the file goes: beside the program, or in vocamire/ of the XDG folder, of HOME/.config,
// or of a folder that cannot be made (a path through a regular file, so that root cannot
// either).
enum class Where { kBeside, kXdg, kHome, kBlocked };

struct Case {
  const char* name;
  bool installed;
  bool fileBeside;
  const char* xdg;   // "xdg", "blocked", "relative" (not absolute: ignored) or nullptr (unset)
  const char* home;  // "home", "blocked" or nullptr
  Where expected;
};

TEST(ConfigFileLocationTest, FollowsTheProgramsPlaceAndTheUsersFolders) {
  const Case kCases[] = {
      {"run from its build folder", false, false, "xdg", "home", Where::kBeside},
      {"installed, XDG_CONFIG_HOME set", true, false, "xdg", "home", Where::kXdg},
      {"installed, only HOME", true, false, nullptr, "home", Where::kHome},
      {"installed, a relative XDG_CONFIG_HOME", true, false, "relative", "home", Where::kHome},
      {"installed, a file beside it already", true, true, "xdg", "home", Where::kBeside},
      // The user's folder cannot be made: the write is to fail there, not to land in bin/.
      {"installed, the user's folder blocked", true, false, "blocked", "home", Where::kBlocked},
      {"installed, HOME blocked", true, false, nullptr, "blocked", Where::kBlocked},
      {"run from its build folder, HOME blocked", false, false, nullptr, "blocked", Where::kBeside},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    testing::TempDir temp;
    const fs::path bin = temp.path() / "bin";
    fs::create_directories(bin);
    if (c.fileBeside) temp.Write("bin/PARLORA.CFG", " 1 \r\n");
    temp.Write("plain-file", "");
    auto folder = [&](const char* kind) -> std::optional<std::string> {
      if (kind == nullptr) return std::nullopt;
      const std::string which = kind;
      if (which == "relative") return std::string("relative/config");
      if (which == "blocked") return (temp.path() / "plain-file" / "below").string();
      return (temp.path() / which).string();
    };
    const std::optional<std::string> xdgFolder = folder(c.xdg);
    const std::optional<std::string> homeFolder = folder(c.home);
    const testing::ScopedEnvironment xdg("XDG_CONFIG_HOME",
                                         xdgFolder ? xdgFolder->c_str() : nullptr);
    const testing::ScopedEnvironment home("HOME", homeFolder ? homeFolder->c_str() : nullptr);
    HostDosFileSystem files(RootDriveOnly());
    const std::string beside = files.ToDosPath((bin / "PARLORA.CFG").string());
    ASSERT_FALSE(beside.empty());

    const std::string location = ConfigFileLocation(files, beside, c.installed);

    fs::path expectedFolder;
    switch (c.expected) {
      case Where::kBeside:
        EXPECT_EQ(location, beside);
        continue;
      case Where::kXdg:
        expectedFolder = temp.path() / "xdg" / "vocamire";
        break;
      case Where::kHome:
        expectedFolder = temp.path() / "home" / ".config" / "vocamire";
        break;
      case Where::kBlocked:
        expectedFolder =
            fs::path(*folder("blocked")) / (c.xdg != nullptr ? "" : ".config") / "vocamire";
        break;
    }
    expectedFolder = expectedFolder.lexically_normal();
    EXPECT_EQ(location, files.ToDosPath(expectedFolder.string()) + "\\PARLORA.CFG");
    if (c.expected != Where::kBlocked) {
      EXPECT_TRUE(fs::is_directory(expectedFolder));
    }
  }
}

}  // namespace
}  // namespace vocamire
