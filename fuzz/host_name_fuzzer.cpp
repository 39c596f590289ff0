// Feeds arbitrary bytes as a host name and as a DOS name. A host name's DOS name is never
// longer, holds no backslash, and comes back from the host unchanged; a valid UTF-8 host name
// without a backslash comes back exactly, unless code page characters in a row in it spell the
// UTF-8 of another character. A DOS name's host name is valid UTF-8 and gives the DOS name back,
// with its backslashes (separators, never in a name) as the stand-in.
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

// Whether two characters in a row are of the code page's upper half, the first a byte that
// leads a UTF-8 sequence and the second one that continues it: the only way the DOS name of a
// valid UTF-8 name can read as another. text is valid UTF-8.
bool SpellsUtf8InCodePage(std::string_view text) {
  uint8_t previous = 0;
  for (size_t at = 0; at < text.size();) {
    char32_t code = 0;
    at += vocamire::DecodeUtf8At(text, at, code);
    const uint8_t byte = vocamire::Cp437UpperByteOf(code);
    if (previous >= 0xC2 && previous <= 0xF4 && byte >= 0x80 && byte <= 0xBF) return true;
    previous = byte;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const std::string dos = vocamire::DosNameOfHost(input);
  if (dos.size() > input.size() || dos.find('\\') != std::string::npos) std::abort();
  if (vocamire::DosNameOfHost(vocamire::HostNameOfDos(dos)) != dos) std::abort();
  if (IsUtf8(input) && input.find('\\') == std::string_view::npos &&
      vocamire::HostNameOfDos(dos) != input && !SpellsUtf8InCodePage(input)) {
    std::abort();  // the name is the host's own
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
