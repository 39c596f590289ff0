#include "platform/host/host_dos_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fakes/temp_dir.h"

namespace vocamire {
namespace {

namespace fs = std::filesystem;

std::string ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

// Moves into a folder for one test and back again: relative DOS paths follow the working
// directory.
class WorkingDirectoryGuard {
 public:
  explicit WorkingDirectoryGuard(const fs::path& directory) : saved_(fs::current_path()) {
    fs::current_path(directory);
  }
  ~WorkingDirectoryGuard() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

// Drive C: is a temporary folder holding a tree with mixed-case names; drive D: is /dev, for
// its full disk.
class HostDosFileSystemTest : public ::testing::Test {
 protected:
  HostDosFileSystemTest() : files_(MakeDrives()) {
    temp_.Write("c/Sounds/hello.vmr", "lower");
    temp_.Write("c/Sounds/HELLO.VMR", "upper");
    temp_.Write("c/Sounds/Mixed.Vmr", "mixed");
    temp_.Write("c/Sounds/Sub/deep.txt", "deep");
    temp_.Write("c/top.txt", "top");
    temp_.Write("c/plain", "plain");
  }

  DriveMap MakeDrives() const {
    DriveMap drives;
    drives.roots['C' - 'A'] = (temp_.path() / "c").string();
    drives.roots['D' - 'A'] = "/dev";
    fs::create_directories(temp_.path() / "c");
    return drives;
  }

  fs::path Host(const std::string& relative) const { return temp_.path() / "c" / relative; }

  // The whole file through the DOS layer, or the DOS error of the open.
  int ReadAll(const std::string& path, std::string& contents) {
    DosHandle handle = 0;
    if (int error = files_.Open(path, DosOpenMode::kRead, handle); error != 0) return error;
    std::vector<uint8_t> buffer(4096);
    size_t count = 0;
    EXPECT_EQ(files_.Read(handle, buffer, count), 0);
    EXPECT_EQ(files_.Close(handle), 0);
    contents.assign(buffer.begin(), buffer.begin() + static_cast<long>(count));
    return 0;
  }

  void WriteAll(const std::string& path, const std::string& contents) {
    DosHandle handle = 0;
    ASSERT_EQ(files_.Create(path, handle), 0) << path;
    size_t count = 0;
    const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(contents.data()),
                                        contents.size());
    ASSERT_EQ(files_.Write(handle, data, count), 0);
    ASSERT_EQ(count, contents.size());
    ASSERT_EQ(files_.Close(handle), 0);
  }

  // C:\LIB.SLB ("first"), opened and locked through holder: the handle.
  DosHandle HoldLockedLibrary(HostDosFileSystem& holder) {
    temp_.Write("c/lib.slb", "first");
    DosHandle held = 0;
    EXPECT_EQ(holder.Open("C:\\LIB.SLB", DosOpenMode::kReadWrite, held), 0);
    EXPECT_EQ(holder.Lock(held), 0);
    return held;
  }

  testing::TempDir temp_;
  HostDosFileSystem files_;
};

TEST_F(HostDosFileSystemTest, ResolvesPathsComponentByComponent) {
  struct Case {
    std::string path;
    int error;
    std::string contents;
  };
  const Case cases[] = {
      {"C:\\SOUNDS\\HELLO.VMR", 0, "upper"},  // the exact name beats its case twin
      {"C:\\Sounds\\hello.vmr", 0, "lower"},
      {"C:\\SOUNDS\\MIXED.VMR", 0, "mixed"},
      {"c:\\sounds\\mixed.vmr", 0, "mixed"},
      {"C:/Sounds/Sub/DEEP.TXT", 0, "deep"},
      {"C:\\SOUNDS\\SUB\\..\\.\\MIXED.VMR", 0, "mixed"},
      {"C:\\..\\..\\TOP.TXT", 0, "top"},  // ".." stops at the drive's root
      {"C:\\SOUNDS\\..\\..\\..\\TOP.TXT", 0, "top"},
      {std::string("C:\\TOP.TXT\0\\GARBAGE", 20), 0, "top"},
      {"C:\\PLAIN.", 0, "plain"},  // a trailing dot means no extension
      {"\\TOP.TXT", 0, "top"},     // the current drive
      {"C:\\NOPE\\TOP.TXT", 3, ""},
      {"C:\\TOP.TXT\\X", 3, ""},
      {"C:\\SOUNDS\\NOPE.VMR", 2, ""},
      {"C:\\NOPE.TXT", 2, ""},
      {"C:\\SOUNDS", 5, ""},  // a directory is no file
      {"C:\\", 3, ""},
      {"C:\\SOUNDS\\", 3, ""},
      {"C:\\SOUNDS\\*.VMR", 3, ""},
      {"Q:\\TOP.TXT", 15, ""},
      {"1:\\TOP.TXT", 15, ""},
      {"C:\\" + std::string(300, 'A'), 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string contents;
    EXPECT_EQ(ReadAll(c.path, contents), c.error);
    EXPECT_EQ(contents, c.contents);
  }
}

// Lines printed for the user once a program has ended name files as the host has them: the
// real names of the folders and files that exist, and the rest as the program wrote it.
TEST_F(HostDosFileSystemTest, HostNamesAreTheHostsOwnAsFarAsTheFoldersGo) {
  const std::string root = (temp_.path() / "c").string();
  const std::string c = root + "/";
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\SOUNDS\\MIXED.VMR", c + "Sounds/Mixed.Vmr"},
      {"C:\\SOUNDS\\NEW.VMR", c + "Sounds/NEW.VMR"},  // a file not there yet
      {"C:\\SOUNDS\\SUB\\..\\TAKE.VMR", c + "Sounds/TAKE.VMR"},
      {"C:\\SOUNDS\\GONE\\DEEPER\\X.VMR", c + "Sounds/GONE/DEEPER/X.VMR"},
      {"C:\\GONE\\..\\X.VMR", c + "GONE/../X.VMR"},
      {"C:\\", root},
      {"Q:\\X.VMR", "Q:\\X.VMR"},  // no drive of the map: as it is
  };
  for (const auto& [dosPath, hostName] : cases) {
    SCOPED_TRACE(dosPath);
    EXPECT_EQ(files_.HostName(dosPath), hostName);
  }
}

TEST_F(HostDosFileSystemTest, RelativePathsFollowTheWorkingDirectory) {
  WorkingDirectoryGuard inSounds(Host("Sounds"));
  EXPECT_EQ(files_.CurrentDrive(), 'C');
  EXPECT_EQ(files_.CurrentDirectory(), "C:\\Sounds\\");  // host case kept
  struct Case {
    std::string path;
    std::string contents;
  };
  const Case cases[] = {
      {"hello.vmr", "lower"}, {"MIXED.VMR", "mixed"},   {"SUB\\DEEP.TXT", "deep"},
      {"..\\TOP.TXT", "top"}, {"C:MIXED.VMR", "mixed"}, {".\\SUB\\..\\MIXED.VMR", "mixed"},
      {"\\TOP.TXT", "top"},   {"c:..\\top.txt", "top"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string contents;
    EXPECT_EQ(ReadAll(c.path, contents), 0);
    EXPECT_EQ(contents, c.contents);
  }
}

TEST_F(HostDosFileSystemTest, CurrentDirectoryIsTheRootOrTheFirstDriveOutsideAllDrives) {
  {
    WorkingDirectoryGuard atRoot(Host(""));
    EXPECT_EQ(files_.CurrentDirectory(), "C:\\");
  }
  {
    WorkingDirectoryGuard deep(Host("Sounds/Sub"));
    EXPECT_EQ(files_.CurrentDirectory(), "C:\\Sounds\\Sub\\");
  }
  WorkingDirectoryGuard outside(temp_.path());
  EXPECT_EQ(files_.CurrentDrive(), 'C');
  EXPECT_EQ(files_.CurrentDirectory(), "C:\\");
}

TEST_F(HostDosFileSystemTest, EachDriveKeepsItsOwnCurrentDirectory) {
  temp_.Write("e/Folder/inner.txt", "inner");
  DriveMap drives = MakeDrives();
  drives.roots['E' - 'A'] = (temp_.path() / "e").string();
  HostDosFileSystem files(drives);
  WorkingDirectoryGuard inSounds(Host("Sounds"));
  auto current = [&](char drive) {
    std::string directory;
    EXPECT_EQ(files.CurrentDirectoryOf(drive, directory), 0) << drive;
    return directory;
  };
  // Until one is set, a drive has the working directory where it holds it, else its root.
  EXPECT_EQ(current('C'), "C:\\Sounds\\");
  EXPECT_EQ(current('e'), "E:\\");

  ASSERT_EQ(files.SetCurrentDirectory("e:\\folder"), 0);
  EXPECT_EQ(current('E'), "E:\\Folder\\");  // the host's case
  EXPECT_EQ(current('C'), "C:\\Sounds\\");  // the other drive's stays
  EXPECT_EQ(files.CurrentDrive(), 'C');
  ASSERT_EQ(files.SetCurrentDirectory("SUB"), 0);  // relative, on the current drive
  EXPECT_EQ(files.CurrentDirectory(), "C:\\Sounds\\Sub\\");
  EXPECT_EQ(current('E'), "E:\\Folder\\");

  // Relative paths of each drive start where that drive is, not at the working directory.
  DosHandle handle = 0;
  EXPECT_EQ(files.Open("E:INNER.TXT", DosOpenMode::kRead, handle), 0);
  EXPECT_EQ(files.Close(handle), 0);
  EXPECT_EQ(files.Open("DEEP.TXT", DosOpenMode::kRead, handle), 0);
  EXPECT_EQ(files.Close(handle), 0);
  DosFindState search;
  DosFindData found;
  EXPECT_EQ(files.FindFirst("..\\..\\*.TXT", 0, search, found), 0);
  EXPECT_EQ(found.name, "TOP.TXT");

  // What is no directory changes nothing.
  struct Refusal {
    std::string path;
    int error;
  };
  const Refusal refusals[] = {
      {"C:\\TOP.TXT", 3}, {"C:\\NOPE", 3}, {"E:\\FOLDER\\INNER.TXT", 3}, {"Q:\\", 15}, {"1:\\", 15},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.path);
    EXPECT_EQ(files.SetCurrentDirectory(refusal.path), refusal.error);
    EXPECT_EQ(current('C'), "C:\\Sounds\\Sub\\");
    EXPECT_EQ(current('E'), "E:\\Folder\\");
  }
  std::string untouched = "kept";
  EXPECT_EQ(files.CurrentDirectoryOf('Q', untouched), 15);
  EXPECT_EQ(untouched, "kept");

  ASSERT_EQ(files.SetCurrentDirectory("E:\\FOLDER\\.."), 0);
  EXPECT_EQ(current('E'), "E:\\");
  ASSERT_EQ(files.SetCurrentDirectory("C:\\"), 0);
  EXPECT_EQ(files.CurrentDirectory(), "C:\\");
}

TEST_F(HostDosFileSystemTest, CreateNamesNewFilesAsGivenAndEmptiesExistingOnes) {
  WriteAll("C:\\SOUNDS\\NEW.VMR", "new");
  EXPECT_EQ(ReadHostFile(Host("Sounds/NEW.VMR")), "new");
  // Readable and writable for everyone the umask lets, as a new file of any program is.
  const mode_t umaskBits = umask(022);
  umask(umaskBits);
  EXPECT_EQ(static_cast<mode_t>(fs::status(Host("Sounds/NEW.VMR")).permissions()),
            0666 & ~umaskBits);

  WriteAll("C:\\SOUNDS\\MIXED.VMR", "xy");  // the existing Mixed.Vmr, no case twin beside it
  EXPECT_EQ(ReadHostFile(Host("Sounds/Mixed.Vmr")), "xy");
  EXPECT_FALSE(fs::exists(Host("Sounds/MIXED.VMR")));

  WriteAll("C:\\SOUNDS\\EMPTY.", "");  // DOS drops the trailing dot
  EXPECT_TRUE(fs::exists(Host("Sounds/EMPTY")));

  struct Case {
    const char* path;
    int error;
  };
  const Case failures[] = {
      {"C:\\NOPE\\NEW.VMR", 3}, {"C:\\SOUNDS", 5}, {"C:\\SOUNDS\\", 3},
      {"C:\\A*.VMR", 3},        {"C:\\A?.VMR", 3}, {"Q:\\NEW.VMR", 15},
  };
  for (const Case& c : failures) {
    SCOPED_TRACE(c.path);
    DosHandle handle = -7;
    EXPECT_EQ(files_.Create(c.path, handle), c.error);
    EXPECT_EQ(handle, -7);  // untouched on failure
  }
}

// A name that is taken in any case, by anything, stays as it is; a free one is made and open.
TEST_F(HostDosFileSystemTest, CreateNewMakesOnlyFilesThatAreNotThereYet) {
  DosHandle handle = -7;
  ASSERT_EQ(files_.CreateNew("C:\\SOUNDS\\FRESH.VMR", handle), 0);
  size_t written = 0;
  const uint8_t byte = 'f';
  EXPECT_EQ(files_.Write(handle, std::span(&byte, 1), written), 0);
  EXPECT_EQ(files_.Close(handle), 0);
  EXPECT_EQ(ReadHostFile(Host("Sounds/FRESH.VMR")), "f");

  fs::create_symlink(Host("nowhere"), Host("Sounds/DANGLING.VMR"));
  struct Case {
    const char* path;
    int error;
  };
  const Case refused[] = {
      {"C:\\SOUNDS\\FRESH.VMR", 80},    {"C:\\SOUNDS\\MIXED.VMR", 80},  // Mixed.Vmr
      {"C:\\SOUNDS\\DANGLING.VMR", 80}, {"C:\\SOUNDS", 80},
      {"C:\\NOPE\\NEW.VMR", 3},         {"C:\\A*.VMR", 3},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.path);
    handle = -7;
    EXPECT_EQ(files_.CreateNew(c.path, handle), c.error);
    EXPECT_EQ(handle, -7);
  }
  EXPECT_EQ(ReadHostFile(Host("Sounds/FRESH.VMR")), "f");
  EXPECT_EQ(ReadHostFile(Host("Sounds/Mixed.Vmr")), "mixed");
  EXPECT_FALSE(fs::exists(Host("nowhere")));
}

TEST_F(HostDosFileSystemTest, ReadWriteAndSeekKeepOnePosition) {
  DosHandle handle = 0;
  ASSERT_EQ(files_.Create("C:\\DATA.BIN", handle), 0);
  const std::string text = "hello world";
  size_t count = 0;
  ASSERT_EQ(
      files_.Write(handle, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                   count),
      0);
  EXPECT_EQ(count, text.size());

  uint32_t position = 99;
  ASSERT_EQ(files_.Seek(handle, 6, DosSeekFrom::kStart, position), 0);
  EXPECT_EQ(position, 6u);
  uint8_t buffer[16] = {};
  ASSERT_EQ(files_.Read(handle, std::span(buffer, 5), count), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), count), "world");
  ASSERT_EQ(files_.Read(handle, buffer, count), 0);  // the end: a short count, no error
  EXPECT_EQ(count, 0u);

  ASSERT_EQ(files_.Seek(handle, -5, DosSeekFrom::kEnd, position), 0);
  EXPECT_EQ(position, 6u);
  ASSERT_EQ(files_.Seek(handle, 2, DosSeekFrom::kCurrent, position), 0);
  EXPECT_EQ(position, 8u);

  // Outside 0 to 4 GiB - 1: refused, and neither the out-argument nor the position moves.
  EXPECT_NE(files_.Seek(handle, -1, DosSeekFrom::kStart, position), 0);
  EXPECT_NE(files_.Seek(handle, -9, DosSeekFrom::kCurrent, position), 0);
  EXPECT_NE(files_.Seek(handle, 0x100000000LL, DosSeekFrom::kStart, position), 0);
  EXPECT_EQ(position, 8u);
  ASSERT_EQ(files_.Read(handle, buffer, count), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), count), "rld");

  EXPECT_EQ(files_.Commit(handle), 0);
  EXPECT_EQ(files_.Close(handle), 0);
  EXPECT_EQ(ReadHostFile(Host("DATA.BIN")), text);
}

TEST_F(HostDosFileSystemTest, HandlesAreSmallReusedAndCheckedForTheirMode) {
  DosHandle first = 0;
  DosHandle second = 0;
  ASSERT_EQ(files_.Open("C:\\TOP.TXT", DosOpenMode::kRead, first), 0);
  ASSERT_EQ(files_.Open("C:\\TOP.TXT", DosOpenMode::kWrite, second), 0);
  EXPECT_EQ(first, 5);  // DOS's first file handle
  EXPECT_EQ(second, 6);

  uint8_t byte = 'x';
  size_t count = 0;
  EXPECT_EQ(files_.Write(first, std::span<const uint8_t>(&byte, 1), count), 5);
  EXPECT_EQ(files_.Read(second, std::span<uint8_t>(&byte, 1), count), 5);

  ASSERT_EQ(files_.Close(first), 0);
  DosHandle third = 0;
  ASSERT_EQ(files_.Open("C:\\PLAIN", DosOpenMode::kReadWrite, third), 0);
  EXPECT_EQ(third, 5);
  EXPECT_EQ(files_.Close(third), 0);
  EXPECT_EQ(files_.Close(second), 0);
}

// Only ordinary files are opened: a pipe could hold the open or a read for ever, a terminal
// waits for keys, and /dev/zero has no end, so a caller that reads a file whole would never
// finish. Nothing here may wait: a call that did ends the run (alarm) instead of hanging it.
TEST_F(HostDosFileSystemTest, OnlyOrdinaryFilesAreOpenedAndNothingWaits) {
  ASSERT_EQ(mkfifo(Host("PIPE.VMR").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", Host("ZERO.SLB"));
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  const bool haveTerminal = master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0;
  const std::string terminal =
      haveTerminal ? "D:\\PTS\\" + fs::path(ptsname(master)).filename().string() : "";
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  DriveMap procDrives;
  procDrives.roots['C' - 'A'] = "/proc/self/fd";
  HostDosFileSystem procFiles(procDrives);
  const std::string pipeEnd = "C:\\" + std::to_string(pipeEnds[0]);

  struct Case {
    HostDosFileSystem* files;
    std::string path;
    DosOpenMode mode;
    int error;
  };
  const Case cases[] = {
      {&files_, "C:\\PIPE.VMR", DosOpenMode::kRead, 5},  // a FIFO with no writer
      {&files_, "C:\\PIPE.VMR", DosOpenMode::kWrite, 5},
      {&files_, "C:\\PIPE.VMR", DosOpenMode::kReadWrite, 5},
      {&procFiles, pipeEnd, DosOpenMode::kRead, 5},      // an unnamed pipe
      {&files_, "C:\\ZERO.SLB", DosOpenMode::kRead, 5},  // a link to a device
      {&files_, "D:\\ZERO", DosOpenMode::kReadWrite, 5},
      {&files_, "D:\\NULL", DosOpenMode::kRead, 5},
      {&files_, terminal, DosOpenMode::kRead, 5},
      {&files_, "D:\\NULL", DosOpenMode::kWrite, 0},  // written to only, as DOS's NUL
      {&files_, "C:\\TOP.TXT", DosOpenMode::kRead, 0},
  };
  alarm(10);
  for (const Case& c : cases) {
    if (c.path.empty()) continue;  // no pseudo-terminal here
    SCOPED_TRACE(c.path + " mode " + std::to_string(static_cast<int>(c.mode)));
    DosHandle handle = -7;
    EXPECT_EQ(c.files->Open(c.path, c.mode, handle), c.error);
    if (c.error == 0) {
      EXPECT_EQ(c.files->Close(handle), 0);
    } else {
      EXPECT_EQ(handle, -7);
    }
  }
  // Create neither empties nor opens them.
  for (const char* path : {"C:\\PIPE.VMR", "C:\\ZERO.SLB", "D:\\NULL"}) {
    SCOPED_TRACE(path);
    DosHandle handle = -7;
    EXPECT_EQ(files_.Create(path, handle), 5);
    EXPECT_EQ(handle, -7);
  }
  alarm(0);
  EXPECT_TRUE(fs::is_fifo(Host("PIPE.VMR")));
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  if (master >= 0) close(master);
}

TEST_F(HostDosFileSystemTest, InvalidHandlesGiveError6) {
  DosHandle closed = 0;
  ASSERT_EQ(files_.Open("C:\\TOP.TXT", DosOpenMode::kRead, closed), 0);
  ASSERT_EQ(files_.Close(closed), 0);
  for (DosHandle handle : {closed, -1, 0, 1, 4, 6, 99, 1 << 30}) {
    SCOPED_TRACE(handle);
    uint8_t byte = 0;
    size_t count = 77;
    uint32_t position = 77;
    EXPECT_EQ(files_.Read(handle, std::span<uint8_t>(&byte, 1), count), 6);
    EXPECT_EQ(files_.Write(handle, std::span<const uint8_t>(&byte, 1), count), 6);
    EXPECT_EQ(files_.Seek(handle, 0, DosSeekFrom::kStart, position), 6);
    EXPECT_EQ(files_.Commit(handle), 6);
    EXPECT_EQ(files_.Close(handle), 6);
    EXPECT_EQ(count, 77u);
    EXPECT_EQ(position, 77u);
  }
}

TEST_F(HostDosFileSystemTest, AFullDiskGivesAShortCountNotAnError) {
  DosHandle handle = 0;
  ASSERT_EQ(files_.Open("D:\\FULL", DosOpenMode::kWrite, handle), 0);
  const std::vector<uint8_t> data(100, 0x55);
  size_t count = 99;
  EXPECT_EQ(files_.Write(handle, data, count), 0);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(files_.Commit(handle), 0);  // a device has nothing to write through
  EXPECT_EQ(files_.Close(handle), 0);
}

TEST_F(HostDosFileSystemTest, ReadOnlyFilesAreReportedAndRefusedForWriting) {
  // As root the kernel lets anything be written; a file nobody may write still counts as
  // read-only here, so this runs the same for every user.
  const fs::path locked = temp_.Write("c/locked.txt", "keep");
  fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  DosFindState state;
  DosFindData found;
  ASSERT_EQ(files_.FindFirst("C:\\LOCKED.TXT", 0, state, found), 0);
  EXPECT_EQ(found.attributes, dos_attr::kReadOnly | dos_attr::kArchive);

  DosHandle handle = -7;
  EXPECT_EQ(files_.Open("C:\\LOCKED.TXT", DosOpenMode::kWrite, handle), 5);
  EXPECT_EQ(files_.Open("C:\\LOCKED.TXT", DosOpenMode::kReadWrite, handle), 5);
  EXPECT_EQ(files_.Create("C:\\LOCKED.TXT", handle), 5);
  EXPECT_EQ(handle, -7);
  EXPECT_EQ(ReadHostFile(locked), "keep");  // the refused create emptied nothing
  std::string contents;
  EXPECT_EQ(ReadAll("C:\\LOCKED.TXT", contents), 0);
  EXPECT_EQ(contents, "keep");
}

TEST_F(HostDosFileSystemTest, TheKernelsRefusalToAnOrdinaryUserIsAccessDenied) {
  // Root is refused by the mode bits above; here the kernel itself refuses. As root the check
  // runs in a child that has become an ordinary user.
  const fs::path locked = temp_.Write("c/locked.txt", "keep");
  const fs::path open = temp_.Write("c/open.txt", "free");
  fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(open, fs::perms::all);
  fs::permissions(temp_.path(), fs::perms::all);
  fs::permissions(Host(""), fs::perms::all);
  auto check = [this]() {
    DosHandle handle = 0;
    DosFindState state;
    DosFindData found;
    if (files_.Open("C:\\LOCKED.TXT", DosOpenMode::kWrite, handle) != 5) return 1;
    if (files_.Create("C:\\LOCKED.TXT", handle) != 5) return 2;
    if (files_.FindFirst("C:\\LOCKED.TXT", 0, state, found) != 0) return 3;
    if (found.attributes != (dos_attr::kReadOnly | dos_attr::kArchive)) return 4;
    if (files_.FindFirst("C:\\OPEN.TXT", 0, state, found) != 0) return 5;
    if (found.attributes != dos_attr::kArchive) return 6;
    if (files_.Open("C:\\OPEN.TXT", DosOpenMode::kWrite, handle) != 0) return 7;
    return files_.Close(handle) == 0 ? 0 : 8;
  };
  if (geteuid() != 0) {
    EXPECT_EQ(check(), 0);
    return;
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
    _exit(check());
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadHostFile(locked), "keep");
}

TEST_F(HostDosFileSystemTest, TooManyOpenFilesGivesError4) {
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  int highest = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    highest = std::max(highest, std::stoi(entry.path().filename().string()));
  }
  rlimit low = saved;
  low.rlim_cur = static_cast<rlim_t>(highest + 4);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<DosHandle> handles;
  int error = 0;
  // Descriptors go to the lowest free numbers, so every gap below the limit fills first.
  for (rlim_t i = 0; i < low.rlim_cur + 8 && error == 0; ++i) {
    DosHandle handle = 0;
    error = files_.Open("C:\\TOP.TXT", DosOpenMode::kRead, handle);
    if (error == 0) handles.push_back(handle);
  }
  setrlimit(RLIMIT_NOFILE, &saved);
  for (DosHandle handle : handles) files_.Close(handle);
  EXPECT_EQ(error, 4);
}

TEST_F(HostDosFileSystemTest, DeleteRemovesFilesOnly) {
  ASSERT_EQ(files_.Delete("C:\\SOUNDS\\MIXED.VMR"), 0);
  EXPECT_FALSE(fs::exists(Host("Sounds/Mixed.Vmr")));
  struct Case {
    const char* path;
    int error;
  };
  const Case cases[] = {
      {"C:\\SOUNDS\\MIXED.VMR", 2},
      {"C:\\NOPE\\X.VMR", 3},
      {"C:\\SOUNDS", 5},
      {"C:\\SOUNDS\\*.VMR", 3},
      {"C:\\", 3},
      {"Q:\\X", 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(files_.Delete(c.path), c.error);
  }
  EXPECT_TRUE(fs::exists(Host("Sounds/hello.vmr")));
}

TEST_F(HostDosFileSystemTest, RenameReplacesAnExistingTargetAtomically) {
  temp_.Write("c/LIB.$$$", "new library");
  temp_.Write("c/Lib.slb", "old library");
  ASSERT_EQ(files_.Rename("C:\\LIB.$$$", "C:\\LIB.SLB"), 0);
  EXPECT_EQ(ReadHostFile(Host("Lib.slb")), "new library");  // the existing name is replaced
  EXPECT_FALSE(fs::exists(Host("LIB.$$$")));
  EXPECT_FALSE(fs::exists(Host("LIB.SLB")));

  ASSERT_EQ(files_.Rename("C:\\TOP.TXT", "C:\\SOUNDS\\MOVED.TXT"), 0);
  EXPECT_EQ(ReadHostFile(Host("Sounds/MOVED.TXT")), "top");

  // A new name that differs only in case renames the file to it.
  ASSERT_EQ(files_.Rename("C:\\SOUNDS\\MIXED.VMR", "C:\\SOUNDS\\MIXED.VMR"), 0);
  EXPECT_TRUE(fs::exists(Host("Sounds/MIXED.VMR")));
  EXPECT_FALSE(fs::exists(Host("Sounds/Mixed.Vmr")));

  struct Case {
    const char* from;
    const char* to;
    int error;
  };
  const Case cases[] = {
      {"C:\\NOPE.TXT", "C:\\X.TXT", 2},
      {"C:\\NOPE\\A.TXT", "C:\\X.TXT", 3},
      {"C:\\PLAIN", "C:\\NOPE\\X.TXT", 3},
      {"C:\\PLAIN", "C:\\SOUNDS", 5},  // a file does not replace a directory
      {"C:\\PLAIN", "C:\\*.TXT", 3},
      {"C:\\PLAIN", "Q:\\X", 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.to);
    EXPECT_EQ(files_.Rename(c.from, c.to), c.error);
  }
  EXPECT_EQ(ReadHostFile(Host("plain")), "plain");
}

TEST_F(HostDosFileSystemTest, AReplacementTakesThePlaceOnlyWhenFinished) {
  temp_.Write("c/Lib.slb", "old library");
  temp_.Write("c/Lib.$$$", "a file of the user's");
  const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>("new library"), 11);

  DosHandle handle = 0;
  ASSERT_EQ(files_.StartReplacement("C:\\LIB.SLB", handle), 0);
  size_t count = 0;
  ASSERT_EQ(files_.Write(handle, data, count), 0);
  // Beside the file, under a name no file had: the user's ".$$$" is never opened.
  EXPECT_EQ(ReadHostFile(Host("Lib.$01")), "new library");
  EXPECT_EQ(ReadHostFile(Host("Lib.slb")), "old library");
  ASSERT_EQ(files_.FinishReplacement(handle), 0);
  EXPECT_EQ(ReadHostFile(Host("Lib.slb")), "new library");
  EXPECT_FALSE(fs::exists(Host("Lib.$01")));
  EXPECT_EQ(ReadHostFile(Host("Lib.$$$")), "a file of the user's");
  EXPECT_EQ(files_.Close(handle), 6);  // finishing closed it

  // Closed unfinished, it is gone and the file is as it was.
  ASSERT_EQ(files_.StartReplacement("C:\\LIB.SLB", handle), 0);
  ASSERT_EQ(files_.Write(handle, data.first(3), count), 0);
  ASSERT_EQ(files_.Close(handle), 0);
  EXPECT_EQ(ReadHostFile(Host("Lib.slb")), "new library");
  EXPECT_FALSE(fs::exists(Host("Lib.$01")));

  // A missing file is made; only a replacement can be finished.
  ASSERT_EQ(files_.StartReplacement("C:\\SOUNDS\\NEW.VMR", handle), 0);
  ASSERT_EQ(files_.FinishReplacement(handle), 0);
  EXPECT_TRUE(fs::exists(Host("Sounds/NEW.VMR")));
  ASSERT_EQ(files_.Open("C:\\TOP.TXT", DosOpenMode::kReadWrite, handle), 0);
  EXPECT_EQ(files_.FinishReplacement(handle), 6);
  EXPECT_EQ(files_.Close(handle), 0);
  struct Case {
    const char* path;
    int error;
  };
  const Case failures[] = {
      {"C:\\NOPE\\NEW.VMR", 3}, {"C:\\SOUNDS", 5}, {"C:\\", 3}, {"C:\\*.VMR", 3},
      {"Q:\\NEW.VMR", 15},      {"D:\\null", 5},  // a device is no file to replace
  };
  for (const Case& c : failures) {
    SCOPED_TRACE(c.path);
    handle = -7;
    EXPECT_EQ(files_.StartReplacement(c.path, handle), c.error);
    EXPECT_EQ(handle, -7);
  }
}

// Every name the host allows takes its replacement, however little room the name leaves for
// the temporary's extension; one longer than the host allows is refused as before.
TEST_F(HostDosFileSystemTest, AReplacementFitsAnyNameTheHostAllows) {
  const size_t nameMax = static_cast<size_t>(pathconf(Host("").c_str(), _PC_NAME_MAX));
  ASSERT_EQ(nameMax, 255u) << "the table is laid out for 255-byte names";
  // The host's names are UTF-8: a code page 437 character of the DOS name takes two or three
  // bytes there, and the host's limit counts those.
  const std::string umlaut = "\xC3\x84";    // Ä, 0x8E under DOS
  const std::string line = "\xE2\x94\x80";  // ─, 0xC4 under DOS
  struct Case {
    std::string name;  // on the host
    int error;
    std::string dosName = {};  // when it differs
  };
  std::vector<Case> cases;
  for (size_t bytes = 250; bytes <= 256; ++bytes) {
    cases.push_back({std::string(bytes, 'z'), bytes <= nameMax ? 0 : 3});
    cases.push_back({std::string(bytes - 4, 'y') + ".wav", bytes <= nameMax ? 0 : 3});
  }
  // Cut after 251 bytes, the stem would end inside the character after the x's.
  cases.push_back(
      {std::string(250, 'x') + umlaut + umlaut + "x", 0, std::string(250, 'x') + "\x8E\x8E" + "x"});
  std::string lines;
  for (int i = 0; i < 84; ++i) lines += line;
  cases.push_back({lines + ".v", 0, std::string(84, '\xC4') + ".v"});
  // 200 bytes under DOS, 400 on the host.
  std::string accents;
  for (int i = 0; i < 200; ++i) accents += "\xC3\xA9";
  cases.push_back({accents, 3, std::string(200, '\x82')});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.name.size()) + " bytes: " + c.name.substr(0, 4) + "...");
    const std::string path = "C:\\" + (c.dosName.empty() ? c.name : c.dosName);
    DosHandle handle = -7;
    ASSERT_EQ(files_.StartReplacement(path, handle), c.error);
    if (c.error != 0) {
      EXPECT_EQ(handle, -7);
      continue;
    }
    // The temporary: beside the file, within the limit, a whole UTF-8 name of the stem's.
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(Host(""))) {
      const std::string name = entry.path().filename().string();
      if (name.size() > 200) beside.push_back(name);
    }
    ASSERT_EQ(beside.size(), 1u);
    const std::string& temporary = beside[0];
    EXPECT_LE(temporary.size(), nameMax);
    EXPECT_EQ(temporary.substr(temporary.size() - 4), ".$$$");
    const std::string stem = temporary.substr(0, temporary.size() - 4);
    EXPECT_EQ(c.name.compare(0, stem.size(), stem), 0);
    EXPECT_NE(static_cast<unsigned char>(c.name[stem.size()]) & 0xC0, 0x80u);
    size_t count = 0;
    ASSERT_EQ(files_.Write(handle, std::span(reinterpret_cast<const uint8_t*>("new"), 3), count),
              0);
    ASSERT_EQ(files_.FinishReplacement(handle), 0);
    EXPECT_EQ(ReadHostFile(Host(c.name)), "new");
    EXPECT_FALSE(fs::exists(Host(temporary)));
    fs::remove(Host(c.name));
  }

  // A file of the user's under the cut name is never opened: the next name is taken.
  const std::string name(255, 'w');
  const std::string users = std::string(251, 'w') + ".$$$";
  temp_.Write("c/" + users, "the user's");
  DosHandle handle = 0;
  ASSERT_EQ(files_.StartReplacement("C:\\" + name, handle), 0);
  EXPECT_TRUE(fs::exists(Host(std::string(251, 'w') + ".$01")));
  ASSERT_EQ(files_.FinishReplacement(handle), 0);
  EXPECT_EQ(ReadHostFile(Host(users)), "the user's");
  EXPECT_TRUE(fs::exists(Host(name)));
}

TEST_F(HostDosFileSystemTest, ALockWaitsForItsHolderAndThenFollowsItsReplacement) {
  HostDosFileSystem holder(MakeDrives());
  DosHandle held = HoldLockedLibrary(holder);

  // Held for longer than the wait: refused, and the holder's lock stands.
  files_.SetLockWait(std::chrono::milliseconds(30));
  DosHandle waiter = 0;
  ASSERT_EQ(files_.Open("C:\\LIB.SLB", DosOpenMode::kReadWrite, waiter), 0);
  EXPECT_EQ(files_.Lock(waiter), dos_error::kLockViolation);

  // The holder replaces the file while the waiter waits: the waiter is locked on the new one.
  files_.SetLockWait(HostDosFileSystem::kDefaultLockWait);
  std::thread replace([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    size_t count = 0;
    const std::string second = "second";
    WriteWholeFileSafely(holder, "C:\\LIB.SLB",
                         std::span(reinterpret_cast<const uint8_t*>(second.data()), second.size()),
                         count);
    holder.Close(held);
  });
  const int locked = files_.Lock(waiter);
  replace.join();
  ASSERT_EQ(locked, 0);
  std::vector<uint8_t> buffer(64);
  size_t count = 0;
  ASSERT_EQ(files_.Read(waiter, buffer, count), 0);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<long>(count)), "second");

  // Now the first holder would wait in its turn, until the lock is let go.
  holder.SetLockWait(std::chrono::milliseconds(0));
  ASSERT_EQ(holder.Open("C:\\LIB.SLB", DosOpenMode::kRead, held), 0);
  EXPECT_EQ(holder.Lock(held), dos_error::kLockViolation);
  EXPECT_EQ(files_.Unlock(waiter), 0);
  EXPECT_EQ(holder.Lock(held), 0);
  EXPECT_EQ(holder.Close(held), 0);
  EXPECT_EQ(files_.Close(waiter), 0);
  EXPECT_EQ(files_.Lock(waiter), 6);
  EXPECT_EQ(files_.Unlock(waiter), 6);
}

// A lock that waited for a holder who put a pipe at the path opens what is there now: it is
// refused, without waiting for a writer to the pipe.
TEST_F(HostDosFileSystemTest, ALockFollowsNoReplacementThatIsNotAFile) {
  HostDosFileSystem holder(MakeDrives());
  const DosHandle held = HoldLockedLibrary(holder);
  DosHandle waiter = 0;
  ASSERT_EQ(files_.Open("C:\\LIB.SLB", DosOpenMode::kRead, waiter), 0);
  std::thread replace([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const fs::path pipe = Host("lib.new");
    if (mkfifo(pipe.c_str(), 0644) == 0) fs::rename(pipe, Host("lib.slb"));
    holder.Close(held);
  });
  alarm(10);
  const int locked = files_.Lock(waiter);
  alarm(0);
  replace.join();
  ASSERT_TRUE(fs::is_fifo(Host("lib.slb")));
  EXPECT_EQ(locked, dos_error::kAccessDenied);
  EXPECT_EQ(files_.Close(waiter), 0);
}

TEST_F(HostDosFileSystemTest, SameFileLooksThroughNamesAndLinks) {
  fs::create_symlink("top.txt", Host("link.txt"));
  fs::create_hard_link(Host("top.txt"), Host("second.txt"));
  fs::create_directory_symlink("Sounds", Host("Alias"));
  struct Case {
    const char* path;
    const char* other;
    int error;
    bool same;  // when there is no error
  };
  const Case cases[] = {
      {"C:\\TOP.TXT", "c:\\top.txt", 0, true},
      {"C:\\TOP.TXT", "C:\\SOUNDS\\..\\TOP.TXT", 0, true},
      {"C:\\TOP.TXT", "C:\\LINK.TXT", 0, true},
      {"C:\\TOP.TXT", "C:\\SECOND.TXT", 0, true},  // one file of two names
      {"C:\\SOUNDS\\MIXED.VMR", "C:\\ALIAS\\MIXED.VMR", 0, true},
      {"C:\\TOP.TXT", "C:\\PLAIN", 0, false},
      {"C:\\SOUNDS\\HELLO.VMR", "C:\\SOUNDS\\hello.vmr", 0, false},  // case twins
      {"C:\\TOP.TXT", "C:\\MISSING.TXT", 0, false},
      {"C:\\MISSING.TXT", "C:\\MISSING.TXT", 0, false},
      {"C:\\TOP.TXT", "C:\\NOPE\\TOP.TXT", 3, false},
      {"Q:\\TOP.TXT", "C:\\TOP.TXT", 15, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " and " + c.other);
    bool same = c.error == 0 ? !c.same : true;
    EXPECT_EQ(files_.SameFile(c.path, c.other, same), c.error);
    EXPECT_EQ(same, c.error == 0 ? c.same : true);  // left alone on failure
  }
}

TEST_F(HostDosFileSystemTest, DotDotAfterAFolderLinkIsTheHostsParent) {
  // Up is where the host goes: the parent of the link's target, not the folder of the link.
  temp_.Write("c/here.slb", "beside the link");
  temp_.Write("c/Deep/Er/here.slb", "beside the target");
  fs::create_directories(Host("Deep/Er/Target"));
  fs::create_directory_symlink("Deep/Er/Target", Host("linkdir"));
  const fs::path outside = temp_.path() / "outside";
  fs::create_directories(outside / "sub");
  fs::create_directory_symlink(outside / "sub", Host("outlink"));
  struct Case {
    std::string path;
    int error;
    std::string contents;
  };
  const Case cases[] = {
      {"C:\\LINKDIR\\..\\HERE.SLB", 0, "beside the target"},
      {"C:\\LINKDIR\\.\\..\\..\\..\\HERE.SLB", 0, "beside the link"},
      {"C:\\DEEP\\ER\\TARGET\\..\\HERE.SLB", 0, "beside the target"},
      {"C:\\HERE.SLB", 0, "beside the link"},
      // A link that leads out of the drive: up from there would leave it.
      {"C:\\OUTLINK\\..\\HERE.SLB", 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string contents;
    EXPECT_EQ(ReadAll(c.path, contents), c.error);
    EXPECT_EQ(contents, c.contents);
  }
  int error = -1;
  DosFindState state;
  DosFindData found;
  error = files_.FindFirst("C:\\LINKDIR\\..\\*.SLB", 0, state, found);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(found.name, "HERE.SLB");
  EXPECT_EQ(found.sizeBytes, 17u);  // "beside the target"

  // From host paths the same: the DOS path names the file the host path names.
  const std::string root = fs::canonical(Host("")).string();
  EXPECT_EQ(files_.ToDosPath(root + "/linkdir/../here.slb"), "C:\\Deep\\Er\\here.slb");
  EXPECT_EQ(files_.ToDosPath(root + "/linkdir/../Target/new.slb"), "C:\\Deep\\Er\\Target\\new.slb");
  EXPECT_EQ(files_.ToDosPath(root + "/outlink/../x"), "");  // on no drive
}

// A folder for searches: files with and without extensions, a hidden file, a directory.
class DosFindTest : public HostDosFileSystemTest {
 protected:
  DosFindTest() {
    for (const char* name : {"hello.vmr", "HELLO2.VMR", "world.vmr", "notes.txt", "README",
                             ".hidden.vmr", "archive.tar.gz"}) {
      temp_.Write(std::string("c/Find/") + name, name);
    }
    fs::create_directories(Host("Find/Sub"));
  }

  // Every name a search reports, or its error.
  std::vector<std::string> Search(const std::string& spec, uint8_t attributes, int& error) {
    std::vector<std::string> names;
    DosFindState state;
    DosFindData found;
    error = files_.FindFirst(spec, attributes, state, found);
    if (error != 0) return names;
    do names.push_back(found.name);
    while (files_.FindNext(state, found) == 0 && names.size() < 100);
    return names;
  }
};

TEST_F(DosFindTest, SelectsByWildcardAndAttribute) {
  using Names = std::vector<std::string>;
  constexpr uint8_t kDir = dos_attr::kDirectory;
  constexpr uint8_t kAll = 0x3F;
  struct Case {
    std::string spec;
    uint8_t attributes;
    int error;
    Names names;
  };
  const Case cases[] = {
      {"C:\\FIND\\*.*",
       0,
       0,
       {"ARCHIVE.TAR.GZ", "HELLO.VMR", "HELLO2.VMR", "NOTES.TXT", "README", "WORLD.VMR"}},
      {"C:\\FIND\\*.*",
       kDir,
       0,
       {".", "..", "ARCHIVE.TAR.GZ", "HELLO.VMR", "HELLO2.VMR", "NOTES.TXT", "README", "SUB",
        "WORLD.VMR"}},
      {"C:\\FIND\\*.*",
       dos_attr::kHidden,
       0,
       {".HIDDEN.VMR", "ARCHIVE.TAR.GZ", "HELLO.VMR", "HELLO2.VMR", "NOTES.TXT", "README",
        "WORLD.VMR"}},
      {"C:\\FIND\\*.VMR", 0, 0, {"HELLO.VMR", "HELLO2.VMR", "WORLD.VMR"}},
      {"c:\\find\\*.vmr", 0, 0, {"HELLO.VMR", "HELLO2.VMR", "WORLD.VMR"}},
      {"C:\\FIND\\*.VMR", kAll, 0, {".HIDDEN.VMR", "HELLO.VMR", "HELLO2.VMR", "WORLD.VMR"}},
      {"C:\\FIND\\HELLO*.VMR", 0, 0, {"HELLO.VMR", "HELLO2.VMR"}},
      {"C:\\FIND\\HELLO?.VMR", 0, 0, {"HELLO.VMR", "HELLO2.VMR"}},
      {"C:\\FIND\\?????.VMR", 0, 0, {"HELLO.VMR", "WORLD.VMR"}},
      {"C:\\FIND\\*", 0, 0, {"README"}},
      {"C:\\FIND\\*", kDir, 0, {".", "..", "README", "SUB"}},
      {"C:\\FIND\\*.GZ", 0, 0, {"ARCHIVE.TAR.GZ"}},
      {std::string("C:\\FIND\\*.TXT\0.VMR", 18), 0, 0, {"NOTES.TXT"}},
      {"C:\\FIND\\NOTES.TXT", 0, 0, {"NOTES.TXT"}},
      {"C:\\FIND\\notes.txt", 0, 0, {"NOTES.TXT"}},
      {"C:\\FIND\\SUB", kDir, 0, {"SUB"}},
      {"C:\\FIND\\..", kDir, 0, {".."}},
      {"C:\\FIND\\.HIDDEN.VMR", dos_attr::kHidden, 0, {".HIDDEN.VMR"}},
      {"C:\\*.*", kDir, 0, {"FIND", "PLAIN", "SOUNDS", "TOP.TXT"}},  // no "." in the root
      {"C:\\FIND\\*.XYZ", kAll, 18, {}},
      {"C:\\FIND\\SUB\\*.*", 0, 18, {}},
      {"C:\\FIND\\MISSING.TXT", kAll, 2, {}},
      {"C:\\FIND\\SUB", 0, 2, {}},  // directories only when asked for
      {"C:\\FIND\\.HIDDEN.VMR", 0, 2, {}},
      {"C:\\..", kDir, 2, {}},
      {"C:\\MISSING\\*.*", kAll, 3, {}},
      {"C:\\FIND\\NOTES.TXT\\*.*", kAll, 3, {}},
      {"C:\\FIND\\", kAll, 3, {}},
      {"Q:\\*.*", kAll, 15, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec + " attributes " + std::to_string(c.attributes));
    int error = -1;
    EXPECT_EQ(Search(c.spec, c.attributes, error), c.names);
    EXPECT_EQ(error, c.error);
  }
}

TEST_F(DosFindTest, ReportsAttributesAndSizes) {
  DosFindState state;
  DosFindData found;
  ASSERT_EQ(files_.FindFirst("C:\\FIND\\*.*", 0x3F, state, found), 0);
  std::vector<DosFindData> all{found};
  while (files_.FindNext(state, found) == 0) all.push_back(found);
  auto entry = [&](const std::string& name) {
    for (const DosFindData& data : all) {
      if (data.name == name) return data;
    }
    ADD_FAILURE() << name << " not found";
    return DosFindData{};
  };
  EXPECT_EQ(entry(".").attributes, dos_attr::kDirectory);
  EXPECT_EQ(entry("..").attributes, dos_attr::kDirectory);
  EXPECT_EQ(entry("SUB").attributes, dos_attr::kDirectory);
  EXPECT_EQ(entry("HELLO.VMR").attributes, dos_attr::kArchive);
  EXPECT_EQ(entry("HELLO.VMR").sizeBytes, 9u);
  EXPECT_EQ(entry(".HIDDEN.VMR").attributes, dos_attr::kArchive | dos_attr::kHidden);
  EXPECT_EQ(entry("ARCHIVE.TAR.GZ").sizeBytes, 14u);
}

TEST_F(DosFindTest, CaseTwinsAreReportedOnceAsTheFileTheirNameOpens) {
  int error = -1;
  EXPECT_EQ(Search("C:\\SOUNDS\\*.VMR", 0, error),
            (std::vector<std::string>{"HELLO.VMR", "MIXED.VMR"}));
  DosFindState state;
  DosFindData found;
  ASSERT_EQ(files_.FindFirst("C:\\SOUNDS\\HELLO.VMR", 0, state, found), 0);
  EXPECT_EQ(found.sizeBytes, 5u);
  temp_.Write("c/Sounds/hello.vmr", "much longer");
  ASSERT_EQ(files_.FindFirst("C:\\SOUNDS\\H*.VMR", 0, state, found), 0);
  EXPECT_EQ(found.sizeBytes, 5u);  // HELLO.VMR, not hello.vmr
}

TEST_F(DosFindTest, FindNextAfterTheEndKeepsSayingNoMoreFiles) {
  DosFindState state;
  DosFindData found;
  ASSERT_EQ(files_.FindFirst("C:\\FIND\\NOTES.TXT", 0, state, found), 0);
  DosFindData after{"UNCHANGED", 0x7F, 123};
  EXPECT_EQ(files_.FindNext(state, after), 18);
  EXPECT_EQ(files_.FindNext(state, after), 18);
  EXPECT_EQ(after.name, "UNCHANGED");
  DosFindState never;
  EXPECT_EQ(files_.FindNext(never, after), 18);
}

TEST_F(DosFindTest, ASearchRelativeToTheWorkingDirectory) {
  WorkingDirectoryGuard inFind(Host("Find"));
  int error = -1;
  EXPECT_EQ(Search("*.TXT", 0, error), std::vector<std::string>{"NOTES.TXT"});
  EXPECT_EQ(Search("..\\*.TXT", 0, error), std::vector<std::string>{"TOP.TXT"});
  EXPECT_EQ(Search("SUB\\..\\W*.*", 0, error), std::vector<std::string>{"WORLD.VMR"});
}

TEST_F(HostDosFileSystemTest, ConvertsBetweenDosAndHostPaths) {
  const std::string root = fs::canonical(Host("")).string();
  std::string host;
  ASSERT_EQ(files_.ToHostPath("C:\\SOUNDS\\MIXED.VMR", host), 0);
  EXPECT_EQ(host, root + "/Sounds/Mixed.Vmr");
  ASSERT_EQ(files_.ToHostPath("C:\\SOUNDS\\NEW.VMR", host), 0);  // where a create puts it
  EXPECT_EQ(host, root + "/Sounds/NEW.VMR");
  ASSERT_EQ(files_.ToHostPath("C:\\", host), 0);
  EXPECT_EQ(host, root);
  EXPECT_EQ(files_.ToHostPath("C:\\NOPE\\X", host), 3);
  EXPECT_EQ(files_.ToHostPath("Q:\\X", host), 15);

  EXPECT_EQ(files_.ToDosPath(root + "/Sounds/Mixed.Vmr"), "C:\\Sounds\\Mixed.Vmr");
  EXPECT_EQ(files_.ToDosPath(root + "/Sounds/../top.txt"), "C:\\top.txt");
  EXPECT_EQ(files_.ToDosPath(root), "C:\\");
  EXPECT_EQ(files_.ToDosPath(root + "/"), "C:\\");
  EXPECT_EQ(files_.ToDosPath("/dev/full"), "D:\\full");
  EXPECT_EQ(files_.ToDosPath("/usr/bin"), "");  // on no drive
  EXPECT_EQ(files_.ToDosPath(""), "");
}

TEST_F(HostDosFileSystemTest, TheLongestDriveFolderWins) {
  DriveMap drives;
  drives.roots['C' - 'A'] = "/";
  drives.roots['E' - 'A'] = Host("Sounds").string();
  HostDosFileSystem nested(drives);
  const std::string sounds = fs::canonical(Host("Sounds")).string();
  EXPECT_EQ(nested.ToDosPath(sounds + "/Sub/deep.txt"), "E:\\Sub\\deep.txt");
  WorkingDirectoryGuard inSub(Host("Sounds/Sub"));
  EXPECT_EQ(nested.CurrentDrive(), 'E');
  EXPECT_EQ(nested.CurrentDirectory(), "E:\\Sub\\");
  const std::string program = nested.ProgramPath();
  EXPECT_EQ(program.substr(0, 3), "C:\\");
  EXPECT_NE(program.find("vocamire_tests"), std::string::npos) << program;
}

TEST_F(HostDosFileSystemTest, DrivesAreValidWhenTheirFolderExists) {
  EXPECT_TRUE(files_.DriveValid('C'));
  EXPECT_TRUE(files_.DriveValid('c'));
  EXPECT_TRUE(files_.DriveValid('D'));
  EXPECT_FALSE(files_.DriveValid('A'));
  EXPECT_FALSE(files_.DriveValid('@'));
  DriveMap drives;
  drives.roots['F' - 'A'] = Host("gone").string();
  HostDosFileSystem missing(drives);
  EXPECT_FALSE(missing.DriveValid('F'));
  DosHandle handle = 0;
  EXPECT_EQ(missing.Open("F:\\X", DosOpenMode::kRead, handle), 15);
}

// Names are code page 437 bytes inside the programs and UTF-8 on the host.
class DosNamesTest : public DosFindTest {
 protected:
  std::vector<std::string> List(const std::string& spec, uint8_t attributes = 0) {
    int error = -1;
    std::vector<std::string> names = Search(spec, attributes, error);
    EXPECT_EQ(error, 0) << spec;
    return names;
  }
  std::string Contents(const std::string& path) {
    std::string contents;
    const int error = ReadAll(path, contents);
    return error == 0 ? contents : "error " + std::to_string(error);
  }

  // Документы: a folder named in letters the code page lacks.
  const std::string documents_ =
      "\xD0\x94\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82\xD1\x8B";
};

// What a program creates is named in UTF-8 on the host, lists under its own name with ASCII
// letters upper-cased, and opens, renames and deletes by it; é and É stay apart, as DOS keeps
// them.
TEST_F(DosNamesTest, NewFilesAreNamedInUtf8AndKeepTheirDosNames) {
  struct Case {
    std::string dos;
    std::string host;
    std::string listed;
  };
  const Case cases[] = {
      {"CAF\x82.VMR", "CAF\xC3\xA9.VMR", "CAF\x82.VMR"},
      {"m\x81"
       "de.vmr",
       "m\xC3\xBC"
       "de.vmr",
       "M\x81"
       "DE.VMR"},
      {"\x90T\x90.VMR", "\xC3\x89T\xC3\x89.VMR", "\x90T\x90.VMR"},
      {"ni\xA4o.vmr", "ni\xC3\xB1o.vmr", "NI\xA4O.VMR"},
      {"\x9C"
       "5.VMR",
       "\xC2\xA3"
       "5.VMR",
       "\x9C"
       "5.VMR"},
      {"\x9D.VMR", "\xC2\xA5.VMR", "\x9D.VMR"},
      {"stra\xE1"
       "e.vmr",
       "stra\xC3\x9F"
       "e.vmr",
       "STRA\xE1"
       "E.VMR"},
      {"\xC4\xC5\xCD.VMR", "\xE2\x94\x80\xE2\x94\xBC\xE2\x95\x90.VMR", "\xC4\xC5\xCD.VMR"},
      {"plain.vmr", "plain.vmr", "PLAIN.VMR"},
      // The host's bytes of a character the code page lacks, as a listing gave them.
      {"\xE2\x82\xAC.vmr", "\xE2\x82\xAC.vmr", "\xE2\x82\xAC.VMR"},
      {"\xD0\xB4\xD0\xB0.vmr", "\xD0\xB4\xD0\xB0.vmr", "\xD0\xB4\xD0\xB0.VMR"},  // да
      // Typed code page characters that spell such bytes (╨ö is D0 94) are that character.
      {"\xD0\x94.vmr", "\xD0\x94.vmr", "\xD0\x94.VMR"},
  };
  fs::create_directories(Host("NAMES"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    WriteAll("C:\\NAMES\\" + c.dos, c.host);
    EXPECT_EQ(ReadHostFile(Host("NAMES/" + c.host)), c.host);
    EXPECT_EQ(Contents("C:\\NAMES\\" + c.listed), c.host);
    EXPECT_EQ(List("C:\\NAMES\\" + c.listed), std::vector<std::string>{c.listed});
    EXPECT_EQ(files_.HostName("C:\\NAMES\\" + c.listed), Host("NAMES/" + c.host).string());
  }
  EXPECT_EQ(List("C:\\NAMES\\*.VMR").size(), std::size(cases));
  EXPECT_EQ(List("C:\\NAMES\\CAF?.VMR"), std::vector<std::string>{"CAF\x82.VMR"});
  EXPECT_EQ(List("C:\\NAMES\\?.VMR"), std::vector<std::string>{"\x9D.VMR"});
  EXPECT_EQ(Contents("C:\\NAMES\\\x82T\x82.VMR"), "error 2");  // é is not É
  EXPECT_EQ(Contents("C:\\NAMES\\caf\x82.vmr"), "CAF\xC3\xA9.VMR");

  ASSERT_EQ(files_.Rename("C:\\NAMES\\CAF\x82.VMR", "C:\\NAMES\\TH\x82.VMR"), 0);
  EXPECT_EQ(ReadHostFile(Host("NAMES/TH\xC3\xA9.VMR")), "CAF\xC3\xA9.VMR");
  ASSERT_EQ(files_.Rename("C:\\NAMES\\TH\x82.VMR", "C:\\NAMES\\th\x82.vmr"), 0);  // case alone
  EXPECT_TRUE(fs::exists(Host("NAMES/th\xC3\xA9.vmr")));
  EXPECT_FALSE(fs::exists(Host("NAMES/TH\xC3\xA9.VMR")));
  ASSERT_EQ(files_.Delete("C:\\NAMES\\TH\x82.VMR"), 0);
  EXPECT_FALSE(fs::exists(Host("NAMES/th\xC3\xA9.vmr")));

  DosHandle handle = 0;
  ASSERT_EQ(files_.StartReplacement("C:\\NAMES\\\x9D.VMR", handle), 0);
  ASSERT_EQ(files_.FinishReplacement(handle), 0);
  EXPECT_EQ(ReadHostFile(Host("NAMES/\xC2\xA5.VMR")), "");
  for (const auto& entry : fs::directory_iterator(Host("NAMES"))) {
    EXPECT_EQ(entry.path().filename().string().find('$'), std::string::npos);
  }
}

// Names made outside: characters of the code page list as themselves, those it lacks and bytes
// that are not UTF-8 as their bytes, a backslash as "_"; each opens by what is listed. Files
// that earlier versions named with raw code page 437 bytes list that way too, and still open
// by their old names.
TEST_F(DosNamesTest, HostNamesListInCodePage437AndOpenByWhatIsListed) {
  struct Case {
    std::string host;
    std::string listed;
  };
  const Case cases[] = {
      {"n\xC3\xA9.vmr", "N\x82.VMR"},
      {"\xE2\x82\xAC"
       "uro.vmr",
       "\xE2\x82\xAC"
       "URO.VMR"},
      {"\xE4\xB8\xAD\xE6\x96\x87.vmr", "\xE4\xB8\xAD\xE6\x96\x87.VMR"},
      {"\xF0\x9F\x8E\xB5.vmr", "\xF0\x9F\x8E\xB5.VMR"},
      {"\xD0\xB4\xD0\xB0.vmr", "\xD0\xB4\xD0\xB0.VMR"},  // да: the case of ASCII alone
      {"old\x82.vmr", "OLD\x82.VMR"},                    // raw code page 437
      {"\xC3(x.vmr", "\xC3(X.VMR"},                      // not UTF-8
      {"\xE2\x95\xA8\xC3\xB6.vmr", "\xD0\x94.VMR"},      // ╨ö, whose bytes are Д's
      {"back\\slash.vmr", "BACK_SLASH.VMR"},
  };
  std::vector<std::string> listed;
  for (const Case& c : cases) {
    temp_.Write("c/Outside/" + c.host, c.host);
    listed.push_back(c.listed);
  }
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(List("C:\\OUTSIDE\\*.*"), listed);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listed);
    EXPECT_EQ(Contents("C:\\OUTSIDE\\" + c.listed), c.host);
    EXPECT_EQ(List("C:\\OUTSIDE\\" + c.listed), std::vector<std::string>{c.listed});
    EXPECT_EQ(files_.HostName("C:\\OUTSIDE\\" + c.listed), Host("Outside/" + c.host).string());
    WriteAll("C:\\OUTSIDE\\" + c.listed, "rewritten");
    EXPECT_EQ(ReadHostFile(Host("Outside/" + c.host)), "rewritten");
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(Host("Outside")), {}), std::ssize(cases));
  EXPECT_EQ(List("C:\\OUTSIDE\\N?.VMR"), std::vector<std::string>{"N\x82.VMR"});
  EXPECT_EQ(fs::exists(Host("Outside/old\xC3\xA9.vmr")), false);
  // A rename to the name it lists under leaves the host name be where that name would write
  // another: the backslash, the raw byte, the ╨ö.
  for (const char* name : {"back_slash.vmr", "old\x82.vmr", "\xD0\x94.vmr"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(
        files_.Rename(std::string("C:\\OUTSIDE\\") + name, std::string("C:\\OUTSIDE\\") + name), 0);
  }
  EXPECT_EQ(ReadHostFile(Host("Outside/back\\slash.vmr")), "rewritten");
  EXPECT_EQ(ReadHostFile(Host("Outside/old\x82.vmr")), "rewritten");
  EXPECT_EQ(ReadHostFile(Host("Outside/\xE2\x95\xA8\xC3\xB6.vmr")), "rewritten");
  ASSERT_EQ(files_.Rename("C:\\OUTSIDE\\\xE2\x82\xAC"
                          "URO.VMR",
                          "C:\\OUTSIDE\\EURO.VMR"),
            0);
  EXPECT_TRUE(fs::exists(Host("Outside/EURO.VMR")));
  ASSERT_EQ(files_.Rename("C:\\OUTSIDE\\EURO.VMR", "C:\\OUTSIDE\\\xE2\x82\xAC.VMR"), 0);
  EXPECT_TRUE(fs::exists(Host("Outside/\xE2\x82\xAC.VMR")));
  ASSERT_EQ(files_.Delete("C:\\OUTSIDE\\\xE4\xB8\xAD\xE6\x96\x87.VMR"), 0);
  EXPECT_FALSE(fs::exists(Host("Outside/\xE4\xB8\xAD\xE6\x96\x87.vmr")));

  // Folders likewise, in paths and as the current directory.
  temp_.Write("c/Outside/dir\xC3\xBC/in.txt", "in u");
  temp_.Write("c/Outside/" + documents_ + "/in.txt", "in documents");
  EXPECT_EQ(List("C:\\OUTSIDE\\D*", dos_attr::kDirectory), std::vector<std::string>{"DIR\x81"});
  EXPECT_EQ(List("C:\\OUTSIDE\\" + documents_.substr(0, 4) + "*", dos_attr::kDirectory),
            std::vector<std::string>{documents_});
  EXPECT_EQ(Contents("C:\\OUTSIDE\\DIR\x81\\IN.TXT"), "in u");
  EXPECT_EQ(Contents("C:\\OUTSIDE\\" + documents_ + "\\IN.TXT"), "in documents");
  ASSERT_EQ(files_.SetCurrentDirectory("C:\\OUTSIDE\\DIR\x81"), 0);
  std::string current;
  ASSERT_EQ(files_.CurrentDirectoryOf('C', current), 0);
  EXPECT_EQ(current, "C:\\Outside\\dir\x81\\");
  EXPECT_EQ(Contents("IN.TXT"), "in u");
  ASSERT_EQ(files_.SetCurrentDirectory("C:\\OUTSIDE\\" + documents_), 0);
  ASSERT_EQ(files_.CurrentDirectoryOf('C', current), 0);
  EXPECT_EQ(current, "C:\\Outside\\" + documents_ + "\\");
  EXPECT_EQ(Contents("IN.TXT"), "in documents");
  WriteAll("NEW\xE2\x82\xAC.VMR", "new");
  EXPECT_EQ(ReadHostFile(Host("Outside/" + documents_ + "/NEW\xE2\x82\xAC.VMR")), "new");
}

// Host names that convert to one DOS name list once, as the entry that name opens: the one
// whose name it is byte for byte, else the first in byte order.
TEST_F(DosNamesTest, HostNamesThatShareADosNameListOnceAsTheOneItOpens) {
  temp_.Write("c/Twins/x\\y.vmr", "lower");
  temp_.Write("c/Twins/X\\y.vmr", "upper");
  EXPECT_EQ(List("C:\\TWINS\\*.*"), std::vector<std::string>{"X_Y.VMR"});
  EXPECT_EQ(Contents("C:\\TWINS\\X_Y.VMR"), "upper");  // X before x
  temp_.Write("c/Twins/X_Y.VMR", "plain");
  EXPECT_EQ(List("C:\\TWINS\\*.*"), std::vector<std::string>{"X_Y.VMR"});
  EXPECT_EQ(Contents("C:\\TWINS\\X_Y.VMR"), "plain");
  DosFindState state;
  DosFindData found;
  ASSERT_EQ(files_.FindFirst("C:\\TWINS\\X*.VMR", 0, state, found), 0);
  EXPECT_EQ(found.sizeBytes, 5u);  // the listing describes the one the name opens

  // A raw name of before beside its UTF-8 twin: the UTF-8 one is the name's own.
  temp_.Write("c/Both/CAF\x82.VMR", "raw");
  EXPECT_EQ(Contents("C:\\BOTH\\CAF\x82.VMR"), "raw");
  temp_.Write("c/Both/CAF\xC3\xA9.VMR", "utf-8");
  EXPECT_EQ(List("C:\\BOTH\\*.*"), std::vector<std::string>{"CAF\x82.VMR"});
  EXPECT_EQ(Contents("C:\\BOTH\\CAF\x82.VMR"), "utf-8");
  EXPECT_EQ(Contents("C:\\BOTH\\caf\x82.vmr"), "raw");  // the first in byte order
  // ╨ö made outside, and Д: D0 94 is Д's name.
  temp_.Write("c/Spelt/\xE2\x95\xA8\xC3\xB6", "spelt");
  temp_.Write("c/Spelt/\xD0\x94", "de");
  EXPECT_EQ(List("C:\\SPELT\\*.*"), std::vector<std::string>{"\xD0\x94"});
  EXPECT_EQ(Contents("C:\\SPELT\\\xD0\x94"), "de");

  // A raw name of before that is UTF-8 of a code page character lists as that character, and
  // still opens by its old name: ├⌐ kept as C3 A9 is é.
  temp_.Write("c/Raw/\xC3\xA9.vmr", "raw");
  EXPECT_EQ(List("C:\\RAW\\*.*"), std::vector<std::string>{"\x82.VMR"});
  EXPECT_EQ(Contents("C:\\RAW\\\x82.VMR"), "raw");
  EXPECT_EQ(Contents("C:\\RAW\\\xC3\xA9.VMR"), "raw");
}

// A host path turns into a DOS path where that leads back to it: always, but for a backslash or
// a byte that is not UTF-8 in a name that is not there yet or whose DOS name opens another.
TEST_F(DosNamesTest, HostPathsOfNamesOutsideTheCodePage) {
  temp_.Write("c/Paths/dir\xC3\xBC/caf\xC3\xA9.vmr", "");
  temp_.Write("c/Paths/\xE2\x82\xAC/x.vmr", "");
  temp_.Write("c/Paths/a\xE2\x9C\x93.vmr", "");
  temp_.Write("c/Paths/" + documents_ + "/x.vmr", "");
  temp_.Write("c/Paths/back\\slash.vmr", "");
  temp_.Write("c/Paths/old\x82.vmr", "");
  temp_.Write("c/Paths/\xE2\x95\xA8\xC3\xB6.vmr", "");
  temp_.Write("c/Twin/x\\y.vmr", "");
  temp_.Write("c/Twin/x_y.vmr", "");
  temp_.Write("c/Twin/caf\x82.vmr", "");
  temp_.Write("c/Twin/caf\xC3\xA9.vmr", "");
  const std::string root = fs::canonical(Host("")).string();
  const std::pair<std::string, std::string> cases[] = {
      {"/Paths/dir\xC3\xBC/caf\xC3\xA9.vmr", "C:\\Paths\\dir\x81\\caf\x82.vmr"},
      {"/Paths/dir\xC3\xBC/new\xC3\xA9.vmr", "C:\\Paths\\dir\x81\\new\x82.vmr"},  // not yet
      {"/Paths/\xE2\x82\xAC/x.vmr", "C:\\Paths\\\xE2\x82\xAC\\x.vmr"},
      {"/Paths/\xE2\x82\xAC/new\xE2\x82\xAC.vmr", "C:\\Paths\\\xE2\x82\xAC\\new\xE2\x82\xAC.vmr"},
      {"/Paths/a\xE2\x9C\x93.vmr", "C:\\Paths\\a\xE2\x9C\x93.vmr"},
      {"/Paths/" + documents_ + "/x.vmr", "C:\\Paths\\" + documents_ + "\\x.vmr"},
      {"/Paths/" + documents_ + "/\xD0\xBD.vmr", "C:\\Paths\\" + documents_ + "\\\xD0\xBD.vmr"},
      {"/Paths/back\\slash.vmr", "C:\\Paths\\back_slash.vmr"},
      {"/Paths/old\x82.vmr", "C:\\Paths\\old\x82.vmr"},
      {"/Paths/\xE2\x95\xA8\xC3\xB6.vmr", "C:\\Paths\\\xD0\x94.vmr"},
      {"/Paths/new\\slash.vmr", ""},               // a new file would be new_slash.vmr
      {"/Paths/new\x82.vmr", ""},                  // ... or new\xC3\xA9.vmr
      {"/Paths/\xE2\x95\xA8\xC3\xB6new.vmr", ""},  // ... or Дnew.vmr
      {"/Twin/x\\y.vmr", ""},                      // x_y.vmr opens its twin
      {"/Twin/caf\x82.vmr", ""},                   // caf\x82.vmr opens the UTF-8 one
  };
  for (const auto& [host, dos] : cases) {
    SCOPED_TRACE(host);
    EXPECT_EQ(files_.ToDosPath(root + host), dos);
    std::string back;
    if (!dos.empty()) {
      ASSERT_EQ(files_.ToHostPath(dos, back), 0);
      EXPECT_EQ(back, root + host);
    }
  }
}

TEST(DriveMapFromEnvironmentTest, MapsCToTheRootAndFurtherLettersFromVariables) {
  ASSERT_EQ(setenv("VOCAMIRE_DRIVE_Q", "/srv/sounds", 1), 0);
  const DriveMap drives = DriveMapFromEnvironment();
  unsetenv("VOCAMIRE_DRIVE_Q");
  EXPECT_EQ(drives.roots['C' - 'A'], "/");
  EXPECT_EQ(drives.roots['Q' - 'A'], "/srv/sounds");
}

TEST(DosErrorFromErrnoTest, MapsHostErrorsToDosNumbers) {
  struct Case {
    int hostErrno;
    bool missingIsPath;
    int dosError;
  };
  const Case cases[] = {
      {0, false, 0},       {ENOENT, false, 2},       {ENOENT, true, 3},
      {ENOTDIR, false, 3}, {ENAMETOOLONG, false, 3}, {ELOOP, false, 3},
      {EMFILE, false, 4},  {ENFILE, false, 4},       {EACCES, false, 5},
      {EPERM, false, 5},   {EROFS, false, 5},        {EISDIR, false, 5},
      {EEXIST, false, 5},  {ENOTEMPTY, false, 5},    {EBADF, false, 6},
      {EXDEV, false, 17},  {ENOSPC, false, 39},      {EDQUOT, false, 39},
      {EMLINK, false, 50}, {EIO, false, 83},         {ENXIO, false, 83},
      {ENODEV, false, 83}, {ENOMEDIUM, false, 83},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("errno " + std::to_string(c.hostErrno));
    EXPECT_EQ(DosErrorFromErrno(c.hostErrno, c.missingIsPath), c.dosError);
  }
}

}  // namespace
}  // namespace vocamire
