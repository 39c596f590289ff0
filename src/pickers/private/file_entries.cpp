#include "pickers/private/file_entries.h"

#include <string>

#include "platform/dos_file_system.h"

namespace vocamire {

namespace {

constexpr char kLeft = '\x11';
constexpr char kRight = '\x10';

bool Full(const std::vector<PickEntry>& entries) { return entries.size() >= kMaxPickEntries; }

// Runs a search to its end, handing each entry found to take; 0 or the failing search's error.
template <typename Take>
int Search(DosFileSystem& files, const std::string& pattern, uint8_t attributes,
           std::vector<PickEntry>& entries, Take take) {
  DosFindState state;
  DosFindData found;
  int error = files.FindFirst(pattern, attributes, state, found);
  while (error == dos_error::kNone && !Full(entries)) {
    take(found);
    error = files.FindNext(state, found);
  }
  if (error == dos_error::kFileNotFound || error == dos_error::kNoMoreFiles) return 0;
  return error;
}

}  // namespace

Status BuildFileEntries(DosFileSystem& files, std::string_view directory, std::string_view spec,
                        std::vector<PickEntry>& entries) {
  entries.clear();
  for (char letter = 'A'; letter <= 'Z' && !Full(entries); ++letter) {
    if (!files.DriveValid(letter)) continue;
    entries.push_back({std::string{kLeft, ' ', letter, ':', ' ', kRight}, PickEntryKind::kDrive});
  }
  const std::string folder(directory);
  int error =
      Search(files, folder + "*.*", dos_attr::kDirectory, entries, [&](const DosFindData& found) {
        if ((found.attributes & dos_attr::kDirectory) == 0 || found.name == ".") return;
        if (found.name == "..") {
          entries.push_back(
              {std::string{kLeft, ' ', '.', '.', ' ', kRight}, PickEntryKind::kParent});
        } else {
          entries.push_back({kLeft + found.name + kRight, PickEntryKind::kDirectory});
        }
      });
  if (error == dos_error::kNone) {
    error = Search(files, folder + std::string(spec), 0, entries, [&](const DosFindData& found) {
      if ((found.attributes & dos_attr::kDirectory) == 0) {
        entries.push_back({found.name, PickEntryKind::kFile});
      }
    });
  }
  SortEntries(entries);
  return StatusFromDosError(error);
}

}  // namespace vocamire
