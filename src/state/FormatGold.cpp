#include "state/FormatGold.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/base/NumberText.h"

namespace bombard {
namespace {

// Below this every amount keeps all its integer digits within 15 significant ones.
constexpr double kAllDigitsKept = 1e15;
// Most digits the text of a float can have (FLT_MAX has 39), with room to spare.
constexpr int kMaxDigits = 48;
constexpr int kGroupDigits = 4;
constexpr int kUnitCount = static_cast<int>(arrDecimal.size());

// Writes the whole-number digits of the positive finite `value` taken to 15 significant digits and
// rounded half away from zero; returns their count (0 when it rounds to 0).
//
// Below 10^15 the 15 digits reach past the units, and a float lies much farther from the next
// half than the 15-digit cut moves it, so rounding the exact value gives the same whole number.
// From 10^15 up a float is a whole number divisible by a high power of two, so its dropped digits
// can never be exactly a half: correctly rounded scientific digits are the 15 digits wanted.
int WholeDigits(double value, char* out) {
  if (value < kAllDigitsKept) {
    const auto whole = static_cast<uint64_t>(std::round(value));
    if (whole == 0) return 0;
    return static_cast<int>(std::to_chars(out, out + kMaxDigits, whole).ptr - out);
  }
  // "d.dddddddddddddde+XX": 15 significant digits and the power of ten of the first one.
  char sci[32];
  const char* end = platform::WriteExponent(sci, sci + sizeof sci, value, 14).ptr;
  const char* e = static_cast<const char*>(std::memchr(sci, 'e', end - sci));
  int exponent = 0;
  std::from_chars(e + 2, end, exponent);
  const int length = exponent + 1;
  out[0] = sci[0];
  std::memcpy(out + 1, sci + 2, 14);
  std::memset(out + 15, '0', length - 15);
  return length;
}

// Appends the group's value without leading zeros and its unit; returns false for a zero group.
bool AppendGroup(const char* digits, int count, int unit, char*& out, char* end) {
  uint64_t value = 0;
  for (int i = 0; i < count; ++i) value = value * 10 + static_cast<uint64_t>(digits[i] - '0');
  if (value == 0) return false;
  out = std::to_chars(out, end, value).ptr;
  const std::string_view word = arrDecimal[unit];
  std::memcpy(out, word.data(), word.size());
  out += word.size();
  return true;
}

std::string Compose(float gold) {
  if (gold == 0.0f) return "0";
  if (std::isnan(gold)) return "0";
  if (std::isinf(gold)) return gold > 0 ? "∞" : "-∞";

  char digits[kMaxDigits];
  const int length = WholeDigits(std::fabs(static_cast<double>(gold)), digits);
  if (length == 0) return "";

  // Groups are counted from the right; the leading one may be short. Past the largest unit the
  // leading group takes every remaining digit instead of running off the unit table.
  int groups = (length + kGroupDigits - 1) / kGroupDigits;
  int leading = length - (groups - 1) * kGroupDigits;
  if (groups > kUnitCount) {
    groups = kUnitCount;
    leading = length - (kUnitCount - 1) * kGroupDigits;
  }

  // Sign, a leading group of up to 11 digits, a second of up to 4, two units of 4 bytes each.
  char text[32];
  char* out = text;
  if (gold < 0) *out++ = '-';
  const char* group = digits;
  int shown = 0;
  for (int j = 0; j < groups && shown < 2; ++j) {
    const int count = j == 0 ? leading : kGroupDigits;
    if (AppendGroup(group, count, groups - 1 - j, out, text + sizeof text)) ++shown;
    group += count;
  }
  return std::string(text, out);
}

}  // namespace

const std::array<std::string_view, 8>& GoldUnits() { return arrDecimal; }

std::string FormatGold(float gold) {
  // The screens show the same few amounts frame after frame (the purse, the prices, a bar's
  // figure, a stage's hit points): the last texts are kept, by the amount's bits.
  struct Kept {
    uint32_t bits = 0;
    bool used = false;
    std::string text;
  };
  thread_local std::array<Kept, 16> kept;
  uint32_t bits;
  std::memcpy(&bits, &gold, sizeof bits);
  Kept& k = kept[(bits * 2654435761u) >> 28];
  if (!k.used || k.bits != bits) {
    k.text = Compose(gold);
    k.bits = bits;
    k.used = true;
  }
  return k.text;
}

}  // namespace bombard
