#include "state/GeneralText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace bombard {

static std::string Tidy(const char* buf) {
  // printf writes "1e+20"; the game shows "1E+20" with at least two exponent digits, as printf does.
  std::string s(buf);
  for (char& c : s)
    if (c == 'e') c = 'E';
  return s;
}

std::string GeneralText(float value) {
  // Whole numbers below 10^7 print as plain digits in both forms; they are most of what the screens
  // show every frame (counts, levels), and printf is slow.
  if (value == std::trunc(value) && std::fabs(value) < 1e7f && !(value == 0 && std::signbit(value))) {
    char buf[16];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<long>(value));
    (void)ec;
    return std::string(buf, end);
  }
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", double(value));
  return Tidy(buf);
}

std::string GeneralText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  return Tidy(buf);
}

std::string WholeText(double value) {
  if (!std::isfinite(value)) return std::isinf(value) ? (value > 0 ? "Infinity" : "-Infinity") : "0";
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", std::trunc(value));
  return std::strcmp(buf, "-0") == 0 ? "0" : buf;
}

}  // namespace bombard
