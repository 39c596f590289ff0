#include "platform/host/private/host_name.h"

#include <gtest/gtest.h>

#include <string>

namespace vocamire {
namespace {

TEST(HostNameTest, CodePage437NamesAreUtf8OnTheHostAndBack) {
  struct Case {
    std::string host;
    std::string dos;
    bool both;  // the DOS name leads back to the host name
  };
  const Case cases[] = {
      {"HELLO.VMR", "HELLO.VMR", true},
      {"hello.vmr", "hello.vmr", true},  // the case is the search's to change
      {"caf\xC3\xA9.VMR", "caf\x82.VMR", true},
      {"dir\xC3\xBC", "dir\x81", true},
      {"\xC3\x89"
       "cole",
       "\x90"
       "cole",
       true},  // É
      {"ni\xC3\xB1o", "ni\xA4o", true},
      {"\xC2\xA3"
       "5 \xC2\xA5",
       "\x9C"
       "5 \x9D",
       true},
      {"Stra\xC3\x9F"
       "e",
       "Stra\xE1"
       "e",
       true},
      {"\xE2\x94\x80\xE2\x94\xBC\xE2\x95\x90", "\xC4\xC5\xCD", true},  // ─┼═
      {"a\xC2\xA0"
       "b",
       "a\xFF"
       "b",
       true},  // the no-break space is 0xFF
      // What the code page cannot write stands as "_", one a character.
      {"\xE2\x82\xAC"
       "uro",
       "_uro", false},                                    // €
      {"\xE4\xB8\xAD\xE6\x96\x87.vmr", "__.vmr", false},  // CJK
      {"\xF0\x9F\x8E\xB5.vmr", "_.vmr", false},           // an emoji
      {"\xE2\x98\xBA", "_", false},  // ☺ is the glyph of 0x01, which no name holds
      {"e\xCC\x81", "e_", false},    // a combining accent
      {"a\\b", "a_b", false},        // a backslash would split the name
      // Bytes that are not UTF-8 stand as "_", one a byte: a raw name of earlier versions.
      {"caf\x82.VMR", "caf_.VMR", false},
      {"\xC3(\xE2\x82", "_(__", false},
      {"\xED\xA0\x80", "___", false},  // a surrogate
      {"", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(DosNameOfHost(c.host), c.dos);
    if (c.both) {
      EXPECT_EQ(HostNameOfDos(c.dos), c.host);
    }
  }
}

// Whatever a program names a file keeps its name through the host and back, but for the
// separator.
TEST(HostNameTest, EveryDosByteComesBackFromTheHost) {
  for (int byte = 1; byte <= 0xFF; ++byte) {
    if (byte == '\\') continue;
    const std::string dos = std::string("A") + static_cast<char>(byte) + "Z";
    const std::string host = HostNameOfDos(dos);
    EXPECT_EQ(DosNameOfHost(host), dos) << byte;
    EXPECT_EQ(host.size() == 3, byte < 0x80) << byte;  // the upper half takes 2 or 3 bytes
  }
}

}  // namespace
}  // namespace vocamire
