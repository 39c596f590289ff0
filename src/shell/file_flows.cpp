#include "shell/file_flows.h"

#include <array>
#include <span>
#include <string>
#include <utility>

#include "library/built_in_screens.h"
#include "library/library_format.h"
#include "library/library_save.h"
#include "library/screen_layer.h"
#include "library/sound_library.h"
#include "library/status_words.h"
#include "pickers/file_picker.h"
#include "pickers/name_prompt.h"
#include "platform/machine.h"
#include "platform/path_split.h"
#include "shell/shell.h"
#include "sound/sound_image.h"
#include "sound/tones.h"
#include "ui/dialogs.h"
#include "ui/input.h"
#include "ui/key_codes.h"

namespace vocamire {

namespace {

// A sound saved under a screen's name would be neither written nor appended by the rewrite:
// the name is refused before anything is written, and another one asked for.
constexpr std::string_view kScreenNameRefused =
    "That name belongs to a screen. Please choose another name.";
constexpr std::string_view kLibraryWouldBeReplaced =
    "That file is a library: the sound would replace every entry in it.";

// A name to save under that holds a wildcard names a search, which may match files that are
// there but is no file a save can write: refused before anything is asked about it, and kept
// in retry to be offered again as typed.
bool RefusedAsPattern(UiContext& ui, const std::string& text, std::string& retry) {
  if (!HasDosWildcards(text)) return false;
  MessageBox(ui, "A file name cannot contain * or ?. Please choose another name.");
  retry = text;
  return true;
}

// A name typed for a file that names a folder: said, and the name offered again as typed. Asked
// whether to overwrite it, the user could only answer into an error.
bool RefusedAsFolder(Shell& shell, const std::string& path, const std::string& text,
                     std::string& retry) {
  if (!shell.machine.files().IsFolder(path)) return false;
  MessageBox(shell.ui, "That is a folder. Please choose another name.");
  retry = text;
  return true;
}

// libraryName and entryName as a flow found them, put back when the user gives up.
struct KeptNames {
  explicit KeptNames(ShellState& stateIn)
      : state(stateIn), library(stateIn.libraryName), entry(stateIn.entryName) {}
  void PutBack() const {
    state.libraryName = library;
    state.entryName = entry;
  }
  ShellState& state;
  const std::string library;
  const std::string entry;
};

std::string LibraryPath(const Shell& shell) {
  return shell.config.libraryDir + shell.state.libraryName;
}

// The end of every Library Save and Load: the workbench's own library open again, whatever
// happened, since its screens are drawn from it. Read-only, as at the start-up, so that an
// installed copy nobody may write serves; a copy that has gone is not created empty (the next
// screen could not be shown from it anyway).
void ReopenWorkbenchLibrary(Shell& shell) {
  if (shell.ended) return;
  Status status = kStatusOk;
  shell.ui.library.OpenLibraryReadOnly(shell.libraryPath, status);
  if (status == kStatusOk) return;
  if (shell.printText) {
    shell.printText("Error" + MessageNumber(status) + " opening PARLORA.SLB. Program aborted.\n");
  }
  shell.ended = true;
}

// The picker, file screen then browser, from the mode given; the chosen entry loaded.
void BrowseLibraries(Shell& shell, int mode) {
  UiContext& ui = shell.ui;
  ShellState& state = shell.state;
  AppConfig& config = shell.config;
  const KeptNames kept(state);
  state.pickerMode = mode;
  while (!shell.ended) {
    std::string spec = "*" + config.libraryExt;
    // A copy: the picker hands the extension it last listed back in it, and a pattern typed
    // there must not become the library extension.
    std::string defaultExt = config.libraryExt;
    const int modeUsed = state.pickerMode;
    Status status = kStatusOk;
    FilePicker(ui, 0, spec, defaultExt, config.libraryDir, state.libraryName, state.pickerMode,
               status);
    if (shell.ended) return;
    if (modeUsed == picker_mode::kFile) {
      if (state.libraryName.empty()) return kept.PutBack();
      state.pickerMode = picker_mode::kBrowser;
      continue;
    }
    const bool chosen = !spec.empty();
    if ((status == kStatusOk || status == kBackToLibraryChoice) && chosen) {
      state.entryName = spec;
      const LibraryLoadResult result = LoadFromLibrary(
          ui.library, LibraryPath(shell), state.entryName, shell.image.area, state.soundLength);
      if (result.outcome != LibraryLoadOutcome::kLoaded) {
        MessageBox(ui, LibraryLoadMessage(result));
        state.pickerMode = picker_mode::kFile;
        return;
      }
      ConfirmBeep(shell.machine.speaker());
      state.soundChanged = false;
      return;
    }
    if (status == kBackToLibraryChoice) {
      state.pickerMode = picker_mode::kFile;
      continue;
    }
    if (status == kStatusOk) return kept.PutBack();  // Esc, or no sound entries
    MessageBox(ui, status == library_status::kNotOpen
                       ? state.libraryName + " is not a screen/sound library!"
                       : "Error" + MessageNumber(status) + " opening " + state.libraryName);
    state.pickerMode = picker_mode::kFile;
    return;
  }
}

// The library name on "LibrarySave", until it names a library that exists or is to be
// created; false on a cancel. The typed directory becomes libraryDir for good.
bool AskLibraryName(Shell& shell) {
  UiContext& ui = shell.ui;
  std::string refused;
  for (;;) {
    std::string text = refused.empty() ? LibraryPath(shell) : std::exchange(refused, {});
    FieldKeys keys;
    Status ignored = kStatusOk;
    NamePrompt(ui, NamePromptForm::kLibraryName, text, keys, ignored);
    if (shell.ended || keys.scanCode == key_codes::kEsc || text.empty()) return false;
    if (RefusedAsPattern(ui, text, refused)) continue;
    std::string directory, name;
    SplitPath(text, directory, name);
    // A folder alone names no library: asked again rather than creating one named ".SLB".
    if (name.empty()) continue;
    SplitPath(WithLibraryExtension(text, shell.config.libraryExt), shell.config.libraryDir,
              shell.state.libraryName);
    Status exists = kStatusOk;
    if (RefusedAsFolder(shell, LibraryPath(shell), text, refused)) continue;
    FileExists(shell.machine.files(), LibraryPath(shell), exists);
    if (exists == kStatusOk) return true;
    if (AskYesNo(ui, "Library does not exist!  Create it?") == key_codes::kY) return true;
  }
}

constexpr std::string_view kLeaveOutQuestion =
    "What cannot be read would be lost. Build the new library anyway?";

void ShowNotices(Shell& shell, const LibrarySaveResult& result) {
  for (const RewriteNotice notice : result.notices) {
    MessageBox(shell.ui, RewriteNoticeText(notice));
  }
}

// How a save ended, told: the rewrite's notices (unless they were shown with the question),
// then saved (ConfirmBeep) or why not. Nothing of a failed save has touched the library beyond
// its one entry, and the image stays in memory as it was, changed, so every failure returns to
// the menu: the user can save it elsewhere.
void ReportSave(Shell& shell, const LibrarySaveResult& result, bool noticesShown) {
  if (!noticesShown) ShowNotices(shell, result);
  if (!result.saved()) {
    MessageBox(shell.ui, LibrarySaveMessage(result));
    return;
  }
  ConfirmBeep(shell.machine.speaker());
  shell.state.soundChanged = false;
}

// Library Save from the library name on; false when it was cancelled.
bool SaveImageToLibrary(Shell& shell) {
  UiContext& ui = shell.ui;
  ShellState& state = shell.state;
  if (!AskLibraryName(shell)) return false;
  for (;;) {
    std::string entry = state.entryName;
    FieldKeys keys;
    Status ignored = kStatusOk;
    NamePrompt(ui, NamePromptForm::kEntryName, entry, keys, ignored);
    if (shell.ended || keys.scanCode == key_codes::kEsc || entry.empty()) return false;
    state.entryName = entry;
    if (entry.size() > library_format::kMaxNameBytes) {
      LibrarySaveResult tooLong;
      tooLong.outcome = LibrarySaveOutcome::kBadName;
      MessageBox(ui, LibrarySaveMessage(tooLong));
      continue;
    }
    // A damaged library is rebuilt as far as it can be read, and the rest would be gone with
    // the old file: the user is told what was found and decides before it is replaced.
    bool noticesShown = false;
    LibrarySaveRules rules;
    rules.rewrite.acceptLeavingOut = [&](const LibrarySaveResult& found) {
      ShowNotices(shell, found);
      noticesShown = true;
      return AskYesNo(ui, kLeaveOutQuestion) == key_codes::kY;
    };
    LibrarySave save(ui.library, shell.machine.files(), LibraryPath(shell), state.entryName, rules);
    Status status = kStatusOk;
    save.OpenTarget(status);
    if (status != kStatusOk) {
      MessageBox(ui, "Error " + MessageNumber(status) + " opening library!");
      return false;
    }
    if (save.target() == SaveTarget::kNotASound) {
      MessageBox(ui, kScreenNameRefused);
      continue;
    }
    if (save.target() == SaveTarget::kSound) {
      const uint8_t answer = AskYesNo(ui, "That image is already in the library. OK to overwrite?");
      if (answer == key_codes::kEsc) return false;
      if (answer == key_codes::kN) continue;
    }
    save.CompressImage(std::span<const uint8_t>(shell.image.area).first(state.soundLength));
    if (save.WillRewrite()) ui.screens.DrawScreenImage(NoticeImage(), 0, 0);
    const LibrarySaveResult result = save.Save();
    ReportSave(shell, result, noticesShown);
    return true;
  }
}

// Whether the file at path is a library: a sound file written over it would take the place of
// every entry it holds.
bool IsLibraryFile(Shell& shell, const std::string& path) {
  std::array<uint8_t, library_format::kHeaderBytes> head{};
  uint16_t length = 0;
  Status status = kStatusOk;
  ReadSoundFile(shell.machine.files(), path, length, head, status);
  return status == kStatusOk && ParseLibraryHeader(std::span(head).first(length)).has_value();
}

}  // namespace

void RunFileOperation(Shell& shell, int menu, int item) {
  if (menu == 1 && item == 1) FileLoad(shell);
  if (menu == 1 && item == 2) FileSave(shell);
  if (menu == 2 && item == 1) LibraryLoad(shell);
  if (menu == 2 && item == 2) SaveToLibrary(shell);
}

bool SaveBeforeReplace(Shell& shell) {
  if (!shell.state.soundChanged) return true;
  const uint8_t answer = AskYesNo(shell.ui, "The sound image has changed. Do you want to save it?");
  if (answer == key_codes::kEsc) return false;
  if (answer == key_codes::kN) return true;
  if (shell.state.soundOrigin != 1 && shell.state.soundOrigin != 2) {
    if (!ShowNamedScreen(shell.ui, "ChooseMode")) return false;
    for (;;) {
      shell.ui.input.WaitKey();
      const auto scan = static_cast<uint8_t>(shell.ui.input.variables().scanCode);
      if (scan == key_codes::kEsc || shell.ui.input.interrupted() != 0) return false;
      if (scan == key_codes::kF || scan == key_codes::kL) {
        shell.state.soundOrigin = scan == key_codes::kF ? 1 : 2;
        break;
      }
    }
  }
  return FileSave(shell);
}

bool FileSave(Shell& shell) {
  UiContext& ui = shell.ui;
  ShellState& state = shell.state;
  AppConfig& config = shell.config;
  std::string refused;
  for (;;) {
    std::string text =
        refused.empty() ? config.soundDir + state.soundFileName : std::exchange(refused, {});
    FieldKeys keys;
    Status exists = kStatusOk;
    NamePrompt(ui, NamePromptForm::kFileName, text, keys, exists);
    if (shell.ended || keys.scanCode == key_codes::kEsc) return false;
    if (RefusedAsPattern(ui, text, refused)) continue;
    SplitPath(text, config.soundDir, state.soundFileName);
    if (state.soundFileName.empty()) continue;
    if (RefusedAsFolder(shell, config.soundDir + state.soundFileName, text, refused)) continue;
    if (exists == kStatusOk) {
      // The Library answer on "ChooseMode" leads here too: a library typed as the file name
      // would be replaced whole by one headerless sound.
      if (IsLibraryFile(shell, config.soundDir + state.soundFileName)) {
        MessageBox(ui, kLibraryWouldBeReplaced);
      }
      const uint8_t answer = AskYesNo(ui, "That file already exists! OK to overwrite?");
      if (answer == key_codes::kEsc) return false;
      if (answer == key_codes::kN) continue;
    }
    state.soundOrigin = 1;
    uint16_t written = state.soundLength;
    Status status = kStatusOk;
    SaveSoundFile(shell.machine.files(), config.soundDir + state.soundFileName, written,
                  shell.image.area, status);
    if (status != kStatusOk) {
      MessageBox(ui, "Error" + MessageNumber(status) + " saving file!");
      return false;
    }
    // A full disk is a short count, not a status: the old file is still there as it was, and
    // the image is not saved.
    if (written != state.soundLength) {
      MessageBox(ui, "Disk is full.");
      return false;
    }
    ConfirmBeep(shell.machine.speaker());
    state.soundChanged = false;
    return true;
  }
}

void FileLoad(Shell& shell) {
  if (!SaveBeforeReplace(shell)) return;
  ShellState& state = shell.state;
  AppConfig& config = shell.config;
  state.pickerMode = picker_mode::kFile;  // Library Load starts from the file screen again
  const std::string keptName = state.soundFileName;
  std::string spec = config.soundSpec;
  // A copy, as spec is: the picker hands the extension it last listed back in it, which must
  // not become the sound specification when the user cancels.
  std::string defaultExt = config.soundSpec;
  int mode = picker_mode::kFile;
  Status status = kStatusOk;
  FilePicker(shell.ui, 0, spec, defaultExt, config.soundDir, state.soundFileName, mode, status);
  if (shell.ended) return;
  if (state.soundFileName.empty()) {
    state.soundFileName = keptName;
    return;
  }
  state.soundOrigin = 1;
  if (status != kStatusOk) {
    MessageBox(shell.ui, "Error" + MessageNumber(status) + " reading " + state.soundFileName);
    return;
  }
  config.soundSpec = spec;
  LoadChosenSoundFile(shell);
}

void LoadChosenSoundFile(Shell& shell) {
  ShellState& state = shell.state;
  state.soundOrigin = 1;
  Status status = kStatusOk;
  uint16_t length = state.soundLength;
  LoadSoundFile(shell.machine.files(), shell.config.soundDir + state.soundFileName, length,
                shell.image.area, status);
  if (status != kStatusOk) {
    MessageBox(shell.ui, "Error" + MessageNumber(status) + " reading " + state.soundFileName);
    return;
  }
  state.soundLength = length;
  ConfirmBeep(shell.machine.speaker());
  state.soundChanged = false;
}

void LibraryLoad(Shell& shell) {
  if (!SaveBeforeReplace(shell)) return;
  shell.ui.library.AllowCreate();
  BrowseLibraries(shell, shell.state.pickerMode);
  ReopenWorkbenchLibrary(shell);
}

void OpenNamedLibrary(Shell& shell) {
  shell.ui.library.AllowCreate();
  BrowseLibraries(shell, picker_mode::kBrowser);
  ReopenWorkbenchLibrary(shell);
}

void SaveToLibrary(Shell& shell) {
  const KeptNames kept(shell.state);
  shell.ui.library.AllowCreate();
  if (!SaveImageToLibrary(shell)) kept.PutBack();
  ReopenWorkbenchLibrary(shell);
}

}  // namespace vocamire
