#include "platform/host/private/host_name.h"

#include <cstdint>

#include "platform/devices/code_page_437.h"

namespace vocamire {

std::string HostNameOfDos(std::string_view dosName) {
  std::string host;
  host.reserve(dosName.size());
  for (size_t at = 0; at < dosName.size();) {
    char32_t code = 0;
    const size_t length = DecodeUtf8At(dosName, at, code);
    // The host's own name for a character the code page lacks, as DosNameOfHost kept it.
    if (length > 1 && Cp437UpperByteOf(code) == 0) {
      host.append(dosName, at, length);
      at += length;
      continue;
    }
    const auto byte = static_cast<uint8_t>(dosName[at]);
    if (byte < 0x80) {
      host += dosName[at];
    } else {
      AppendCp437AsUtf8(host, byte);
    }
    ++at;
  }
  return host;
}

std::string DosNameOfHost(std::string_view hostName) {
  std::string dos;
  dos.reserve(hostName.size());
  for (size_t at = 0; at < hostName.size();) {
    char32_t code = 0;
    const size_t length = DecodeUtf8At(hostName, at, code);
    if (length == 0) {
      dos += hostName[at];  // not UTF-8: the byte itself, as the host has it
      ++at;
      continue;
    }
    if (code == '\\') {
      dos += kDosNameStandIn;
    } else if (const uint8_t byte = Cp437UpperByteOf(code); byte != 0) {
      dos += static_cast<char>(byte);
    } else {
      dos.append(hostName, at, length);  // ASCII, or a character the code page lacks
    }
    at += length;
  }
  return dos;
}

}  // namespace vocamire
