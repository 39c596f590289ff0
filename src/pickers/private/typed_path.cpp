#include "pickers/private/typed_path.h"

#include <vector>

#include "platform/dos_case.h"
#include "platform/dos_file_system.h"
#include "platform/path_split.h"

namespace vocamire {

namespace {

constexpr uint8_t kEveryAttribute = dos_attr::kReadOnly | dos_attr::kHidden | dos_attr::kSystem |
                                    dos_attr::kDirectory | dos_attr::kArchive;
constexpr std::string_view kRefusedCharacters = "/[]<>|;,=+ \"\t";

bool HasDrive(std::string_view text) {
  return text.size() >= 2 && text[1] == ':' && DosUpper(text[0]) >= 'A' && DosUpper(text[0]) <= 'Z';
}

// The file-name part of a path: after its last backslash, or after its drive.
std::string_view NamePart(std::string_view path) {
  const size_t slash = path.rfind('\\');
  if (slash != std::string_view::npos) return path.substr(slash + 1);
  return HasDrive(path) ? path.substr(2) : path;
}

// Applies the components of path (parted by backslashes) to the directory's, "." and ".." as
// text; ".." at the root stays there.
void Walk(std::string_view path, std::vector<std::string>& components) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (part == "..") {
      if (!components.empty()) components.pop_back();
    } else if (!part.empty() && part != ".") {
      components.emplace_back(part);
    }
    start = end + 1;
  }
}

std::string Join(char drive, const std::vector<std::string>& components, size_t count) {
  std::string path = std::string(1, drive) + ":\\";
  for (size_t i = 0; i < count; ++i) path += components[i] + "\\";
  return path;
}

TypedPath Outcome(TypedPath::Kind kind, std::string directory = {}, std::string name = {}) {
  TypedPath outcome;
  outcome.kind = kind;
  outcome.directory = std::move(directory);
  outcome.name = std::move(name);
  return outcome;
}

// One search for the upper-cased text.
TypedPath Look(DosFileSystem& files, std::string_view text, std::string_view listedDirectory) {
  const char listedDrive =
      HasDrive(listedDirectory) ? DosUpper(listedDirectory[0]) : files.CurrentDrive();
  char drive = listedDrive;
  std::string_view rest = text;
  if (HasDrive(rest)) {
    drive = rest[0];
    rest.remove_prefix(2);
  }
  const bool driveChanged = drive != listedDrive;
  auto failure = [&](int error) {
    const bool missing = error == dos_error::kFileNotFound || error == dos_error::kPathNotFound ||
                         error == dos_error::kNoMoreFiles;
    if (!driveChanged || missing) return Outcome(TypedPath::Kind::kNotFound);
    TypedPath outcome = Outcome(TypedPath::Kind::kDriveError);
    outcome.drive = drive;
    return outcome;
  };

  // Where a relative path starts: the listed directory, or the drive's current directory when
  // the text changes the drive or the listed directory is relative itself.
  std::vector<std::string> components;
  if (rest.empty() || rest.front() != '\\') {
    std::string_view listed = listedDirectory;
    if (HasDrive(listed)) listed.remove_prefix(2);
    if (driveChanged || listed.empty() || listed.front() != '\\') {
      std::string current;
      if (int error = files.CurrentDirectoryOf(drive, current); error != dos_error::kNone) {
        return failure(error);
      }
      Walk(std::string_view(current).substr(2), components);
    }
    if (!driveChanged) Walk(listed, components);
  }
  Walk(rest, components);

  DosFindState state;
  DosFindData found;
  if (components.empty()) {
    // The drive's root: there when it can be searched.
    const int error =
        files.FindFirst(std::string(1, drive) + ":\\*.*", kEveryAttribute, state, found);
    if (error != dos_error::kNone && error != dos_error::kNoMoreFiles) return failure(error);
    return Outcome(TypedPath::Kind::kDirectory, Join(drive, components, 0));
  }
  const std::string parent = Join(drive, components, components.size() - 1);
  const std::string& last = components.back();
  if (int error = files.FindFirst(parent + last, kEveryAttribute, state, found);
      error != dos_error::kNone) {
    return failure(error);
  }
  if (HasDosWildcards(last)) return Outcome(TypedPath::Kind::kPattern, parent, last);
  if ((found.attributes & dos_attr::kDirectory) != 0) {
    return Outcome(TypedPath::Kind::kDirectory, parent + found.name + "\\");
  }
  if ((found.attributes & dos_attr::kSystem) != 0) return Outcome(TypedPath::Kind::kNotFound);
  return Outcome(TypedPath::Kind::kFile, parent, found.name);
}

}  // namespace

std::string ExtensionPart(std::string_view spec) {
  const size_t dot = spec.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(spec.substr(dot));
}

TypedPath InterpretTypedPath(DosFileSystem& files, std::string_view text,
                             std::string_view listedDirectory, std::string_view defaultExt,
                             bool fromList) {
  if (!fromList && text.find_first_of(kRefusedCharacters) != std::string_view::npos) {
    return Outcome(TypedPath::Kind::kRefused);
  }
  const std::string upper = DosUpper(text);
  TypedPath outcome = Look(files, upper, listedDirectory);
  const std::string_view name = NamePart(upper);
  if (!fromList && outcome.kind == TypedPath::Kind::kNotFound && !name.empty() &&
      name.find('.') == std::string_view::npos) {
    outcome = Look(files, upper + DosUpper(defaultExt), listedDirectory);
  }
  return outcome;
}

}  // namespace vocamire
