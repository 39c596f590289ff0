#include "library/shipped_library.h"

#include "library/sound_library.h"
#include "library/status_words.h"

namespace vocamire {

std::vector<std::string> ShippedLibraryPlaces(std::string_view firstFolder,
                                              std::string_view programFolder,
                                              std::string_view libraryName) {
  std::vector<std::string> places{std::string(firstFolder) + std::string(libraryName)};
  if (!programFolder.empty()) {
    places.push_back(std::string(programFolder) + "..\\SHARE\\VOCAMIRE\\" +
                     std::string(libraryName));
  }
  return places;
}

std::string DescribePlaces(DosFileSystem& files, const std::vector<std::string>& places) {
  std::string text;
  for (size_t i = 0; i < places.size(); ++i) {
    if (i > 0) text += i + 1 == places.size() ? ", or " : ", ";
    text += files.HostName(places[i]);
  }
  return text;
}

std::string DescribeLibraryNotOpened(DosFileSystem& files, std::string_view libraryName,
                                     const std::vector<std::string>& places,
                                     const std::vector<Status>& statuses) {
  for (size_t i = 0; i < places.size() && i < statuses.size(); ++i) {
    Status exists = kStatusOk;
    FileExists(files, places[i], exists);
    if (exists == kStatusOk) return files.HostName(places[i]) + ": " + DescribeStatus(statuses[i]);
  }
  return std::string(libraryName) + " not found; looked for " + DescribePlaces(files, places);
}

}  // namespace vocamire
