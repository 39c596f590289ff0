#include "library/library_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fakes/memory_file_system.h"
#include "fakes/temp_dir.h"
#include "fakes/test_files.h"
#include "platform/host/host_dos_file_system.h"

namespace vocamire {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Drive C: is a fresh folder that every user may enter (the tests may run as root and drop to
// an ordinary user in a child).
class LibraryFileTest : public ::testing::Test {
 protected:
  LibraryFileTest() {
    fs::permissions(temp_.path(), fs::perms::all);
    files_ = std::make_unique<HostDosFileSystem>(Drives());
  }
  DriveMap Drives() const {
    DriveMap drives;
    drives.roots['C' - 'A'] = temp_.path().string();
    return drives;
  }
  fs::path Host(const std::string& name) const { return temp_.path() / name; }
  std::string Contents(const std::string& name) const { return testing::ReadFile(Host(name)); }
  size_t FileCount() const {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(temp_.path()), fs::directory_iterator()));
  }
  Status Replace(const std::string& dosPath, const std::string& contents) {
    Status status = -100;
    ReplaceWholeFile(*files_, dosPath, BytesOf(contents), status);
    return status;
  }

  testing::TempDir temp_;
  std::unique_ptr<HostDosFileSystem> files_;
};

TEST_F(LibraryFileTest, ReplaceWholeFileRewritesTheFileThePathNames) {
  const bool root = geteuid() == 0;
  const uid_t owner = root ? 65534 : geteuid();
  const gid_t group = root ? 65534 : getegid();
  struct Case {
    std::string what;
    std::function<void()> setUp;
    Status status;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"a plain library", [&] { temp_.Write("LIB.SLB", "old"); }, 0,
       [&] { EXPECT_EQ(Contents("LIB.SLB"), "new"); }},
      {"a missing library is made", [] {}, 0, [&] { EXPECT_EQ(Contents("LIB.SLB"), "new"); }},
      {"a link keeps leading to its rewritten target",
       [&] {
         temp_.Write("shelf/real.slb", "old");
         fs::create_symlink("shelf/real.slb", Host("LIB.SLB"));
       },
       0,
       [&] {
         EXPECT_TRUE(fs::is_symlink(Host("LIB.SLB")));
         EXPECT_EQ(Contents("shelf/real.slb"), "new");
         EXPECT_EQ(std::distance(fs::directory_iterator(Host("shelf")), {}), 1);
       }},
      {"a mode 600 library stays 600",
       [&] {
         fs::permissions(temp_.Write("LIB.SLB", "old"),
                         fs::perms::owner_read | fs::perms::owner_write);
       },
       0,
       [&] {
         EXPECT_EQ(Contents("LIB.SLB"), "new");
         EXPECT_EQ(fs::status(Host("LIB.SLB")).permissions(),
                   fs::perms::owner_read | fs::perms::owner_write);
       }},
      {"the owner and group stay (another user's, as root)",
       [&] {
         temp_.Write("LIB.SLB", "old");
         ASSERT_EQ(chown(Host("LIB.SLB").c_str(), owner, group), 0);
       },
       0,
       [&] {
         EXPECT_EQ(Contents("LIB.SLB"), "new");
         struct stat info;
         ASSERT_EQ(stat(Host("LIB.SLB").c_str(), &info), 0);
         EXPECT_EQ(info.st_uid, owner);
         EXPECT_EQ(info.st_gid, group);
       }},
      {"a read-only library is refused, for root too",
       [&] { fs::permissions(temp_.Write("LIB.SLB", "old"), fs::perms::owner_read); }, 261,
       [&] { EXPECT_EQ(Contents("LIB.SLB"), "old"); }},
      {"a hard link is refused rather than split",
       [&] {
         temp_.Write("LIB.SLB", "old");
         fs::create_hard_link(Host("LIB.SLB"), Host("OTHER.SLB"));
       },
       256 + dos_error::kNotSupported,
       [&] {
         EXPECT_EQ(Contents("LIB.SLB"), "old");
         EXPECT_EQ(fs::hard_link_count(Host("LIB.SLB")), 2u);
       }},
      {"a pipe is refused", [&] { ASSERT_EQ(mkfifo(Host("LIB.SLB").c_str(), 0644), 0); }, 261,
       [&] { EXPECT_TRUE(fs::is_fifo(Host("LIB.SLB"))); }},
      {"a device is refused (a link to one as an ordinary user)",
       [&] {
         if (root) {
           ASSERT_EQ(mknod(Host("LIB.SLB").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
         } else {
           fs::create_symlink("/dev/null", Host("LIB.SLB"));
         }
       },
       261, [&] { EXPECT_TRUE(fs::is_character_file(Host("LIB.SLB"))); }},
      {"a folder is refused", [&] { fs::create_directory(Host("LIB.SLB")); }, 261,
       [&] { EXPECT_TRUE(fs::is_directory(Host("LIB.SLB"))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(temp_.path())) fs::remove_all(entry.path());
    c.setUp();
    const size_t filesBefore = FileCount();
    EXPECT_EQ(Replace("C:\\LIB.SLB", "new"), c.status);
    c.check();
    // Nothing of the attempt is left beside it.
    EXPECT_EQ(FileCount(), std::max<size_t>(filesBefore, 1));
  }
}

TEST_F(LibraryFileTest, TheRewriteNeverTakesTheNameOfAnExistingFile) {
  // The user's own VOICE.$$$, and two libraries whose rewrites would both be named VOICE.$$$.
  temp_.Write("VOICE.$$$", "the user's");
  temp_.Write("VOICE.SLB", "old slb");
  temp_.Write("VOICE.LIB", "old lib");
  EXPECT_EQ(Replace("C:\\VOICE.SLB", "new slb"), 0);
  EXPECT_EQ(Replace("C:\\VOICE.LIB", "new lib"), 0);
  EXPECT_EQ(Contents("VOICE.$$$"), "the user's");
  EXPECT_EQ(Contents("VOICE.SLB"), "new slb");
  EXPECT_EQ(Contents("VOICE.LIB"), "new lib");
  EXPECT_EQ(FileCount(), 3u);
}

TEST_F(LibraryFileTest, ASecondWriterWaitsForTheLockOrIsRefused) {
  temp_.Write("LIB.SLB", "old");
  // Another program's writer holds the lock.
  const int other = open(Host("LIB.SLB").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX), 0);
  files_->SetLockWait(std::chrono::milliseconds(20));
  EXPECT_EQ(Replace("C:\\LIB.SLB", "new"), 256 + dos_error::kLockViolation);
  LockedRewrite rewrite(*files_);
  Bytes bytes = BytesOf("untouched");
  Status status = 0;
  rewrite.Open("C:\\LIB.SLB", bytes, status);
  EXPECT_EQ(status, 256 + dos_error::kLockViolation);
  EXPECT_EQ(bytes, BytesOf("untouched"));
  EXPECT_EQ(Contents("LIB.SLB"), "old");
  EXPECT_EQ(FileCount(), 1u);
  close(other);
  EXPECT_EQ(Replace("C:\\LIB.SLB", "new"), 0);
  EXPECT_EQ(Contents("LIB.SLB"), "new");
}

// Runs body in count child processes at once, each with its own file layer over the drive;
// true when every one exited with 0.
bool RunWriters(int count, const DriveMap& drives,
                const std::function<int(DosFileSystem&, int)>& body) {
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
      HostDosFileSystem files(drives);
      _exit(body(files, i));
    }
    children.push_back(child);
  }
  bool allOk = true;
  for (pid_t child : children) {
    int status = 0;
    allOk = waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
            allOk;
  }
  return allOk;
}

TEST_F(LibraryFileTest, WritersAtOnceLoseNothing) {
  // Four writers, two on each of two libraries of one stem, each adding its mark many times.
  temp_.Write("VOICE.SLB", "");
  temp_.Write("VOICE.LIB", "");
  constexpr int kRounds = 40;
  ASSERT_TRUE(RunWriters(4, Drives(), [](DosFileSystem& files, int writer) {
    const char* path = writer % 2 == 0 ? "C:\\VOICE.SLB" : "C:\\VOICE.LIB";
    for (int round = 0; round < kRounds; ++round) {
      LockedRewrite rewrite(files);
      Bytes bytes;
      Status status = 0;
      rewrite.Open(path, bytes, status);
      if (status != 0) return 1;
      bytes.push_back(static_cast<uint8_t>('a' + writer));
      rewrite.Replace(bytes, status);
      if (status != 0) return 2;
    }
    return 0;
  }));
  for (const char* name : {"VOICE.SLB", "VOICE.LIB"}) {
    SCOPED_TRACE(name);
    const std::string marks = Contents(name);
    EXPECT_EQ(marks.size(), 2u * kRounds);
    const char first = name[6] == 'S' ? 'a' : 'b';
    EXPECT_EQ(std::count(marks.begin(), marks.end(), first), kRounds);
    EXPECT_EQ(std::count(marks.begin(), marks.end(), first + 2), kRounds);
  }
  EXPECT_EQ(FileCount(), 2u);
}

TEST_F(LibraryFileTest, AKillAtAnyMomentLeavesAWholeLibrary) {
  // Two versions large enough that a kill often lands inside a write.
  const std::string first(300'000, 'A');
  const std::string second(200'000, 'B');
  temp_.Write("LIB.SLB", first);
  for (int attempt = 0; attempt < 25; ++attempt) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      HostDosFileSystem files(Drives());
      for (int round = 0;; ++round) {
        Status status = 0;
        ReplaceWholeFile(files, "C:\\LIB.SLB", BytesOf(round % 2 == 0 ? second : first), status);
      }
    }
    usleep(static_cast<useconds_t>(500 + attempt * 397 % 4000));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    const std::string contents = Contents("LIB.SLB");
    ASSERT_TRUE(contents == first || contents == second) << contents.size() << " bytes";
  }
  // And the killed writer's lock is gone with it.
  files_->SetLockWait(std::chrono::milliseconds(0));
  EXPECT_EQ(Replace("C:\\LIB.SLB", "after"), 0);
}

// The layer's own paths, through injected faults.
TEST(LockedRewriteTest, FailuresLeaveTheFileAsItWas) {
  testing::MemoryFileSystem files;
  files.Put("C:\\LIB.SLB", BytesOf("old"));
  Bytes bytes = BytesOf("unchanged");
  Status status = 0;
  {
    LockedRewrite rewrite(files);
    rewrite.Replace(BytesOf("new"), status);
    EXPECT_EQ(status, 262);  // nothing opened
    rewrite.Open("C:\\MISSING.SLB", bytes, status);
    EXPECT_EQ(status, 258);
    EXPECT_EQ(bytes, BytesOf("unchanged"));
  }
  {
    // A writer that gives up leaves the file, and lets the lock go.
    LockedRewrite rewrite(files);
    rewrite.Open("C:\\LIB.SLB", bytes, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(bytes, BytesOf("old"));
    LockedRewrite second(files);
    Bytes other;
    second.Open("C:\\LIB.SLB", other, status);
    EXPECT_EQ(status, 256 + dos_error::kLockViolation);
  }
  files.replaceError = dos_error::kFailedAfterDeviceError;
  ReplaceWholeFile(files, "C:\\LIB.SLB", BytesOf("new"), status);
  EXPECT_EQ(status, 256 + 83);
  files.replaceError = 0;
  files.diskRoomBytes = 2;
  ReplaceWholeFile(files, "C:\\LIB.SLB", BytesOf("new"), status);
  EXPECT_EQ(status, 256 + dos_error::kDiskFull);
  EXPECT_EQ(*files.Get("C:\\LIB.SLB"), BytesOf("old"));
  files.diskRoomBytes = SIZE_MAX;
  files.SetReadOnly("C:\\LIB.SLB");
  ReplaceWholeFile(files, "C:\\LIB.SLB", BytesOf("new"), status);
  EXPECT_EQ(status, 261);
  EXPECT_EQ(*files.Get("C:\\LIB.SLB"), BytesOf("old"));
  EXPECT_EQ(files.openHandles(), 0u);
}

}  // namespace
}  // namespace vocamire
