#include "pickers/file_picker.h"

#include <array>
#include <map>
#include <optional>
#include <vector>

#include "library/status_words.h"
#include "pickers/library_listing.h"
#include "pickers/pick_list.h"
#include "pickers/private/file_entries.h"
#include "pickers/private/spec_field.h"
#include "pickers/private/typed_path.h"
#include "platform/devices/display.h"
#include "platform/devices/input_event.h"
#include "platform/dos_case.h"
#include "platform/dos_file_system.h"
#include "platform/machine.h"
#include "sound/tones.h"
#include "ui/dialogs.h"
#include "ui/text_screen.h"

namespace vocamire {

namespace {

constexpr uint16_t kShiftKeys = kRightShiftHeld | kLeftShiftHeld | kCtrlHeld | kAltHeld;

// A path shown in a place of width cells: padded with blanks, or, when longer, its end after
// "...", the part that tells most.
std::string Fitted(std::string_view text, size_t width) {
  if (text.size() <= width) {
    std::string shown(text);
    shown.resize(width, ' ');
    return shown;
  }
  return "..." + std::string(text.substr(text.size() - (width - 3)));
}

// The display saved for the picker's run and put back at its end, when asked.
class SavedDisplay {
 public:
  SavedDisplay(TextScreen& screen, bool save) : screen_(screen) {
    if (!save) return;
    cells_.emplace();
    screen_.SavePage(*cells_, 0, Display::kScreenBytes);
  }
  ~SavedDisplay() {
    if (cells_) screen_.RestorePage(*cells_, 0, Display::kScreenBytes);
  }
  SavedDisplay(const SavedDisplay&) = delete;
  SavedDisplay& operator=(const SavedDisplay&) = delete;

 private:
  TextScreen& screen_;
  std::optional<std::array<uint8_t, Display::kScreenBytes>> cells_;
};

// The file selection screen: the focus goes between the specification field and the list
// until a file is chosen or the user cancels.
class FileScreen {
 public:
  FileScreen(UiContext& ui, std::string& spec, std::string& defaultExt, std::string& directory,
             std::string& name, Status& status)
      : ui_(ui),
        files_(ui.machine.files()),
        spec_(spec),
        defaultExt_(defaultExt),
        directory_(directory),
        name_(name),
        status_(status) {}

  void Run() {
    name_.clear();
    status_ = kStatusOk;
    if (spec_.empty()) spec_ = "*.*";
    if (defaultExt_.empty()) defaultExt_ = ".SLB";
    savedSpec_ = spec_;
    savedDirectory_ = directory_;
    if (directory_.empty()) directory_ = files_.CurrentDirectory();
    if (!ShowNamedScreen(ui_, "FileScrn")) return Cancel();
    ui_.screen.PrintAt("Load File", 0, 3, 36, ui_.scheme.listHighlightAttr);
    fieldText_ = spec_;
    ShowSpecification(ui_, fieldText_);
    ShowDirectory();
    if (const Status search = BuildFileEntries(files_, directory_, spec_, entries_);
        search != kStatusOk) {
      ReportSearchFailure(search);
      if (search != 259) {
        Cancel();
        status_ = search;
        return;
      }
      directory_.clear();
      ShowDirectory();
      NewList();
      if (list_) list_->Draw();
    } else {
      EnterDirectory(directory_);
      ShowList();
    }
    bool inField = true;
    for (;;) {
      if (inField) {
        std::string text = fieldText_;
        const SpecFieldEnd end = EditSpecification(ui_, text, insertMode_);
        if (end == SpecFieldEnd::kEsc) return Cancel();
        if (text == fieldText_) {
          inField = !list_.has_value();  // an unchanged text goes to the list, if it has entries
          continue;
        }
        fieldText_ = text;
        if (Act(InterpretTypedPath(files_, text, directory_, defaultExt_, false))) return;
        continue;
      }
      const PickListResult result = list_->Run();
      if (result.end == PickListEnd::kEsc) return Cancel();
      inField = true;
      if (result.end != PickListEnd::kEnter) continue;  // Tab, Shift+Tab
      const PickEntry& entry = entries_[static_cast<size_t>(list_->current() - 1)];
      switch (entry.kind) {
        case PickEntryKind::kFile:
          name_ = entry.text;
          return;
        case PickEntryKind::kDrive:
          Act(InterpretTypedPath(files_, entry.text.substr(2, 2), directory_, defaultExt_, true));
          break;
        case PickEntryKind::kParent:
          Act(InterpretTypedPath(files_, "..", directory_, defaultExt_, true));
          break;
        case PickEntryKind::kDirectory:
          // ".\" keeps a name that looks like a drive ("D:") a name here.
          Act(InterpretTypedPath(files_, ".\\" + entry.text.substr(1, entry.text.size() - 2),
                                 directory_, defaultExt_, true));
          break;
      }
    }
  }

 private:
  void Cancel() {
    spec_ = savedSpec_;
    directory_ = savedDirectory_;
    name_.clear();
    for (const auto& [drive, directory] : startDirectories_) files_.SetCurrentDirectory(directory);
  }

  // The listed folder becomes its drive's current directory, where typing the drive's letter
  // returns to. A cancel puts every drive's back: a bare name saved after it must not land in
  // a folder the user browsed and left with Esc.
  void EnterDirectory(const std::string& directory) {
    const char drive = directory.size() >= 2 && directory[1] == ':' ? DosUpper(directory[0])
                                                                    : files_.CurrentDrive();
    if (!startDirectories_.contains(drive)) {
      std::string start;
      if (files_.CurrentDirectoryOf(drive, start) == dos_error::kNone) {
        startDirectories_[drive] = start;
      }
    }
    files_.SetCurrentDirectory(directory);
  }

  void ShowDirectory() {
    ui_.screen.PrintAt(Fitted(directory_, spec_field::kWidth), 0, 6, spec_field::kColumn,
                       ui_.scheme.listAttr);
  }

  void ReportSearchFailure(Status search) {
    MessageBox(ui_, "Error" + MessageNumber(search) + " occured while reading the directory!");
  }

  // A list over the entries, on entry 1; none when there are no entries.
  void NewList() {
    list_.reset();
    if (!entries_.empty()) list_.emplace(ui_, entries_, PickListScreen::kFileSelection);
  }

  void ShowList() {
    NewList();
    if (list_) {
      list_->Draw();
    } else {
      MessageBox(ui_, "No files found. Please enter a new file spec.");
    }
  }

  // Lists directory with spec, which defaultExt then goes with; when it cannot be searched, says
  // so and keeps the list there was.
  void ListDirectory(const std::string& directory, const std::string& spec,
                     const std::string& defaultExt) {
    std::vector<PickEntry> entries;
    if (const Status search = BuildFileEntries(files_, directory, spec, entries);
        search != kStatusOk) {
      ReportSearchFailure(search);
      return;
    }
    entries_ = std::move(entries);
    directory_ = directory;
    spec_ = spec;
    defaultExt_ = defaultExt;
    fieldText_ = spec_;
    EnterDirectory(directory_);
    ShowSpecification(ui_, fieldText_);
    ShowDirectory();
    ShowList();
  }

  // What the text led to; true when a file was chosen.
  bool Act(const TypedPath& outcome) {
    switch (outcome.kind) {
      case TypedPath::Kind::kFile:
        name_ = outcome.name;
        directory_ = outcome.directory;
        return true;
      case TypedPath::Kind::kDirectory:
        ListDirectory(outcome.directory, "*" + ExtensionPart(spec_), ExtensionPart(spec_));
        return false;
      case TypedPath::Kind::kPattern:
        ListDirectory(outcome.directory, outcome.name, ExtensionPart(outcome.name));
        return false;
      case TypedPath::Kind::kDriveError:
        MessageBox(ui_, std::string("Error accessing drive ") + outcome.drive + ":!");
        ListDirectory(std::string(directory_), std::string(spec_), std::string(defaultExt_));
        return false;
      case TypedPath::Kind::kRefused:
      case TypedPath::Kind::kNotFound:
        AlertBeep(ui_.machine.speaker());
        return false;
    }
    return false;
  }

  UiContext& ui_;
  DosFileSystem& files_;
  std::string& spec_;
  std::string& defaultExt_;
  std::string& directory_;
  std::string& name_;
  Status& status_;
  std::string savedSpec_;
  std::string savedDirectory_;
  std::map<char, std::string> startDirectories_;  // each drive's current directory before the run
  std::string fieldText_;  // what the field shows: the pattern listed, or the text typed last
  bool insertMode_ = true;
  std::vector<PickEntry> entries_;
  std::optional<PickList> list_;
};

void RunBrowser(UiContext& ui, std::string& spec, std::string& directory, std::string& name,
                int& mode, Status& status) {
  spec.clear();
  if (!ShowNamedScreen(ui, "LibLoad")) return;
  constexpr size_t kWidth = 49;  // columns 24 to 72
  ui.screen.PrintAt(Fitted(name, kWidth), 0, 5, 24, ui.scheme.listHighlightAttr);
  ui.screen.PrintAt(Fitted(directory, kWidth), 0, 6, 24, ui.scheme.listHighlightAttr);
  std::vector<std::string> names;
  ListSoundEntries(ui.machine.files(), directory + name, names, kMaxPickEntries, status);
  if (status != kStatusOk) return;
  if (names.empty()) {
    MessageBox(ui, "Library is empty!");
    name.clear();
    mode = picker_mode::kFile;
    return;
  }
  std::vector<PickEntry> entries;
  entries.reserve(names.size());
  for (std::string& entryName : names)
    entries.push_back({std::move(entryName), PickEntryKind::kFile});
  SortEntries(entries);
  PickList list(ui, entries, PickListScreen::kLibraryBrowser);
  list.Draw();
  for (;;) {
    const PickListResult result = list.Run();
    switch (result.end) {
      case PickListEnd::kEnter:
        spec = entries[static_cast<size_t>(list.current() - 1)].text;
        return;
      case PickListEnd::kTab:
      case PickListEnd::kShiftTab:
        AlertBeep(ui.machine.speaker());
        continue;
      case PickListEnd::kEsc:
        if ((result.shiftState & kShiftKeys) == kCtrlHeld) {
          status = kBackToLibraryChoice;
          return;
        }
        name.clear();
        mode = picker_mode::kFile;
        return;
      case PickListEnd::kBack:
        status = kBackToLibraryChoice;
        return;
    }
  }
}

}  // namespace

void FilePicker(UiContext& ui, int saveScreen, std::string& spec, std::string& defaultExt,
                std::string& directory, std::string& name, int& mode, Status& status) {
  SavedDisplay saved(ui.screen, saveScreen != 0);
  status = kStatusOk;
  if (mode == picker_mode::kBrowser) {
    RunBrowser(ui, spec, directory, name, mode, status);
  } else {
    FileScreen(ui, spec, defaultExt, directory, name, status).Run();
  }
  ui.machine.display().SetCursorShape(Display::kHiddenCursorShape);
}

}  // namespace vocamire
