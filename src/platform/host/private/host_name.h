#pragma once

#include <string>
#include <string_view>

namespace vocamire {

// Names at the host boundary. Inside the programs a name is code page 437 bytes (a typed é is
// 0x82); the host's names are UTF-8, so that other programs can open them by name.

// What a DOS name (or a path of them) is called on the host: bytes below 0x80 as they are,
// 0x80 to 0xFF as the UTF-8 of their code page 437 characters ("CAF\x82.VMR" is "CAFé.VMR").
std::string HostNameOfDos(std::string_view dosName);

// What a host name is called under DOS, its case kept (the search upper-cases it as DOS
// reports names): ASCII as it is, a character of the code page's upper half as its byte, and
// kDosNameStandIn for each character the code page lacks (€, CJK, emoji), for each byte that
// is not valid UTF-8 (a raw code page 437 name from before, or any other encoding) and for a
// backslash, which would split the name. The stand-in is neither a wildcard nor a separator,
// so the name it makes can be listed and opened; the resolver finds the host entry again by
// converting the folder's names. Several host names can give one DOS name ("a€" and "a✓" are
// both "a_"): the DOS name then opens the host entry that is its own conversion byte for byte
// (HostNameOfDos), else the lowest in byte order of those that convert to it; a listing shows
// it once, as that entry.
std::string DosNameOfHost(std::string_view hostName);

inline constexpr char kDosNameStandIn = '_';

}  // namespace vocamire
