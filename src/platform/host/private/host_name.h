#pragma once

#include <string>
#include <string_view>

namespace vocamire {

// Names at the host boundary. Inside the programs a name is code page 437 bytes (a typed é is
// 0x82); the host's names are UTF-8, so that other programs can open them by name.

// What a DOS name (or a path of them) is called on the host: bytes below 0x80 as they are,
// 0x80 to 0xFF as the UTF-8 of their code page 437 characters ("CAF\x82.VMR" is "CAFé.VMR"),
// except where bytes spell the UTF-8 of a character outside the code page's upper half ("€",
// "Д"): those came from a host name through DosNameOfHost and go back as they are. The cost:
// a name typed under DOS whose code page characters happen to spell such a sequence ("╨ö" is
// D0 94, the UTF-8 of "Д") is created under that character, and lists as what was typed.
std::string HostNameOfDos(std::string_view dosName);

// What a host name is called under DOS, its case kept (the search upper-cases it as DOS
// reports names): ASCII as it is, a character of the code page's upper half as its byte, a
// character the code page lacks (€, Cyrillic, CJK, emoji) as its UTF-8 bytes, and a byte that
// is not valid UTF-8 (a raw code page 437 name from before, or any other encoding) as itself;
// only a backslash, which would split the name, becomes kDosNameStandIn. A valid UTF-8 name
// without a backslash comes back from HostNameOfDos as it was, unless code page characters in
// a row spell a character outside it, as above; the resolver finds such names, and those with
// a stand-in or a byte that is not UTF-8, by converting the folder's names. Several host names
// can give one DOS name ("é" and a raw 0x82 are both 0x82, "a\\b" and "a_b" both "a_b"): the
// DOS name then opens the host entry that is its own conversion byte for byte (HostNameOfDos),
// else the lowest in byte order of those that convert to it; a listing shows it once, as that
// entry.
std::string DosNameOfHost(std::string_view hostName);

inline constexpr char kDosNameStandIn = '_';

}  // namespace vocamire
