#pragma once

// The workbench run end to end on the headless machine: its files in a folder of the test's
// (drive C:; or, for faults the host cannot make, in memory), PARLORA.SLB beside its program
// in C:\BIN, the current directory C:\WORK, scripted keys and clicks in, the screens it shows
// (snapshots taken after each key) and the sounds it plays out.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/fake_serial_device.h"
#include "fakes/memory_file_system.h"
#include "fakes/temp_dir.h"
#include "fakes/test_files.h"
#include "platform/headless_machine.h"
#include "platform/host/host_dos_file_system.h"
#include "platform/host/serial_digitizer_port.h"
#include "platform/host/terminal_machine.h"
#include "shell/workbench.h"

namespace vocamire::testing {

class WorkbenchFixture : public ::testing::Test {
 protected:
  static constexpr int64_t kMs = 1'000'000;

  WorkbenchFixture() {
    std::filesystem::create_directories(dir.path() / "BIN");
    std::filesystem::copy_file(std::string(VOCAMIRE_BIN_DIR) + "/PARLORA.SLB",
                               dir.path() / "BIN" / "PARLORA.SLB");
    std::filesystem::create_directories(dir.path() / "WORK");
    std::filesystem::current_path(dir.path() / "WORK");
  }
  ~WorkbenchFixture() override { std::filesystem::current_path(saved); }

  HeadlessMachine& Machine() {
    if (!machine) {
      HeadlessMachine::Options options;
      options.keyboardCapacity = TerminalMachine::kTypeAheadKeys;  // as in a terminal
      if (memoryFiles != nullptr) {
        options.files = std::move(ownedMemoryFiles);
      } else {
        DriveMap drives;
        drives.roots['C' - 'A'] = dir.path().string();
        options.files = std::make_unique<HostDosFileSystem>(drives);
      }
      machine = std::make_unique<HeadlessMachine>(std::move(options));
      machine->keys().Add(600'000 * kMs, InputEvent::Interrupt(15));  // a test gone wrong ends
    }
    return *machine;
  }
  // A fresh machine and script, for the next case of a table (the files stay).
  void Restart() {
    machine.reset();
    at = 0;
    shots = 0;
  }
  // Files in memory instead of the test's folder, from the next Machine() on: the built
  // PARLORA.SLB at C:\BIN\, and C:\ the current directory.
  MemoryFileSystem& UseMemoryFiles() {
    ownedMemoryFiles = std::make_unique<MemoryFileSystem>();
    memoryFiles = ownedMemoryFiles.get();
    const std::string built = ReadFile(std::string(VOCAMIRE_BIN_DIR) + "/PARLORA.SLB");
    memoryFiles->Put("C:\\BIN\\PARLORA.SLB", MemoryFileSystem::Bytes(built.begin(), built.end()));
    return *memoryFiles;
  }
  // Binds port (1 to 4) to its serial device, /dev/ttyS(port - 1), as a scripted one: the
  // test makes it fail or answer. It lives as long as the fixture.
  FakeSerialDevice& SerialDevice(int port) {
    serialDevices.push_back(std::make_unique<FakeSerialDevice>());
    Machine().digitizer().Bind(port, std::make_unique<SerialDigitizerPort>(
                                         "/dev/ttyS" + std::to_string(port - 1),
                                         serialDevices.back()->Connect(), Machine().clock()));
    return *serialDevices.back();
  }
  // Keys 200 ms apart from the last one scripted, and a look at the screen after each.
  void Key(uint8_t scan, uint8_t character = 0) {
    at += 200 * kMs;
    Machine().PressKeyAt(at, scan, character);
    CaptureAt(at + 100 * kMs);
  }
  // A look at the screen; shots counts those scripted so far, so that a test knows which
  // snapshot shows what (they are taken while the program runs).
  void CaptureAt(int64_t atNs) {
    Machine().CaptureScreenAt(atNs);
    ++shots;
  }
  // Typed into a field: each character with a letter's scan code (the field goes by the
  // character).
  void Type(std::string_view text) {
    for (const char c : text) Key(0x1E, static_cast<uint8_t>(c));
  }
  // Text pasted as a terminal's bracketed paste gives it, 200 ms after the last key, and a look
  // at the screen after it.
  void Paste(std::string_view text) {
    at += 200 * kMs;
    Machine().PasteAt(at, text);
    CaptureAt(at + 100 * kMs);
  }
  // Something done to the files (or anything else) between the last key and the next.
  void Then(std::function<void()> action) { Machine().keys().AddAction(at + 50 * kMs, action); }
  int Run(std::string_view tail = "") {
    Workbench workbench(Machine(), [&](std::string_view text) { printed += text; });
    workbench.SetProgramPath("C:\\BIN\\PARLORA");
    return workbench.Run(tail);
  }
  // Past the title (it waits for a key when no file was named), once its dissolve is over.
  void PastTheTitle() {
    at = std::max<int64_t>(at, 1'000 * kMs);
    Key(0x39, ' ');
  }
  // The first key after a title that does not wait (a file named on the command line).
  void AfterTheTitle() { at = std::max<int64_t>(at, 1'000 * kMs); }
  // Closes whatever box is open and opens a title by its letter.
  void OpenMenu(uint8_t scan, uint8_t letter) {
    Key(0x01, 27);
    Key(scan, letter);
  }
  void FileExit() {
    OpenMenu(0x21, 'f');
    Key(0x2D, 'x');
  }
  std::string Row(const std::string& screen, int row) const {
    return testing::ScreenRow(screen, row);
  }
  // count cells of a snapshot's row from a 1-based column, as UTF-8 (a cell is one glyph).
  std::string Cells(const std::string& screen, int row, int column, int count) const {
    const std::string line = Row(screen, row);
    std::string cells;
    int cell = 0;
    for (size_t i = 0; i < line.size(); ++i) {
      const bool lead = (static_cast<uint8_t>(line[i]) & 0xC0) != 0x80;
      if (lead) ++cell;
      if (cell >= column && cell < column + count) cells += line[i];
    }
    return cells;
  }
  // Whether any snapshot from the first-th on shows text.
  bool Shown(std::string_view text, size_t first = 0) const {
    const std::vector<std::string>& shots = machine->captures();
    return std::any_of(shots.begin() + static_cast<long>(std::min(first, shots.size())),
                       shots.end(),
                       [&](const std::string& s) { return s.find(text) != std::string::npos; });
  }

  TempDir dir;
  std::filesystem::path saved = std::filesystem::current_path();
  std::unique_ptr<MemoryFileSystem> ownedMemoryFiles;
  MemoryFileSystem* memoryFiles = nullptr;
  // Before the machine, so that they outlive the ports bound to them.
  std::vector<std::unique_ptr<FakeSerialDevice>> serialDevices;
  std::unique_ptr<HeadlessMachine> machine;
  std::string printed;
  int64_t at = 0;
  size_t shots = 0;
};

}  // namespace vocamire::testing
