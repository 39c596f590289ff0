#include "platform/host/private/host_name.h"

#include <cstdint>

#include "platform/devices/code_page_437.h"

namespace vocamire {

std::string HostNameOfDos(std::string_view dosName) {
  std::string host;
  host.reserve(dosName.size());
  for (const char c : dosName) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 0x80) {
      host += c;
    } else {
      AppendCp437AsUtf8(host, byte);
    }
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
      dos += kDosNameStandIn;
      ++at;
      continue;
    }
    at += length;
    if (code == '\\') {
      dos += kDosNameStandIn;
    } else if (code < 0x80) {
      dos += static_cast<char>(code);
    } else if (const uint8_t byte = Cp437UpperByteOf(code); byte != 0) {
      dos += static_cast<char>(byte);
    } else {
      dos += kDosNameStandIn;
    }
  }
  return dos;
}

}  // namespace vocamire
