#pragma once

#include <cmath>

namespace vocamire {

// To the nearest whole number, halves to the even one (0.5 is 0, 1.5 is 2, 2.5 is 2): how
// every fractional value of the screens and the editor is rounded.
inline long RoundEven(double value) { return std::lrint(value); }

}  // namespace vocamire
