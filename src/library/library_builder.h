#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sound/status.h"

namespace vocamire {

// Lays a library out the way every writer does: header, the records back to back from offset
// 22 in the order added, then the index in the same order (names upper-cased), and the index
// offset in the header (0 while there are no entries).
class LibraryBuilder {
 public:
  // A record as it is, from its length field on (kept verbatim, slack included).
  void AddRecord(std::string_view name, std::span<const uint8_t> record);
  // Compresses source (1 to 65535 bytes) through a work area of the usual 65534 bytes into a
  // sound record; status as Compress, nothing added on failure.
  void AddSound(std::string_view name, std::span<const uint8_t> source, Status& status);

  size_t entryCount() const { return index_.size(); }
  std::vector<uint8_t> Build() const;

 private:
  std::vector<uint8_t> records_;
  std::vector<std::pair<std::string, uint32_t>> index_;  // name and record offset
};

}  // namespace vocamire
