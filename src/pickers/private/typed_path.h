#pragma once

#include <string>
#include <string_view>

namespace vocamire {

class DosFileSystem;

// What a text typed into the file selection screen's specification field comes to, or a
// drive or directory entry chosen in its list.
struct TypedPath {
  enum class Kind : uint8_t {
    kRefused,     // it holds a character no path here may hold
    kDirectory,   // an existing directory or a drive's root: directory
    kPattern,     // a pattern with * or ? that matches something: directory, name the pattern
    kFile,        // an existing file: directory, name as the search reports it
    kNotFound,    // nothing found, a path that does not exist, or another failure
    kDriveError,  // it changed to a drive that cannot be read: drive
  };
  Kind kind = Kind::kNotFound;
  std::string directory;  // "D:\DIR\", always ending in a backslash
  std::string name;
  char drive = 0;
};

// Interprets text against the directory listed (empty: the current directory of the current
// drive):
// - a blank, a Tab, / [ ] < > | ; , = + or " refuses it (a list entry is not checked: names on
//   this host may hold blanks; nor is defaultExt appended to it: it names what it names);
// - letters are upper-cased; a leading drive letter and colon selects that drive, and that
//   drive's current directory when it is not the listed one's; a leading backslash starts at
//   the drive's root; "." is the directory it starts from and ".." its parent, taken as text
//   (as a shell's cd takes them), so that the directory shown is the one listed;
// - the path is looked for with every attribute; when nothing is found and its file-name part
//   (after the last backslash: a folder's name may hold dots) has no ".", defaultExt is
//   appended and the search made once more;
// - a path with * or ? is a pattern, never a directory; devices and the like (the system
//   attribute) are no files to choose.
// A failure after a change of drive is a drive error when the drive itself could not be read
// (not there, or its search failed for another reason than a missing name).
TypedPath InterpretTypedPath(DosFileSystem& files, std::string_view text,
                             std::string_view listedDirectory, std::string_view defaultExt,
                             bool fromList);

// The extension part of a specification: from its last "." on, empty without one.
std::string ExtensionPart(std::string_view spec);

}  // namespace vocamire
