#include "platform/base/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fast_float/fast_float.h>
#include <fmt/format.h>

namespace bombard::platform {
namespace {

// fmt's "{}" gives the shortest digits that read back, laid out its own way ("100000", "1e-05");
// they are taken apart and laid out again by std::to_chars's rule.
template <typename T>
std::to_chars_result Shortest(char* first, char* last, T v) {
  char raw[64];
  const char* raw_end = fmt::format_to_n(raw, sizeof raw, "{}", v).out;
  const std::string_view text(raw, raw_end - raw);
  if (!std::isfinite(v)) {  // "inf", "-inf", "nan" as they stand
    if (last - first < std::ptrdiff_t(text.size())) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
  }
  // The significant digits and the power of ten of the first one: the text is 0.DIGITS times
  // 10^(places + e), where places counts the digits before the point.
  const bool negative = text[0] == '-';
  const size_t e_at = std::min(text.find('e'), text.size());
  char digits[40];
  int count = 0, places = 0;
  bool after_point = false;
  for (size_t i = negative ? 1 : 0; i < e_at; ++i) {
    if (text[i] == '.') {
      after_point = true;
      continue;
    }
    if (count == 0 && text[i] == '0') {  // a leading zero: dropped, one place fewer before the point
      if (!after_point) continue;
      --places;
      continue;
    }
    digits[count++] = text[i];
    if (!after_point) ++places;
  }
  while (count > 0 && digits[count - 1] == '0') --count;  // "100000" has one significant digit
  int e = 0;
  if (e_at < text.size()) std::from_chars(text.data() + e_at + (text[e_at + 1] == '+' ? 2 : 1), text.data() + text.size(), e);
  const int exponent = places - 1 + e;
  if (count == 0) {  // zero
    const size_t n = negative ? 2 : 1;
    if (last - first < std::ptrdiff_t(n)) return {last, std::errc::value_too_large};
    if (negative) *first++ = '-';
    *first++ = '0';
    return {first, std::errc()};
  }
  // Both lengths, as std::to_chars weighs them.
  const int abs_exp = exponent < 0 ? -exponent : exponent;
  const int exp_digits = abs_exp >= 100 ? 3 : 2;
  const int sci_len = count + (count > 1 ? 1 : 0) + 2 + exp_digits;
  int fixed_len;
  if (exponent >= count - 1) fixed_len = exponent + 1;             // digits then zeros
  else if (exponent >= 0) fixed_len = count + 1;                   // a point inside the digits
  else fixed_len = 2 + (-exponent - 1) + count;                    // "0." then zeros then digits
  char out[64];
  char* o = out;
  if (negative) *o++ = '-';
  if (fixed_len <= sci_len) {
    if (exponent >= count - 1) {
      // A whole number: std::to_chars writes its exact digits, not the shortest ones padded with
      // zeros ("90282311680" for the float nearest 9.028231e10).
      o = fmt::format_to_n(o, out + sizeof out - o, "{:.0f}", negative ? -v : v).out;
    } else if (exponent >= 0) {
      std::memcpy(o, digits, exponent + 1), o += exponent + 1;
      *o++ = '.';
      std::memcpy(o, digits + exponent + 1, count - exponent - 1), o += count - exponent - 1;
    } else {
      *o++ = '0', *o++ = '.';
      std::memset(o, '0', -exponent - 1), o += -exponent - 1;
      std::memcpy(o, digits, count), o += count;
    }
  } else {
    *o++ = digits[0];
    if (count > 1) {
      *o++ = '.';
      std::memcpy(o, digits + 1, count - 1), o += count - 1;
    }
    *o++ = 'e';
    *o++ = exponent < 0 ? '-' : '+';
    if (abs_exp < 10) *o++ = '0';
    o = std::to_chars(o, out + sizeof out, abs_exp).ptr;
  }
  const size_t n = size_t(o - out);
  if (size_t(last - first) < n) return {last, std::errc::value_too_large};
  std::memcpy(first, out, n);
  return {first + n, std::errc()};
}

template <typename T>
std::from_chars_result Read(const char* first, const char* last, T& value) {
  T v{};
  const auto r = fast_float::from_chars(first, last, v);
  if (r.ec != std::errc()) return {r.ptr, r.ec};
  // fast_float rounds a number past the type's range to infinity and one below its smallest step
  // to zero; std::from_chars refuses both.
  const char* p = first + (first < last && *first == '-' ? 1 : 0);
  const bool spelled_out = p < last && (*p == 'i' || *p == 'I' || *p == 'n' || *p == 'N');
  if (std::isinf(v) && !spelled_out) return {r.ptr, std::errc::result_out_of_range};
  if (v == 0) {
    for (const char* q = p; q < r.ptr && *q != 'e' && *q != 'E'; ++q)
      if (*q >= '1' && *q <= '9') return {r.ptr, std::errc::result_out_of_range};
  }
  value = v;
  return {r.ptr, std::errc()};
}

}  // namespace

std::to_chars_result WriteShortest(char* first, char* last, float v) { return Shortest(first, last, v); }
std::to_chars_result WriteShortest(char* first, char* last, double v) { return Shortest(first, last, v); }

std::string ShortestText(float v) {
  char buf[64];
  return std::string(buf, WriteShortest(buf, buf + sizeof buf, v).ptr);
}

std::string ShortestText(double v) {
  char buf[64];
  return std::string(buf, WriteShortest(buf, buf + sizeof buf, v).ptr);
}

std::to_chars_result WriteExponent(char* first, char* last, double v, int decimals) {
  const auto r = fmt::format_to_n(first, size_t(last - first), "{:.{}e}", v, decimals);
  if (r.size > size_t(last - first)) return {last, std::errc::value_too_large};
  return {r.out, std::errc()};
}

std::from_chars_result ReadNumber(const char* first, const char* last, float& value) { return Read(first, last, value); }
std::from_chars_result ReadNumber(const char* first, const char* last, double& value) { return Read(first, last, value); }

}  // namespace bombard::platform
