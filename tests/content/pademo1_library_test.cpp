// PADEMO1.SLB as the build packs it from content/speech/pademo1: every recording the tour says,
// the edit demonstration last among them, loads through the tour's own areas as the sound file
// it was packed from.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "clients/pademo1/pademo1_program.h"
#include "fakes/test_files.h"
#include "library/sound_library.h"
#include "platform/host/host_dos_file_system.h"

namespace vocamire {
namespace {

using pademo1::kParagraphs;
using pademo1::Pademo1Program;
using pademo1::Paragraph;
using testing::ReadFile;

const std::filesystem::path kSpeech =
    std::filesystem::path(VOCAMIRE_SOURCE_DIR) / "content" / "speech" / "pademo1";

TEST(Pademo1LibraryTest, EveryRecordingOfTheTourLoadsIntoItsAreasAsPacked) {
  HostDosFileSystem files;
  SoundLibrary library(files);
  Status status = kStatusOk;
  library.OpenLibraryReadOnly(files.ToDosPath(std::string(VOCAMIRE_BIN_DIR) + "/PADEMO1.SLB"),
                              status);
  ASSERT_EQ(status, kStatusOk);

  std::vector<std::string> names;
  for (const Paragraph& paragraph : kParagraphs) names.emplace_back(paragraph.recording);
  names.emplace_back("EditDemo");
  std::vector<uint8_t> block(Pademo1Program::kBlockBytes);
  const std::span<uint8_t> soundArea = std::span(block).first(Pademo1Program::kSoundAreaBytes);
  const std::span<uint8_t> workArea = std::span(block).subspan(Pademo1Program::kSoundAreaBytes);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    uint16_t length = 0;
    library.LoadSound(name, workArea, soundArea, length, status);
    ASSERT_EQ(status, kStatusOk);
    const std::string packed = ReadFile(kSpeech / (name + ".VMR"));
    EXPECT_EQ(std::string(soundArea.begin(), soundArea.begin() + length), packed);
  }
  // The edit demonstration is the sentence as recorded, then more: its edited version.
  const std::string editDemo = ReadFile(kSpeech / "EditDemo.VMR");
  const std::string sentence = ReadFile(kSpeech / "EditDemoSource.VMR");
  EXPECT_EQ(editDemo.substr(0, sentence.size()), sentence);
  EXPECT_GT(editDemo.size(), 2 * sentence.size());
}

}  // namespace
}  // namespace vocamire
