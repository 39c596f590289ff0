#include "library/library_builder.h"

#include <algorithm>

#include "library/codec.h"
#include "library/library_format.h"

namespace vocamire {

void LibraryBuilder::AddRecord(std::string_view name, std::span<const uint8_t> record) {
  index_.emplace_back(std::string(name),
                      static_cast<uint32_t>(library_format::kHeaderBytes + records_.size()));
  records_.insert(records_.end(), record.begin(), record.end());
}

void LibraryBuilder::AddSound(std::string_view name, std::span<const uint8_t> source,
                              Status& status) {
  std::vector<uint8_t> workArea(kWorkAreaBytes);
  uint16_t storedSize = 0;
  Status compressStatus = kStatusOk;
  Compress(source, workArea, storedSize, compressStatus);
  if (compressStatus != kStatusOk) {
    status = compressStatus;
    return;
  }
  std::vector<uint8_t> record;
  AppendSoundRecord(record, std::span(workArea).first(kSoundHeadBytes + storedSize));
  AddRecord(name, record);
  status = kStatusOk;
}

std::vector<uint8_t> LibraryBuilder::Build() const {
  using namespace library_format;
  const auto indexOffset =
      index_.empty() ? uint32_t{0} : static_cast<uint32_t>(kHeaderBytes + records_.size());
  auto header = MakeLibraryHeader(indexOffset);
  std::vector<uint8_t> index;
  for (const auto& [name, recordOffset] : index_) AppendIndexEntry(index, name, recordOffset);
  // Sized once and copied into place (growing it piecemeal trips GCC 12's bounds warnings).
  std::vector<uint8_t> file(kHeaderBytes + records_.size() + index.size());
  auto at = std::copy(header.begin(), header.end(), file.begin());
  at = std::copy(records_.begin(), records_.end(), at);
  std::copy(index.begin(), index.end(), at);
  return file;
}

}  // namespace vocamire
