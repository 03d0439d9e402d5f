#pragma once
// Numbers as text, the same to the byte on every platform the game is built for: the shortest text
// that reads back as the same value, a fixed count of digits in exponent form, and reading a
// number back. Formatting is fmt's and reading is fast_float's, on the desktop and in the browser
// alike, whatever the platform's own C++ library offers. The results follow std::to_chars and
// std::from_chars to the letter (the export file and the scenario runner's texts were written
// with those).
#include <charconv>
#include <string>
#include <string_view>

namespace bombard::platform {

// The shortest text that reads back as `v`, in fixed or exponent form, whichever is shorter (fixed
// on a tie): "0.1", "1e+05", "123456.7", "3.4028235e+38", "-0", "inf", "nan". Writes into
// [first, last); 64 bytes always suffice.
std::to_chars_result WriteShortest(char* first, char* last, float v);
std::to_chars_result WriteShortest(char* first, char* last, double v);
std::string ShortestText(float v);
std::string ShortestText(double v);

// `v` in exponent form with `decimals` digits after the point, correctly rounded:
// WriteExponent(.., 123456.0, 2) is "1.23e+05".
std::to_chars_result WriteExponent(char* first, char* last, double v, int decimals);

// Reads a decimal number at the start of [first, last) as std::from_chars does: an optional '-',
// digits with an optional point and exponent, or "inf"/"infinity"/"nan"; no '+', no spaces. A
// number out of the type's range (too large, or too small and not zero) is
// std::errc::result_out_of_range and leaves `value` as it was, as does any error.
std::from_chars_result ReadNumber(const char* first, const char* last, float& value);
std::from_chars_result ReadNumber(const char* first, const char* last, double& value);

}  // namespace bombard::platform
