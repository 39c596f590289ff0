#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "library/library_format.h"
#include "library/library_status.h"
#include "platform/dos_file_system.h"

namespace vocamire {

constexpr DosHandle kNoFile = -1;

// The open-library layer: the one library a program has open at a time, its lookups and the
// loading of its sounds. Paths are DOS paths. Every operation reports through status (0,
// 256 + a DOS error, or a library_status value) and leaves its other out-arguments unchanged
// on failure; only the last entry found may have moved. The index is never cached: every
// lookup reads it from the file as it is at that moment. Single-threaded.
class SoundLibrary {
 public:
  // Size of the buffer the lookup reads the index through; the screen drawer reuses it for a
  // screen's payload.
  static constexpr size_t kBufferBytes = 8000;

  explicit SoundLibrary(DosFileSystem& files);
  ~SoundLibrary();  // closes the library, ignoring the outcome
  SoundLibrary(const SoundLibrary&) = delete;
  SoundLibrary& operator=(const SoundLibrary&) = delete;

  // From now on OpenLibrary creates a missing library (22-byte header, no entries).
  void AllowCreate();
  // Closes the open library (a failing close ends here with its status), then opens path for
  // update. A missing file: -1, or created when allowed (255 when its header was not written
  // whole). A file that is too short or lacks the library mark: -1. After any failure no
  // library is open.
  void OpenLibrary(std::string_view path, Status& status);
  // The same for a caller that only reads (the clock, the demos, a listing): the library is
  // opened for reading only, so that a read-only copy installed for every user serves them
  // all. A missing library is never created (-1). Writes through CurrentEntryPosition's file
  // are refused (261).
  void OpenLibraryReadOnly(std::string_view path, Status& status);
  // No library open is not an error.
  void CloseLibrary(Status& status);

  // Finds the sound entry name (1 to 40 characters, any case; else status 2), reads its stream
  // into workArea and expands it into soundArea (at most 65535 bytes of it); length is the
  // number of bytes produced. A stream longer than workArea, or one that is cut short inside a
  // run or expands past 65535 bytes or past soundArea, is a data error (-6): soundArea may have
  // been written, length is unchanged.
  void LoadSound(std::string_view name, std::span<uint8_t> workArea, std::span<uint8_t> soundArea,
                 uint16_t& length, Status& status);
  // The expanded size N and stored size S from the head of the sound entry name.
  void SoundEntryInfo(std::string_view name, uint16_t& expandedSize, uint16_t& storedSize,
                      Status& status);
  // The open file (kNoFile when none) and the record offset of the last entry found, so that a
  // caller can write into that record directly.
  void CurrentEntryPosition(DosHandle& file, uint32_t& recordOffset) const;
  // Takes the open library's exclusive lock for a caller that writes into it (waiting for
  // another writer as the file layer does) and reads its header anew: a writer that held the
  // lock may have replaced the library, and the lock then holds the file now at the path.
  // Status 0, -1 (no library open, or the file there is not a library) or a DOS error, with no
  // lock held after a failure. UnlockLibrary, CloseLibrary or the next open lets it go.
  void LockLibrary(Status& status);
  void UnlockLibrary();

  // The lookup behind LoadSound, SoundEntryInfo and the screen drawer: finds the first index
  // entry whose name equals name upper-cased and reads its record head. On 0 LastEntry() holds
  // its record offset, length and kind (of any kind) and the file is positioned right after the
  // record head. -1 no library, -2 corrupt index, -3 not found, -6 record unreachable or
  // without its mark, or a DOS error.
  void FindEntry(std::string_view name, Status& status);
  const LibraryEntry& LastEntry() const { return lastEntry_; }
  // Reads into.size() bytes from the current position of the open file; -4 when the file ends
  // first, -1 when no library is open.
  void ReadFromLibrary(std::span<uint8_t> into, Status& status);
  std::span<uint8_t> Buffer() { return buffer_; }
  bool IsOpen() const { return file_ != kNoFile; }

  // Whether a resident companion has changed the library behind the program's back; asked
  // before every lookup. Nothing on this host does, so by default the answer is no.
  void SetLibraryChangedProbe(std::function<bool()> probe) {
    askLibraryChanged_ = std::move(probe);
  }

 private:
  bool AskLibraryChanged() const { return askLibraryChanged_ && askLibraryChanged_(); }
  void Open(std::string_view path, DosOpenMode mode, Status& status);
  // The file at path_, which is there: opened in mode and its header read.
  void OpenExisting(DosOpenMode mode, Status& status);
  void ReopenLibrary(Status& status);
  Status WalkIndex(const std::string& upperName, uint32_t& recordOffset);
  // Fills the buffer so that `need` unread bytes follow readAt_, as far as the file allows.
  Status Refill(size_t need);
  Status ReadWhole(std::span<uint8_t> into, Status shortStatus);
  // The header at the file's position read and its index offset kept; kNotOpen for a file
  // that is no library.
  Status ReadHeader();
  void Forget();

  DosFileSystem& files_;
  DosHandle file_ = kNoFile;
  std::string path_;
  DosOpenMode openMode_ = DosOpenMode::kReadWrite;  // the open library's, for its reopening
  uint32_t indexOffset_ = 0;
  bool allowCreate_ = false;
  LibraryEntry lastEntry_;
  std::function<bool()> askLibraryChanged_;
  std::array<uint8_t, kBufferBytes> buffer_{};
  size_t readAt_ = 0;    // next unread byte of the buffer
  size_t buffered_ = 0;  // bytes held in the buffer
};

// Status 0 when a directory search for path finds anything (a file of any attribute or a
// directory), else the search's status (258, 259, 274 ...).
void FileExists(DosFileSystem& files, std::string_view path, Status& status);

}  // namespace vocamire
