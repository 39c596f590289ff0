#include "platform/host/private/host_name.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace vocamire {
namespace {

TEST(HostNameTest, CodePage437NamesAreUtf8OnTheHostAndBack) {
  struct Case {
    std::string host;
    std::string dos;
    std::string back = {};  // the DOS name's host name, when it is not host
  };
  const Case cases[] = {
      {"HELLO.VMR", "HELLO.VMR"},
      {"hello.vmr", "hello.vmr"},  // the case is the search's to change
      {"caf\xC3\xA9.VMR", "caf\x82.VMR"},
      {"dir\xC3\xBC", "dir\x81"},
      {"\xC3\x89"
       "cole",
       "\x90"
       "cole"},  // É
      {"ni\xC3\xB1o", "ni\xA4o"},
      {"\xC2\xA3"
       "5 \xC2\xA5",
       "\x9C"
       "5 \x9D"},
      {"Stra\xC3\x9F"
       "e",
       "Stra\xE1"
       "e"},
      {"\xE2\x94\x80\xE2\x94\xBC\xE2\x95\x90", "\xC4\xC5\xCD"},  // ─┼═
      {"a\xC2\xA0"
       "b",
       "a\xFF"
       "b"},  // the no-break space is 0xFF
      // What the code page cannot write keeps its UTF-8 bytes, and they go back as they are.
      {"\xE2\x82\xAC"
       "uro",
       "\xE2\x82\xAC"
       "uro"},                                                           // €
      {"\xE4\xB8\xAD\xE6\x96\x87.vmr", "\xE4\xB8\xAD\xE6\x96\x87.vmr"},  // CJK
      {"\xF0\x9F\x8E\xB5.vmr", "\xF0\x9F\x8E\xB5.vmr"},                  // an emoji
      {"\xD0\x94\xD0\xBE\xD0\xBA", "\xD0\x94\xD0\xBE\xD0\xBA"},          // Cyrillic
      {"\xCE\xB1\xCE\xB2", "\xE0\xCE\xB2"},  // Greek α is 0xE0, β is not in the code page
      {"\xE2\x98\xBA", "\xE2\x98\xBA"},      // ☺ is the glyph of 0x01, which no name holds
      {"e\xCC\x81", "e\xCC\x81"},            // a combining accent
      {"\xE2\x82\xAC\xC3\xA9\xE2\x82\xAC", "\xE2\x82\xAC\x82\xE2\x82\xAC"},  // €é€
      {"a\\b", "a_b", "a_b"},  // a backslash would split the name
      // Bytes that are not UTF-8 keep themselves: a raw name of earlier versions, any other
      // encoding. Under DOS they are code page 437, so the host calls them otherwise.
      {"caf\x82.VMR", "caf\x82.VMR", "caf\xC3\xA9.VMR"},
      {"\xC3(\xE2\x82", "\xC3(\xE2\x82", "\xE2\x94\x9C(\xCE\x93\xC3\xA9"},  // ├(Γé
      {"\xED\xA0\x80", "\xED\xA0\x80", "\xCF\x86\xC3\xA1\xC3\x87"},         // a surrogate: φáÇ
      // Code page characters that spell the UTF-8 of one outside it: ╨ö is D0 94, Д.
      {"\xE2\x95\xA8\xC3\xB6", "\xD0\x94", "\xD0\x94"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(DosNameOfHost(c.host), c.dos);
    EXPECT_EQ(HostNameOfDos(c.dos), c.back.empty() ? c.host : c.back);
  }
}

// Names typed under DOS: code page characters that spell the UTF-8 of a character outside the
// code page are taken as it; those that spell one inside it stay themselves.
TEST(HostNameTest, TypedNamesThatSpellUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      {"\xD0\x94.VMR", "\xD0\x94.VMR"},          // ╨ö: Д
      {"\xE2\x82\xAC", "\xE2\x82\xAC"},          // Γé¼: €
      {"\xC3\xA9", "\xE2\x94\x9C\xE2\x8C\x90"},  // ├⌐ spells é, which is 0x82: ├⌐ it stays
      {"\xD0", "\xE2\x95\xA8"},                  // ╨ alone
      {"\xD0\x94\x94", "\xD0\x94\xC3\xB6"},      // Д, then ö
      {"\xC0\x80", "\xE2\x94\x94\xC3\x87"},      // an overlong NUL is no character: └Ç
      {"\xF4\x90\x80\x80", "\xE2\x8C\xA0\xC3\x89\xC3\x87\xC3\x87"},  // above U+10FFFF: ⌠ÉÇÇ
  };
  for (const auto& [dos, host] : cases) {
    SCOPED_TRACE(dos);
    EXPECT_EQ(HostNameOfDos(dos), host);
    EXPECT_EQ(DosNameOfHost(host), dos);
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
