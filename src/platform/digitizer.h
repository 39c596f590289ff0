#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace vocamire {

class Clock;

// The one-bit digitizer as one serial port sees it: the output line it drives (CTS), sampled
// once per sample tick while recording and read at will by the adjustment screen, and the
// control lines (DTR, RTS) that power it. A source behind a port may be a real serial line, a
// microphone through the encoder, or a recording; the programs choose and bind them, so that
// this layer knows nothing of how the bits are made. Program thread only.
class DigitizerPort {
 public:
  virtual ~DigitizerPort() = default;

  // Asserts DTR and RTS, remembering the control lines as they were. A DOS error number
  // (0 when done); a source that cannot be opened fails here.
  virtual int PowerOn() = 0;
  // Puts the control lines back as PowerOn found them. Nothing when not powered.
  virtual void PowerOff() = 0;

  // The line now: true when asserted (high).
  virtual bool ReadLevel() = 0;
  // Recording: the levels (0 or 1) of the next levels.size() sample ticks, in time order,
  // returning when the last of them has been sampled (so a caller between two calls sees its
  // keys within one burst). Ticks the source could not keep up with are counted in
  // missedTicks rather than hidden. A DOS error number, 0 when every level is real.
  virtual int SampleTicks(std::span<uint8_t> levels) = 0;
  // The recording is over (the sample tick stops): a source that samples ahead of its caller,
  // on a thread of its own, stops until the next SampleTicks, which starts afresh at its own
  // first tick. Nothing for a source that samples only when asked.
  virtual void StopSampleTick() {}
  // Ticks sampled late since PowerOn (a real-time source that fell behind its deadlines).
  virtual uint64_t missedTicks() const { return 0; }
  // Why the last PowerOn or SampleTicks failed, in words for a message ("/dev/ttyS1: no such
  // device"); empty when nothing failed.
  virtual std::string problem() const { return {}; }
};

// A port with nothing behind it: the line stays low, and sampling takes the ticks' time on the
// clock given, as a silent digitizer would.
class IdleDigitizerPort final : public DigitizerPort {
 public:
  explicit IdleDigitizerPort(Clock& clock) : clock_(clock) {}
  int PowerOn() override { return 0; }
  void PowerOff() override {}
  bool ReadLevel() override { return false; }
  int SampleTicks(std::span<uint8_t> levels) override;

 private:
  Clock& clock_;
};

// The machine's four serial ports as digitizer inputs.
class Digitizer {
 public:
  static constexpr int kPorts = 4;

  // The source behind port (1 to 4); null for a port outside 1 to 4 or one nothing is bound to.
  DigitizerPort* Port(int port) const;
  // Puts source behind port (1 to 4), replacing what was there; a port outside 1 to 4 is
  // ignored.
  void Bind(int port, std::unique_ptr<DigitizerPort> source);

 private:
  std::array<std::unique_ptr<DigitizerPort>, kPorts> ports_;
};

}  // namespace vocamire
