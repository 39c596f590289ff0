#include "platform/host/private/dos_path.h"

#include "platform/dos_case.h"
#include "platform/dos_file_system.h"

namespace vocamire {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

int ParseDosPath(std::string_view path, DosPath& parsed) {
  path = path.substr(0, path.find('\0'));
  DosPath result;
  if (path.size() >= 2 && path[1] == ':') {
    const char letter = DosUpper(path[0]);
    if (letter >= 'A' && letter <= 'Z') {
      result.drive = letter;
    } else {
      return dos_error::kInvalidDrive;
    }
    path.remove_prefix(2);
  }
  result.rooted = !path.empty() && IsSeparator(path.front());
  result.nameEmpty = path.empty() || IsSeparator(path.back());
  size_t start = 0;
  while (start < path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (end > start) result.components.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  parsed = std::move(result);
  return dos_error::kNone;
}

}  // namespace vocamire
