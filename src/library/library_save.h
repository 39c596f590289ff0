#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/library_rewrite.h"
#include "library/sound_library.h"
#include "platform/dos_file_system.h"
#include "sound/status.h"

namespace vocamire {

// The workbench's Library Save and Library Load, on the library's side. The shell asks for the
// library and entry names, asks the questions, shows the notice and the messages these name,
// and opens its own library again at the end; these open the user's library through the
// program's one SoundLibrary, compress, write and load.

// The library name as typed, with ext appended when its file-name part (after the last
// backslash, or else the first colon) holds no ".": the dot of a folder, as in
// C:\HOME\ANN.SMITH\WORDS, is no extension.
std::string WithLibraryExtension(std::string_view path, std::string_view ext);

// What the library holds under the entry name, as the lookup finds it.
enum class SaveTarget {
  kNew,        // nothing (or nothing the lookup could read): the image is appended
  kSound,      // a sound: the user is asked before it is overwritten
  kNotASound,  // a screen, or an entry of another kind: the save is refused
};

struct LibrarySaveRules {
  // Write over the entry's own stream where the new one fits (the workbench). false: always
  // rewrite, so that the library is never written into (the tool).
  bool inPlace = true;
  LibraryRewriteRules rewrite;
};

// One Library Save of one image under one entry name, in the steps between which the
// workbench asks the user:
//
//   LibrarySave save(library, files, path, entryName);
//   save.OpenTarget(status);                 // not 0: "Error " + status + " opening library!"
//   switch (save.target()) ...               // kSound: "OK to overwrite?"; kNotASound: refused
//   save.CompressImage(sound);
//   if (save.WillRewrite()) ...              // "Building a new library...."
//   LibrarySaveResult result = save.Save();  // notices, then LibrarySaveMessage(result)
//
// An image goes over its entry in place when the entry is a sound whose stored stream is at
// least as long as the new one: 5 + S bytes at the record's offset + 7, through the library's
// own file and under its lock, and nothing else changes. Otherwise the library is rewritten
// (RewriteLibrary), with the entry replaced in its place or appended. A caller with nothing to
// ask (the tool) may leave out OpenTarget: the rewrite then finds the entry itself. The result
// says saved only when the image's bytes are in the library.
class LibrarySave {
 public:
  // library is the program's open-library layer: the user's library at path (a DOS path) is
  // opened through it (and created when missing, once AllowCreate was called) and is left open
  // or closed, never the library that was open before. entryName is 1 to 40 bytes, any case.
  LibrarySave(SoundLibrary& library, DosFileSystem& files, std::string_view path,
              std::string_view entryName, const LibrarySaveRules& rules = {});

  // Opens the library and looks up the entry. status is OpenLibrary's; a lookup that finds
  // nothing, or cannot read the index, leaves the target new.
  void OpenTarget(Status& status);
  SaveTarget target() const { return target_; }

  // Compresses the image (1 to 65535 bytes) into the save's work area. An image that fits no
  // entry makes Save refuse it (kDoesNotFit).
  void CompressImage(std::span<const uint8_t> sound);
  // Whether Save will rewrite the whole library: the target is new, or its stream is shorter.
  bool WillRewrite() const;
  // Writes the image. The library is closed after a rewrite, left open after an overwrite.
  LibrarySaveResult Save();

 private:
  // Nothing when the entry no longer fits under the lock.
  std::optional<LibrarySaveResult> SaveInPlace();

  SoundLibrary& library_;
  DosFileSystem& files_;
  std::string path_;
  std::string entryName_;
  LibrarySaveRules rules_;
  SaveTarget target_ = SaveTarget::kNew;
  uint16_t oldStoredSize_ = 0;
  std::vector<uint8_t> workArea_;  // the 5-byte head and the stream
  Status compressStatus_ = library_status::kDoesNotFit;
  uint16_t storedSize_ = 0;
};

// The message the workbench shows for a result that is not a save: "Disk is full.",
// "Error 75 occurred reading library." ... ("This is not a Tessaline library!" is written as
// plain text). Empty for a save.
std::string LibrarySaveMessage(const LibrarySaveResult& result);
std::string_view RewriteNoticeText(RewriteNotice notice);

enum class LibraryLoadOutcome { kLoaded, kOpenFailed, kLoadFailed };

struct LibraryLoadResult {
  LibraryLoadOutcome outcome = LibraryLoadOutcome::kLoaded;
  Status status = kStatusOk;  // of OpenLibrary or LoadSound
};

// Library Load: opens the library at path through library, for reading only (a read-only
// library loads, and a missing one is not created), and loads the sound entry entryName into
// soundArea; soundLength becomes its length. The entry is expanded into an area of the load's
// own first, so on any failure soundArea and soundLength are exactly as they were.
LibraryLoadResult LoadFromLibrary(SoundLibrary& library, std::string_view path,
                                  std::string_view entryName, std::span<uint8_t> soundArea,
                                  uint16_t& soundLength);

// "Error " + status + " opening library!" or " loading sound image!"; empty for a load.
std::string LibraryLoadMessage(const LibraryLoadResult& result);

}  // namespace vocamire
