#include "shell/app_config.h"

#include <cstdlib>
#include <span>
#include <vector>

#include "library/library_file.h"
#include "platform/dos_file_system.h"
#include "platform/path_split.h"

namespace vocamire {

namespace {

std::string NumberText(int value) { return (value < 0 ? "" : " ") + std::to_string(value) + " "; }

// The items of the file as the PC's BASIC reads them with INPUT #: fields end at a comma or at
// a line's end.
class ItemReader {
 public:
  explicit ItemReader(std::string_view text) : text_(text) {}

  bool AtEnd() const { return at_ >= text_.size(); }

  std::string NextString() {
    while (at_ < text_.size() && text_[at_] == ' ') ++at_;
    std::string item;
    if (at_ < text_.size() && text_[at_] == '"') {
      const size_t close = text_.find('"', at_ + 1);
      const size_t end = close == std::string_view::npos ? text_.size() : close;
      item = std::string(text_.substr(at_ + 1, end - at_ - 1));
      at_ = close == std::string_view::npos ? text_.size() : close + 1;
      SkipToNextItem();
      return item;
    }
    const size_t end = text_.find_first_of(",\r\n", at_);
    const size_t stop = end == std::string_view::npos ? text_.size() : end;
    item = std::string(text_.substr(at_, stop - at_));
    while (!item.empty() && item.back() == ' ') item.pop_back();
    at_ = stop;
    SkipToNextItem();
    return item;
  }

  int NextNumber() {
    const std::string item = NextString();
    long value = std::strtol(item.c_str(), nullptr, 10);
    if (value > 32767) value = 32767;
    if (value < -32768) value = -32768;
    return static_cast<int>(value);
  }

 private:
  // Past the item's end: one comma, or the line's end (CR LF, or LF alone).
  void SkipToNextItem() {
    while (at_ < text_.size() && text_[at_] == ' ') ++at_;
    if (at_ >= text_.size()) return;
    if (text_[at_] == ',') {
      ++at_;
      return;
    }
    if (text_[at_] == '\r') ++at_;
    if (at_ < text_.size() && text_[at_] == '\n') ++at_;
  }

  std::string_view text_;
  size_t at_ = 0;
};

}  // namespace

AppConfig DefaultConfig(std::string_view currentDirectory) {
  AppConfig config;
  config.soundDir = std::string(currentDirectory);
  if (!config.soundDir.empty() && config.soundDir.back() != '\\') config.soundDir += '\\';
  config.libraryDir = config.soundDir;
  return config;
}

std::string FormatConfig(const AppConfig& config) {
  return NumberText(config.port) + "\r\n" + NumberText(config.countdown) + "\r\n" +
         config.soundDir + config.soundSpec + "\r\n" + config.libraryDir + config.libraryExt +
         "\r\n" + NumberText(config.useGraphics) + "\r\n";
}

int ReadConfig(DosFileSystem& files, std::string_view path, AppConfig& config) {
  DosFindState search;
  DosFindData found;
  constexpr uint8_t kAny = dos_attr::kHidden | dos_attr::kSystem | dos_attr::kDirectory;
  if (files.FindFirst(path, kAny, search, found) != dos_error::kNone) return dos_error::kNone;

  std::vector<uint8_t> bytes;
  Status status = kStatusOk;
  ReadWholeFile(files, path, bytes, status);
  int error = status == kStatusOk ? dos_error::kNone : status - 256;
  ItemReader items(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!items.AtEnd()) config.port = static_cast<int16_t>(items.NextNumber());
  if (!items.AtEnd()) config.countdown = static_cast<int16_t>(items.NextNumber());
  if (!items.AtEnd()) SplitPath(items.NextString(), config.soundDir, config.soundSpec);
  if (!items.AtEnd()) SplitPath(items.NextString(), config.libraryDir, config.libraryExt);
  if (!items.AtEnd()) config.useGraphics = static_cast<int16_t>(items.NextNumber());
  if (config.countdown <= 0) config.countdown = 1;
  if (config.port < 1 || config.port > 4) config.port = 1;
  return error;
}

int WriteConfig(DosFileSystem& files, std::string_view path, const AppConfig& config) {
  const std::string text = FormatConfig(config);
  size_t written = 0;
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (int error = WriteWholeFileSafely(files, path, bytes, written); error != dos_error::kNone) {
    return error;
  }
  return written == bytes.size() ? dos_error::kNone : dos_error::kDiskFull;
}

}  // namespace vocamire
