#include "library/shipped_library.h"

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

std::string DescribePlaces(const std::vector<std::string>& places) {
  std::string text;
  for (size_t i = 0; i < places.size(); ++i) {
    if (i > 0) text += i + 1 == places.size() ? ", or " : ", ";
    text += places[i];
  }
  return text;
}

}  // namespace vocamire
