// The editor's block operations on the image: the selection in bytes, copy, cut, delete,
// erase, paste, delete all, undo, the play range and the automatic editor's trims.
#include "editor/edit_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/scripted_editor_dialogs.h"
#include "platform/headless_machine.h"
#include "sound/playback.h"

namespace vocamire {
namespace {

using testing::ScriptedEditorDialogs;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t kOld = 0xEE;  // what the area holds past the recording

// The recording's byte at a position (never 0 or kOld) and the clipboard's.
uint8_t Recorded(size_t i) { return static_cast<uint8_t>(i % 200 + 1); }
uint8_t Clipped(size_t i) { return static_cast<uint8_t>(i % 30 + 201); }

// A stretch of an expected image.
struct Piece {
  enum Kind { kRecorded, kClip, kZero, kOldBytes } kind;
  size_t from = 0;  // kRecorded, kClip: the first position of the source
  size_t count = 0;
};
Piece Rec(size_t from, size_t to) { return {Piece::kRecorded, from, to - from}; }
Piece Clip(size_t from, size_t to) { return {Piece::kClip, from, to - from}; }
Piece Zero(size_t count) { return {Piece::kZero, 0, count}; }
Piece OldBytes(size_t count) { return {Piece::kOldBytes, 0, count}; }

Bytes Join(const std::vector<Piece>& pieces) {
  Bytes bytes;
  for (const Piece& piece : pieces) {
    for (size_t i = 0; i < piece.count; ++i) {
      switch (piece.kind) {
        case Piece::kRecorded:
          bytes.push_back(Recorded(piece.from + i));
          break;
        case Piece::kClip:
          bytes.push_back(Clipped(piece.from + i));
          break;
        case Piece::kZero:
          bytes.push_back(0);
          break;
        case Piece::kOldBytes:
          bytes.push_back(kOld);
          break;
      }
    }
  }
  return bytes;
}

// The workbench's 65536-byte area holding a recording of len bytes, entered into the editor
// with a window of wpc-word columns from word first.
struct Editing {
  explicit Editing(uint16_t len, int wpc = 2, int32_t first = 0) {
    for (size_t i = 0; i < len; ++i) area[i] = Recorded(i);
    EnterEditState(state, area, len);
    state.wpc = wpc;
    state.first = first;
  }
  void Select(int mark, int cursor) {
    state.selection.mark = mark;
    state.selection.cursor = cursor;
  }
  Bytes Head(size_t count) const { return Bytes(area.begin(), area.begin() + count); }

  Bytes area = Bytes(65536, kOld);
  EditState state;
};

ClipboardBuffer ClipOf(uint16_t length) {
  ClipboardBuffer clipboard;
  for (size_t i = 0; i < length; ++i) clipboard.bytes[i] = Clipped(i);
  clipboard.clipLen = length;
  return clipboard;
}

TEST(EditBufferTest, WordsAreTheLengthInWordsRoundedUpAndEntryLimitsTheLength) {
  struct Case {
    uint16_t soundLength;
    uint16_t len;
    uint16_t words;
  };
  const Case cases[] = {
      {7, 7, 4}, {5, 5, 3}, {0, 0, 0}, {65534, 65534, 32767}, {65535, 65534, 32767}};
  for (const Case& c : cases) {
    SCOPED_TRACE("soundLength " + std::to_string(c.soundLength));
    Bytes area(65536);
    EditState state;
    state.undo.undoAvailable = true;
    EnterEditState(state, area, c.soundLength);
    EXPECT_EQ(state.len, c.len);
    EXPECT_EQ(state.words, c.words);
    EXPECT_EQ(state.image.size(), 65534u);
    EXPECT_EQ(state.undo.bytes, Bytes(65534, 0));  // allocated, zero-filled
    EXPECT_FALSE(state.undo.undoAvailable);
  }
}

TEST(EditBufferTest, TheSelectionCoversWholeColumnsAndIsLimitedToTheRecording) {
  struct Case {
    int wpc;
    int32_t first;
    int mark;
    int cursor;
    uint16_t len;
    uint32_t start, end, limitedStart, limitedEnd;
  };
  const Case cases[] = {
      {2, 0, -1, 0, 100, 0, 4, 0, 4},           // the cursor column alone
      {2, 0, -1, 3, 100, 12, 16, 12, 16},       //
      {2, 0, 5, 2, 100, 8, 24, 8, 24},          // the mark right of the cursor
      {32, 10, 1, 3, 100, 84, 276, 84, 100},    // cut short by the end
      {2, 0, 30, 31, 100, 120, 128, 100, 100},  // wholly after the end
      // Far out at the widest zoom: positions past 16 bits are still exact.
      {256, 32000, 77, 77, 100, 103424, 103936, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("wpc " + std::to_string(c.wpc) + " first " + std::to_string(c.first) + " mark " +
                 std::to_string(c.mark) + " cursor " + std::to_string(c.cursor));
    Editing e(c.len, c.wpc, c.first);
    e.Select(c.mark, c.cursor);
    const SelectionBytes bytes = SelectedBytes(e.state);
    EXPECT_EQ(bytes.start, c.start);
    EXPECT_EQ(bytes.end, c.end);
    const SelectionBytes limited = LimitedSelection(e.state);
    EXPECT_EQ(limited.start, c.limitedStart);
    EXPECT_EQ(limited.end, c.limitedEnd);
  }
}

TEST(EditBufferTest, CopyTakesTheLimitedSelectionAndLeavesTheImage) {
  struct Case {
    int mark;
    int cursor;
    uint16_t clipLen;
    size_t clipFrom;
  };
  const Case cases[] = {{1, 2, 8, 4}, {4, 6, 4, 16}, {6, 7, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("mark " + std::to_string(c.mark) + " cursor " + std::to_string(c.cursor));
    Editing e(20);
    e.Select(c.mark, c.cursor);
    ClipboardBuffer clipboard = ClipOf(3);
    ScriptedEditorDialogs dialogs;
    CopySelection(e.state, clipboard, dialogs);
    EXPECT_EQ(clipboard.clipLen, c.clipLen);
    EXPECT_EQ(Bytes(clipboard.bytes.begin(), clipboard.bytes.begin() + c.clipLen),
              Join({Rec(c.clipFrom, c.clipFrom + c.clipLen)}));
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Data has been copied to the clipboard."});
    EXPECT_EQ(e.state.len, 20);
    EXPECT_EQ(e.Head(24), Join({Rec(0, 20), OldBytes(4)}));
    EXPECT_FALSE(e.state.undo.undoAvailable);
  }
}

TEST(EditBufferTest, ACopyOfNothingLeavesTheClipboardEmptyForTheNextPaste) {
  Editing e(20);
  e.Select(6, 7);  // wholly after the end
  ClipboardBuffer clipboard = ClipOf(8);
  ScriptedEditorDialogs dialogs;
  CopySelection(e.state, clipboard, dialogs);
  e.Select(1, 1);
  EXPECT_EQ(PasteAtSelection(e.state, clipboard, dialogs), PasteOutcome::kEmptyClipboard);
  EXPECT_EQ(dialogs.messages.back(), "The clipboard is empty.");
  EXPECT_FALSE(e.state.undo.undoAvailable);
  EXPECT_EQ(e.Head(20), Join({Rec(0, 20)}));
}

TEST(EditBufferTest, DeleteEraseAndCutChangeTheLimitedSelectionAfterAnUndoCopy) {
  enum class Op { kDelete, kErase, kCut };
  struct Case {
    const char* name;
    Op op;
    uint16_t len;
    int mark;
    int cursor;
    uint16_t newLen;
    std::vector<Piece> head;  // the image's first len bytes afterwards
  };
  const std::vector<Case> cases = {
      {"delete inside", Op::kDelete, 20, 1, 2, 12, {Rec(0, 4), Rec(12, 20)}},
      {"delete to the end", Op::kDelete, 20, 4, 6, 16, {Rec(0, 16)}},
      {"delete after the end", Op::kDelete, 20, 6, 7, 20, {Rec(0, 20)}},
      {"delete everything", Op::kDelete, 20, 0, 4, 0, {}},
      {"erase inside", Op::kErase, 20, 1, 2, 20, {Rec(0, 4), Zero(8), Rec(12, 20)}},
      // Cleared in whole words: the odd last byte of a recording stays.
      {"erase to an odd end", Op::kErase, 19, 4, 4, 19, {Rec(0, 16), Zero(2), Rec(18, 19)}},
      {"erase after the end", Op::kErase, 20, 6, 7, 20, {Rec(0, 20)}},
      {"cut inside", Op::kCut, 20, 2, 1, 12, {Rec(0, 4), Rec(12, 20)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editing e(c.len);
    e.Select(c.mark, c.cursor);
    ClipboardBuffer clipboard;
    ScriptedEditorDialogs dialogs;
    switch (c.op) {
      case Op::kDelete:
        DeleteSelection(e.state);
        break;
      case Op::kErase:
        EraseSelection(e.state);
        break;
      case Op::kCut:
        CutSelection(e.state, clipboard, dialogs);
        EXPECT_EQ(clipboard.clipLen, 8);
        EXPECT_EQ(Bytes(clipboard.bytes.begin(), clipboard.bytes.begin() + 8), Join({Rec(4, 12)}));
        EXPECT_EQ(dialogs.messages, std::vector<std::string>{
                                        "Data has been copied to the clipboard before deleting."});
        break;
    }
    EXPECT_EQ(e.state.len, c.newLen);
    EXPECT_EQ(e.state.words, (c.newLen + 1) / 2);
    EXPECT_EQ(e.Head(c.newLen), Join(c.head));
    // The undo copy was taken before the change, also where nothing changed.
    ASSERT_TRUE(e.state.undo.undoAvailable);
    EXPECT_EQ(e.state.undo.savedLen, c.len);
    EXPECT_EQ(Bytes(e.state.undo.bytes.begin(), e.state.undo.bytes.begin() + c.len),
              Join({Rec(0, c.len)}));
  }
}

TEST(EditBufferTest, PasteInsertsAtTheSelectionsStartThroughSilenceAndShortening) {
  struct Case {
    const char* name;
    uint16_t len;
    uint16_t clipLen;
    int wpc;
    int32_t first;
    int mark;
    std::deque<bool> answers;
    PasteOutcome outcome;
    bool asked;
    uint16_t newLen;
    std::vector<Piece> head;  // the image's first newLen bytes afterwards
  };
  const std::vector<Case> cases = {
      {"inside",
       20,
       8,
       2,
       0,
       1,
       {},
       PasteOutcome::kPasted,
       false,
       28,
       {Rec(0, 4), Clip(0, 8), Rec(4, 20)}},
      // The gap from the old end held old bytes: it is silence now.
      {"after the end",
       10,
       8,
       2,
       0,
       4,
       {},
       PasteOutcome::kPasted,
       false,
       24,
       {Rec(0, 10), Zero(6), Clip(0, 8)}},
      {"65000 + 1000, Yes",
       65000,
       1000,
       2,
       0,
       25,
       {true},
       PasteOutcome::kPasted,
       true,
       65000,
       {Rec(0, 100), Clip(0, 1000), Rec(100, 64000)}},
      {"65000 + 1000 past the cut, Yes",
       65000,
       1000,
       2,
       32100,
       0,
       {true},
       PasteOutcome::kPasted,
       true,
       65200,
       {Rec(0, 64000), Zero(200), Clip(0, 1000)}},
      {"65000 + 1000, No",
       65000,
       1000,
       2,
       0,
       25,
       {false},
       PasteOutcome::kRefused,
       true,
       65000,
       {Rec(0, 65000)}},
      // Clips above 32767 bytes are as long as they say.
      {"a 40000-byte clip",
       20000,
       40000,
       2,
       0,
       0,
       {},
       PasteOutcome::kPasted,
       false,
       60000,
       {Clip(0, 40000), Rec(0, 20000)}},
      {"a 40000-byte clip that shortens all",
       30000,
       40000,
       2,
       0,
       0,
       {true},
       PasteOutcome::kPasted,
       true,
       40000,
       {Clip(0, 40000)}},
      // A point beyond the buffer moves back so that the whole clip still fits.
      {"beyond the buffer",
       1000,
       100,
       256,
       32000,
       77,
       {},
       PasteOutcome::kPasted,
       false,
       65534,
       {Rec(0, 1000), Zero(64434), Clip(0, 100)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editing e(c.len, c.wpc, c.first);
    e.Select(c.mark, c.mark);
    const ClipboardBuffer clipboard = ClipOf(c.clipLen);
    ScriptedEditorDialogs dialogs(c.answers);
    EXPECT_EQ(PasteAtSelection(e.state, clipboard, dialogs), c.outcome);
    EXPECT_EQ(dialogs.questions,
              c.asked ? std::vector<std::string>{"The recording must be shortened to make room "
                                                 "for this paste. Proceed?"}
                      : std::vector<std::string>{});
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(e.state.len, c.newLen);
    EXPECT_EQ(e.state.words, (c.newLen + 1u) / 2);
    EXPECT_EQ(e.Head(c.newLen), Join(c.head));
    EXPECT_TRUE(e.state.undo.undoAvailable);
    EXPECT_EQ(e.state.undo.savedLen, c.len);
    EXPECT_EQ(clipboard.clipLen, c.clipLen);  // kept for the next paste
  }
}

TEST(EditBufferTest, DeleteAllClearsTheWholeBufferOnlyWhenConfirmed) {
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    Editing e(20, 2, 3);
    e.Select(2, 4);
    ScriptedEditorDialogs dialogs({yes});
    EXPECT_EQ(DeleteAll(e.state, dialogs), yes);
    EXPECT_EQ(dialogs.questions,
              std::vector<std::string>{"Are you sure you wish to delete ALL of this recording?"});
    EXPECT_EQ(e.state.undo.undoAvailable, yes);
    if (yes) {
      EXPECT_EQ(e.state.len, 0);
      EXPECT_EQ(e.state.words, 0);
      EXPECT_EQ(e.state.first, 0);
      EXPECT_EQ(e.state.selection.mark, -1);
      EXPECT_EQ(Bytes(e.state.image.begin(), e.state.image.end()), Bytes(65534, 0));
    } else {
      EXPECT_EQ(e.state.len, 20);
      EXPECT_EQ(e.state.first, 3);
      EXPECT_EQ(e.state.selection.mark, 2);
      EXPECT_EQ(e.Head(22), Join({Rec(0, 20), OldBytes(2)}));
    }
  }
}

TEST(EditBufferTest, UndoIsOneLevelDeepAndNoToggle) {
  Editing e(20);
  ScriptedEditorDialogs dialogs({false, true});
  EXPECT_FALSE(Undo(e.state, dialogs, true));
  e.Select(1, 2);
  DeleteSelection(e.state);
  EXPECT_FALSE(Undo(e.state, dialogs, true));  // refused
  EXPECT_EQ(e.state.len, 12);
  EXPECT_TRUE(Undo(e.state, dialogs, true));
  EXPECT_EQ(e.state.len, 20);
  EXPECT_EQ(e.state.words, 10);
  EXPECT_EQ(e.Head(20), Join({Rec(0, 20)}));
  EXPECT_FALSE(Undo(e.state, dialogs, true));  // not back again
  EXPECT_EQ(dialogs.messages, (std::vector<std::string>{"There is nothing to undo.",
                                                        "The last operation was NOT undone.",
                                                        "There is nothing to undo."}));
  EXPECT_EQ(dialogs.questions,
            (std::vector<std::string>{"Are you sure you wish to undo the last operation?",
                                      "Are you sure you wish to undo the last operation?"}));
}

TEST(EditBufferTest, UndoInTheManualEditorBringsAWindowPastTheEndBack) {
  struct Case {
    uint16_t lenUndone;  // what the undo brings back
    int wpc;
    int32_t first;
    bool manualEditor;
    int32_t firstAfter;  // beyond the words: the last half screen of wpc x 78 / 2 words
  };
  const Case cases[] = {{1000, 32, 20000, true, 0},
                        {1000, 32, 500, true, 500},
                        {1000, 32, 20000, false, 20000},
                        {40000, 2, 24000, true, 20000 - 78}};
  for (const Case& c : cases) {
    SCOPED_TRACE("first " + std::to_string(c.first));
    Editing e(c.lenUndone, c.wpc);
    SaveUndo(e.state);
    e.state.len = 60000;
    RecountWords(e.state);
    e.state.first = c.first;
    ScriptedEditorDialogs dialogs({true});
    ASSERT_TRUE(Undo(e.state, dialogs, c.manualEditor));
    EXPECT_EQ(e.state.len, c.lenUndone);
    EXPECT_EQ(e.state.first, c.firstAfter);
  }
}

TEST(EditBufferTest, ThePlayRangeStartsAtTheNearestParagraph) {
  struct Case {
    const char* name;
    uint16_t len;
    int wpc;
    int32_t first;
    int mark;
    int cursor;
    uint32_t start;
    uint16_t length;
  };
  const Case cases[] = {
      {"on a paragraph", 1000, 8, 0, 2, 3, 32, 32},
      // Half way between two paragraphs: the even one of them.
      {"S = 24: 32", 1000, 4, 0, 3, 3, 32, 8},
      {"S = 40: 32", 1000, 4, 0, 5, 5, 32, 8},
      {"S = 8: 0", 1000, 2, 0, 2, 2, 0, 4},
      {"S = 4: 0", 1000, 2, 0, 1, 1, 0, 4},
      {"cut short below wpc", 80, 32, 0, 1, 1, 64, 64},  // X - S = 16 < 32
      {"cut short, not below wpc", 100, 32, 0, 1, 1, 64, 36},
      // Wholly after the end: 2 wpc from the paragraph nearest to len.
      {"after the end", 100, 4, 0, 30, 31, 96, 8},
      // Never past the buffer: the last paragraph that starts in it, up to its last byte.
      {"the nearest paragraph past the buffer", 65534, 4, 32764, 0, 0, 65520, 6},
      {"the length up to the buffer's end", 65534, 8, 32760, 0, 0, 65520, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editing e(c.len, c.wpc, c.first);
    e.Select(c.mark, c.cursor);
    const PlayRange range = SelectionPlayRange(e.state);
    EXPECT_EQ(range.start, c.start);
    EXPECT_EQ(range.length, c.length);
  }
}

TEST(EditBufferTest, PlayingTheSelectionPlaysLengthPlusOneBytesFromItsParagraph) {
  HeadlessMachine machine;
  Playback playback(machine);
  Editing e(1000, 8);
  e.Select(2, 3);  // S = 32, X = 64
  PlaySelection(e.state, playback);
  const std::vector<uint8_t>& levels = machine.levels();
  ASSERT_EQ(levels.size(), 33u * 8);
  for (size_t i = 0; i < levels.size(); ++i) {
    SCOPED_TRACE("sample " + std::to_string(i));
    ASSERT_EQ(levels[i], (Recorded(32 + i / 8) >> (7 - i % 8)) & 1);
  }
}

TEST(EditBufferTest, TheTrimsCutTheEndsAndTellTheShellAtOnce) {
  enum class Trim { kLeading, kTrailing };
  struct Case {
    const char* name;
    Trim trim;
    uint16_t len;
    uint32_t p;
    uint16_t newLen;
    bool changed;
    std::vector<Piece> head;  // the first len bytes afterwards
  };
  const std::vector<Case> cases = {
      {"leading nothing", Trim::kLeading, 20, 0, 20, true, {Rec(0, 20)}},
      {"leading 4", Trim::kLeading, 20, 4, 16, true, {Rec(4, 20), Rec(16, 20)}},
      {"leading all", Trim::kLeading, 20, 20, 0, true, {Rec(0, 20)}},
      {"trailing at 0", Trim::kTrailing, 20, 0, 20, false, {Rec(0, 20)}},
      {"trailing at the end", Trim::kTrailing, 20, 20, 20, false, {Rec(0, 20)}},
      {"trailing from 12", Trim::kTrailing, 20, 12, 12, true, {Rec(0, 12), Zero(8)}},
      // (19 - 12 + 1) / 2 = 4 words: the byte after the odd end is cleared too.
      {"trailing from 12 of 19", Trim::kTrailing, 19, 12, 12, true, {Rec(0, 12), Zero(7)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editing e(c.len);
    uint16_t soundLength = 7;
    bool soundChanged = false;
    if (c.trim == Trim::kLeading) {
      TrimLeading(e.state, c.p, soundLength, soundChanged);
    } else {
      TrimTrailing(e.state, c.p, soundLength, soundChanged);
    }
    EXPECT_EQ(e.state.len, c.newLen);
    EXPECT_EQ(e.state.words, (c.newLen + 1) / 2);
    EXPECT_EQ(soundChanged, c.changed);
    EXPECT_EQ(soundLength, c.changed ? c.newLen : 7);
    EXPECT_EQ(e.Head(c.len), Join(c.head));
  }
}

}  // namespace
}  // namespace vocamire
