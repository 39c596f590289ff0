// Feeds arbitrary bytes as a host name and as a DOS name. A host name's DOS name is never
// longer, holds no backslash, and comes back from the host unchanged; a DOS name's host name is
// valid UTF-8 and gives the DOS name back, with its backslashes (separators, never in a name)
// as the stand-in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/devices/code_page_437.h"
#include "platform/host/private/host_name.h"

namespace {

bool IsUtf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    char32_t code = 0;
    const size_t length = vocamire::DecodeUtf8At(text, at, code);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const std::string dos = vocamire::DosNameOfHost(input);
  if (dos.size() > input.size() || dos.find('\\') != std::string::npos) std::abort();
  if (vocamire::DosNameOfHost(vocamire::HostNameOfDos(dos)) != dos) std::abort();
  if (IsUtf8(input) && input.find('\\') == std::string_view::npos &&
      dos.find(vocamire::kDosNameStandIn) == std::string::npos &&
      vocamire::HostNameOfDos(dos) != input) {
    std::abort();  // nothing stood in: the name is the host's own
  }

  const std::string host = vocamire::HostNameOfDos(input);
  if (!IsUtf8(host)) std::abort();
  std::string expected(input);
  for (char& c : expected) {
    if (c == '\\') c = vocamire::kDosNameStandIn;
  }
  if (vocamire::DosNameOfHost(host) != expected) std::abort();
  return 0;
}
