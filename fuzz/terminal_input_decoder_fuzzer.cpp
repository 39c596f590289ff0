// Feeds arbitrary terminal bytes to the input decoder, in pieces at arbitrary instants. Each
// input byte of a piece's header gives the piece's length (low five bits) and how long after
// the last one it arrives (high three bits, in steps of 10 ms). The decoder must hold no more
// than a short unfinished sequence, give only events that make sense, and, fed the same bytes
// in pieces at one instant, give what it gives for them fed at once.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/devices/terminal_input_decoder.h"

namespace {

using vocamire::InputEvent;
using vocamire::MouseEvent;
using vocamire::TerminalInputDecoder;

constexpr int64_t kStepNs = 10'000'000;
constexpr int64_t kLongAfterNs = 1'000'000'000'000;

void Check(const InputEvent& event) {
  if (event.kind == InputEvent::Kind::kKey) {
    // Scan code 0 only for a typed character of code page 437, as Alt+keypad gives it.
    const bool typed =
        event.key.charCode >= 0x80 || event.key.charCode == 0x14 || event.key.charCode == 0x15;
    if (event.key.scanCode == 0 && (!typed || event.key.released)) std::abort();
    if (event.key.released && event.key.charCode != 0) std::abort();
    if ((event.key.shiftFlags & ~0x0F) != 0) std::abort();
    return;
  }
  if (event.kind != InputEvent::Kind::kMouse) std::abort();  // the decoder never interrupts
  const MouseEvent& mouse = event.mouse;
  if (mouse.column < 1 || mouse.row < 1 || (mouse.buttons & ~7) != 0) std::abort();
  switch (mouse.action) {
    case MouseEvent::Action::kPress:
      if ((mouse.buttons & mouse.button) == 0) std::abort();
      break;
    case MouseEvent::Action::kRelease:
      if (mouse.button == 0 || (mouse.buttons & mouse.button) != 0) std::abort();
      break;
    case MouseEvent::Action::kDrag:
      if (mouse.buttons == 0 || mouse.button != 0) std::abort();
      break;
    case MouseEvent::Action::kMove:
      if (mouse.buttons != 0 || mouse.button != 0) std::abort();
      break;
  }
}

void Take(const std::vector<InputEvent>& events, std::vector<InputEvent>* all) {
  for (const InputEvent& event : events) {
    Check(event);
    if (all != nullptr) all->push_back(event);
  }
}

bool Same(const InputEvent& a, const InputEvent& b) {
  return a.kind == b.kind && a.key.scanCode == b.key.scanCode && a.key.charCode == b.key.charCode &&
         a.key.released == b.key.released && a.key.shiftFlags == b.key.shiftFlags &&
         a.mouse == b.mouse;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> pieces;
  std::vector<int64_t> gaps;
  std::string whole;
  for (size_t i = 0; i < size;) {
    const size_t length = data[i] & 0x1F;
    gaps.push_back((data[i] >> 5) * kStepNs);
    ++i;
    std::string piece(reinterpret_cast<const char*>(data + i), std::min(length, size - i));
    i += piece.size();
    whole += piece;
    pieces.push_back(std::move(piece));
  }

  // In pieces, as they arrive over time, with the timeout checked between them.
  TerminalInputDecoder timed;
  int64_t now = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    now += gaps[i];
    Take(timed.Expire(now), nullptr);
    Take(timed.Feed(pieces[i], now), nullptr);
    if (timed.pendingBytes() > TerminalInputDecoder::kMaxSequenceBytes) std::abort();
  }
  Take(timed.Expire(now + kLongAfterNs), nullptr);
  if (timed.pending()) std::abort();

  // In pieces at one instant, against all at once.
  TerminalInputDecoder split;
  std::vector<InputEvent> fromPieces;
  for (const std::string& piece : pieces) Take(split.Feed(piece, 0), &fromPieces);
  Take(split.Expire(kLongAfterNs), &fromPieces);
  TerminalInputDecoder atOnce;
  std::vector<InputEvent> fromWhole;
  Take(atOnce.Feed(whole, 0), &fromWhole);
  Take(atOnce.Expire(kLongAfterNs), &fromWhole);
  if (fromPieces.size() != fromWhole.size()) std::abort();
  for (size_t i = 0; i < fromWhole.size(); ++i) {
    if (!Same(fromPieces[i], fromWhole[i])) std::abort();
  }
  return 0;
}
