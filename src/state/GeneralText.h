#pragma once
// The general text form of a single-precision number: up to seven significant digits, no trailing
// zeros (1, 1.01, 201, 0.5, 1E+20). Used for counts, percentages and built keys.
#include <string>

namespace bombard {

std::string GeneralText(float value);
// The same form for a double-precision number (up to fifteen significant digits).
std::string GeneralText(double value);
// The whole part as plain digits, without separators or exponent, at any size (1e20 gives 21
// digits); "0" for a value that is not a number.
std::string WholeText(double value);

}  // namespace bombard
