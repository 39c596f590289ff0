#pragma once

#include <cstdint>

namespace vocamire {

// Every file operation of the sound engine and the library storage reports one of these:
// 0 success, 256 + n when the operating system refused a call with its error number n, and
// negative values for the library's own errors.
using Status = int16_t;

constexpr Status kStatusOk = 0;

constexpr Status StatusFromDosError(int dosError) {
  return dosError == 0 ? kStatusOk : static_cast<Status>(256 + dosError);
}

}  // namespace vocamire
