#pragma once
// The general text form of a single-precision number: up to seven significant digits, no trailing
// zeros (1, 1.01, 201, 0.5, 1E+20). Used for counts, percentages and built keys.
#include <string>

namespace bombard {

std::string GeneralText(float value);
// The same form for a double-precision number (up to fifteen significant digits).
std::string GeneralText(double value);

}  // namespace bombard
