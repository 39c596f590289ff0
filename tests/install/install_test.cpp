// The programs installed as a user's system would have them: `cmake --install` of this build
// into a folder of the test's, each installed program run from another folder, and nothing
// written anywhere but the user's config folder.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <string>

#include "fakes/run_command.h"
#include "fakes/temp_dir.h"
#include "fakes/test_files.h"
#include "fakes/tmux_shell.h"
#include "version.h"

namespace vocamire {
namespace {

namespace fs = std::filesystem;
using testing::RunCommand;
using testing::ShellQuote;

// Every file below a folder with its size and modification time.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> Snapshot(const fs::path& root) {
  std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) {
      files[entry.path().string()] = {entry.file_size(), entry.last_write_time()};
    }
  }
  return files;
}

class InstallTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    installed_ = new testing::TempDir;
    const testing::CommandResult install =
        RunCommand("cmake --install " + ShellQuote(VOCAMIRE_BUILD_DIR) + " --prefix " +
                   ShellQuote((installed_->path() / "usr").string()));
    ASSERT_EQ(install.exitCode, 0) << install.err;
  }
  static void TearDownTestSuite() {
    delete installed_;
    installed_ = nullptr;
  }
  static fs::path Prefix() { return installed_->path() / "usr"; }
  static std::string Program(const std::string& name) {
    return ShellQuote((Prefix() / "bin" / name).string());
  }

  static testing::TempDir* installed_;
};
testing::TempDir* InstallTest::installed_ = nullptr;

// A compressed file's text, through gzip.
std::string Gunzip(const fs::path& path) {
  const testing::CommandResult result = RunCommand("gzip -dc " + ShellQuote(path.string()));
  EXPECT_EQ(result.exitCode, 0) << path << ": " << result.err;
  return result.out;
}

bool HaveCommand(const std::string& name) {
  return RunCommand("command -v " + ShellQuote(name)).exitCode == 0;
}

constexpr const char* kPrograms[] = {"parlora", "horalog", "pademo1", "pademo2", "vocamire"};

TEST_F(InstallTest, PutsEverythingWhereALinuxUserExpectsIt) {
  for (const char* path : {"bin/parlora",
                           "bin/horalog",
                           "bin/pademo1",
                           "bin/pademo2",
                           "bin/vocamire",
                           "share/vocamire/PARLORA.SLB",
                           "share/vocamire/Horalog.slb",
                           "share/vocamire/PADEMO1.SLB",
                           "share/vocamire/PADEMO2.SLB",
                           "share/man/man1/parlora.1.gz",
                           "share/man/man1/horalog.1.gz",
                           "share/man/man1/pademo1.1.gz",
                           "share/man/man1/pademo2.1.gz",
                           "share/man/man1/vocamire.1.gz",
                           "share/bash-completion/completions/vocamire",
                           "share/applications/parlora.desktop",
                           "share/icons/hicolor/scalable/apps/parlora.svg",
                           "share/doc/vocamire/copyright",
                           "share/doc/vocamire/changelog.gz",
                           "share/lintian/overrides/vocamire"}) {
    EXPECT_TRUE(fs::exists(Prefix() / path)) << path;
  }
  // The tool's page has a section of each command's own help.
  const std::string page = Gunzip(Prefix() / "share/man/man1/vocamire.1.gz");
  for (const char* command : {"play", "export", "import", "edit", "record", "lib", "screens"}) {
    EXPECT_NE(page.find(std::string(".SH vocamire ") + command + "\n"), std::string::npos)
        << command;
  }
  // The libraries are read-only for everybody: only the programs' own tools write libraries.
  const fs::perms perms = fs::status(Prefix() / "share/vocamire/Horalog.slb").permissions();
  EXPECT_EQ(perms & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(InstallTest, EveryManualPageFormatsWithoutAWarningAndNamesTheOthers) {
  const bool haveGroff = HaveCommand("groff");  // Debian package groff-base
  for (const char* program : kPrograms) {
    const fs::path page = Prefix() / "share/man/man1" / (std::string(program) + ".1.gz");
    const std::string text = Gunzip(page);
    std::string upper = program;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(text.rfind(".TH " + upper + " 1 ", 0), 0u) << program;
    EXPECT_NE(text.find(std::string("\n.SH NAME\n") + program + " \\- "), std::string::npos)
        << program;
    // SEE ALSO leads to the pages of the other programs.
    const size_t seeAlsoAt = text.find("\n.SH SEE ALSO\n");
    ASSERT_NE(seeAlsoAt, std::string::npos) << program;
    const std::string seeAlso = text.substr(seeAlsoAt);
    for (const char* other : kPrograms) {
      if (std::string(other) == program) continue;
      EXPECT_NE(seeAlso.find(std::string(".BR ") + other + " (1)"), std::string::npos)
          << program << " -> " << other;
    }
    if (!haveGroff) continue;
    // -ww: every warning groff has, as man --warnings and lintian ask for.
    const testing::CommandResult formatted =
        RunCommand("gzip -dc " + ShellQuote(page.string()) + " | groff -man -Tutf8 -ww -z 2>&1");
    EXPECT_EQ(formatted.exitCode, 0) << program;
    EXPECT_EQ(formatted.out, "") << program;
  }
}

TEST_F(InstallTest, TheDesktopEntryIsValidAndStartsAnInstalledProgramWithItsIcon) {
  const std::string entry = testing::ReadFile(Prefix() / "share/applications/parlora.desktop");
  auto value = [&entry](const std::string& key) {
    const size_t at = entry.find("\n" + key + "=");
    if (at == std::string::npos) return std::string();
    const size_t start = at + key.size() + 2;
    return entry.substr(start, entry.find('\n', start) - start);
  };
  const std::string exec = value("Exec");
  EXPECT_TRUE(fs::exists(Prefix() / "bin" / exec.substr(0, exec.find(' ')))) << exec;
  EXPECT_TRUE(fs::exists(Prefix() / "share/icons/hicolor/scalable/apps" / (value("Icon") + ".svg")))
      << value("Icon");
  if (HaveCommand("desktop-file-validate")) {
    const testing::CommandResult valid = RunCommand(
        "desktop-file-validate " +
        ShellQuote((Prefix() / "share/applications/parlora.desktop").string()) + " 2>&1");
    EXPECT_EQ(valid.exitCode, 0) << valid.out;
    EXPECT_EQ(valid.out, "");
  }
}

TEST_F(InstallTest, TheChangelogNamesThisVersionAndTheCopyrightFileItsHolder) {
  const fs::path changelogPath = Prefix() / "share/doc/vocamire/changelog.gz";
  const std::string changelog = Gunzip(changelogPath);
  EXPECT_EQ(changelog.rfind(std::string("vocamire (") + VOCAMIRE_VERSION + ") ", 0), 0u)
      << changelog.substr(0, changelog.find('\n'));
  // The maintainer is filled in; the trailer line reads " -- NAME <ADDRESS>  DATE".
  EXPECT_EQ(changelog.find("@VOCAMIRE"), std::string::npos);
  const size_t trailer = changelog.find("\n -- ");
  ASSERT_NE(trailer, std::string::npos);
  EXPECT_NE(changelog.find(">  ", trailer), std::string::npos);
  if (HaveCommand("dpkg-parsechangelog")) {
    const testing::CommandResult version =
        RunCommand("gzip -dc " + ShellQuote(changelogPath.string()) +
                   " | dpkg-parsechangelog -l - --show-field Version 2>&1");
    EXPECT_EQ(version.out, std::string(VOCAMIRE_VERSION) + "\n");
  }
  EXPECT_NE(testing::ReadFile(Prefix() / "share/doc/vocamire/copyright").find("Copyright "),
            std::string::npos);
}

TEST_F(InstallTest, TheInstalledProgramsWorkFromAnotherFolderAndWriteNothingButTheirOwn) {
  testing::TempDir elsewhere;
  const auto before = Snapshot(Prefix());
  const std::string env = "cd " + ShellQuote(elsewhere.path().string()) +
                          " && HOME=" + ShellQuote(elsewhere.path().string()) +
                          " XDG_CONFIG_HOME= ";
  const testing::CommandResult clock =
      RunCommand(env + Program("horalog") + " --audio=wav:clock.wav");
  EXPECT_EQ(clock.exitCode, 0) << clock.out << clock.err;
  EXPECT_GT(fs::file_size(elsewhere.path() / "clock.wav"), 44u);
  for (const char* library : {"PARLORA.SLB", "Horalog.slb", "PADEMO1.SLB", "PADEMO2.SLB"}) {
    const testing::CommandResult check =
        RunCommand(env + Program("vocamire") + " lib check " +
                   ShellQuote((Prefix() / "share/vocamire" / library).string()));
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  }
  if (testing::HaveTmux()) {
    testing::TmuxShell shell(80, 25);
    ASSERT_TRUE(shell.started());
    testing::TempDir sources;
    shell.Run(env + testing::OpeningDigitizerAssignment(sources.path()) + Program("parlora") +
              " --audio=none; echo done");
    EXPECT_TRUE(shell.WaitFor("Version 1.10")) << shell.Screen();
    shell.Press("Space");
    EXPECT_TRUE(shell.WaitFor("Configure")) << shell.Screen();
    shell.Type("x");
    EXPECT_TRUE(shell.WaitFor("done")) << shell.Screen();
    // The workbench keeps its settings in the user's config folder, never beside itself.
    EXPECT_TRUE(fs::is_directory(elsewhere.path() / ".config" / "vocamire"));
    // The tool's menu demo finds the workbench's library in the share folder too.
    shell.Run(env + Program("vocamire") + " menu-demo --audio=none; echo demo-$((1 + 1))");
    EXPECT_TRUE(shell.WaitFor("Configure")) << shell.Screen();
    shell.Type("x");
    EXPECT_TRUE(shell.WaitFor("Leave the menu demo?")) << shell.Screen();
    shell.Type("y");
    EXPECT_TRUE(shell.WaitFor("demo-2")) << shell.Screen();
  }
  EXPECT_EQ(Snapshot(Prefix()), before);  // nothing written into the installed tree
}

TEST_F(InstallTest, AMovedInstallStillFindsItsLibraries) {
  testing::TempDir moved;
  fs::copy(Prefix(), moved.path() / "opt", fs::copy_options::recursive);
  const testing::CommandResult clock =
      RunCommand("cd " + ShellQuote(moved.path().string()) + " && " +
                 ShellQuote((moved.path() / "opt/bin/horalog").string()) + " --audio=none");
  EXPECT_EQ(clock.exitCode, 0) << clock.out << clock.err;
  fs::remove(moved.path() / "opt/share/vocamire/Horalog.slb");
  const testing::CommandResult missing =
      RunCommand(ShellQuote((moved.path() / "opt/bin/horalog").string()) + " --audio=none");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("looked for"), std::string::npos) << missing.err;
  // Named as the host has it: where the user goes to put it back.
  EXPECT_NE(missing.err.find((moved.path() / "opt/share/vocamire/Horalog.slb").string()),
            std::string::npos)
      << missing.err;
}

}  // namespace
}  // namespace vocamire
