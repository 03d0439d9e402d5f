#include "state/FormatGold.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace bombard {
namespace {

// An independent, slow formatter that follows the display rules step by step on text: the exact
// decimal expansion of the amount, cut to 15 significant digits with halves away from zero,
// rounded to a whole number the same way, padded to groups of four and read group by group.

// A float with q binary fraction digits has exactly q decimal ones, and glibc prints them exactly.
int ExactFractionDigits(float value) {
  int exponent = 0;
  const float mantissa = std::frexp(value, &exponent);  // value = mantissa * 2^exponent
  const auto bits = static_cast<uint32_t>(std::ldexp(mantissa, 24));
  const int lowestBit = exponent - 24 + std::countr_zero(bits);
  return lowestBit < 0 ? -lowestBit : 0;
}

void RoundDigitsAt(std::string& digits, size_t& wholeLength, size_t at) {
  if (at >= digits.size()) return;
  const bool up = digits[at] >= '5';
  for (size_t i = at; i < digits.size(); ++i) digits[i] = '0';
  if (!up) return;
  size_t i = at;
  while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
  if (i == 0) {
    digits.insert(digits.begin(), '1');
    ++wholeLength;
  } else {
    ++digits[i - 1];
  }
}

std::string ReferenceFormatGold(float gold) {
  if (gold == 0.0f) return "0";
  char expansion[512];
  std::snprintf(expansion, sizeof expansion, "%.*f", ExactFractionDigits(gold) + 1,
                static_cast<double>(gold));
  std::string text(expansion);
  const size_t point = text.find('.');
  std::string digits = text.substr(0, point) + text.substr(point + 1);
  size_t wholeLength = point;
  RoundDigitsAt(digits, wholeLength, digits.find_first_not_of('0') + 15);
  RoundDigitsAt(digits, wholeLength, wholeLength);
  std::string whole = digits.substr(0, wholeLength);
  whole.erase(0, whole.find_first_not_of('0'));
  if (whole.empty()) return "";

  std::string padded = std::string((4 - whole.size() % 4) % 4, ' ') + whole;
  std::vector<std::string> groups;
  for (size_t i = 0; i < padded.size(); i += 4) groups.push_back(padded.substr(i, 4));
  while (groups.size() > 8) {  // beyond the largest unit the leading group grows instead
    groups[1] = groups[0] + groups[1];
    groups.erase(groups.begin());
  }
  std::string result;
  int shown = 0;
  for (size_t j = 0; j < groups.size() && shown < 2; ++j) {
    const long long value = std::stoll(groups[j]);
    if (value == 0) continue;
    result += std::to_string(value);
    result += arrDecimal[groups.size() - 1 - j];
    ++shown;
  }
  return result;
}

float FloatFromBits(uint32_t bits) { return std::bit_cast<float>(bits); }
uint32_t BitsOf(float value) { return std::bit_cast<uint32_t>(value); }

float LargestBelow1e32() {
  float f = 1e32f;
  while (static_cast<double>(f) >= 1e32) f = std::nextafter(f, 0.0f);
  return f;
}

// Compares FormatGold with the reference on every value, and its negative with the sign rule.
void ExpectMatchesReference(const std::vector<float>& values) {
  int mismatches = 0;
  for (float value : values) {
    const std::string got = FormatGold(value);
    const std::string want = ReferenceFormatGold(value);
    const std::string gotNegative = FormatGold(-value);
    const std::string wantNegative = value == 0.0f ? "0" : want.empty() ? "" : "-" + want;
    if (got != want || gotNegative != wantNegative) {
      if (++mismatches <= 10) {
        ADD_FAILURE() << "value " << std::hexfloat << value << std::defaultfloat << " (" << value
                      << "): got \"" << got << "\" / \"" << gotNegative << "\", want \"" << want
                      << "\" / \"" << wantNegative << "\"";
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << values.size() << " values";
}

struct Example {
  float value;
  const char* text;
};

TEST(FormatGold, DocumentedExamplesAndChosenOutputs) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Example examples[] = {
      {0.0f, "0"}, {0.3f, ""}, {0.5f, "1"}, {2.5f, "3"}, {0.49999997f, ""}, {1.5f, "2"},
      {7.0f, "7"}, {1234.0f, "1234"}, {1234.5f, "1235"}, {9999.0f, "9999"}, {9999.5f, "1만 "},
      {10000.0f, "1만 "}, {80000.0f, "8만 "}, {320000.0f, "32만 "},
      {12345.0f, "1만 2345"}, {10005.0f, "1만 5"},
      {123456789.0f, "1억 2345만 "}, {100005000.0f, "1억 5000"}, {100000000.0f, "1억 "},
      {7.3123e19f, "7312경 2998조 "},
      // Every unit, with the digits a float really holds near each power of ten.
      {1e12f, "9999억 9999만 "}, {1e15f, "999조 9999억 "}, {1e16f, "1경 2억 "},
      {1e20f, "1해 2조 "}, {1e24f, "1자 1경 "}, {1e28f, "9999자 9994해 "},
      {LargestBelow1e32(), "9999양 9993자 "},
      // Past the unit table the leading group keeps every digit above the 10^28 place.
      {1e32f, "10000양 3자 "}, {std::numeric_limits<float>::max(), "34028234663양 8529자 "},
      // Negative amounts carry a minus sign; zero and amounts that round to nothing carry none.
      {-0.0f, "0"}, {-0.3f, ""}, {-2.5f, "-3"}, {-12345.0f, "-1만 2345"}, {-1234.0f, "-1234"},
      {-7.3123e19f, "-7312경 2998조 "},
      {nan, "0"}, {-nan, "0"}, {inf, "∞"}, {-inf, "-∞"},
  };
  for (const Example& e : examples) {
    EXPECT_EQ(FormatGold(e.value), e.text) << "value " << e.value;
  }
  EXPECT_EQ(GoldUnits().size(), 8u);
  EXPECT_EQ(&GoldUnits(), &arrDecimal);
}

// Of all floats below 10^32 these are the only ones whose text the 15-digit cut changes: the
// rounding carries through a run of nines into the last shown group. Printing every digit of the
// amount instead gives one less there.
TEST(FormatGold, FifteenDigitCutCarriesIntoTheShownGroups) {
  const struct {
    uint32_t bits;
    const char* text;
  } carries[] = {
      {0x5f1f0a1a, "1146경 7891억 "}, {0x5f741c3c, "1759경 2153억 "}, {0x5ff41c3c, "3518경 4306억 "},
      {0x661f8db3, "1883해 6754경 "}, {0x669f8db3, "3767해 3508경 "}, {0x66d4395f, "5011해 2126조 "},
      {0x6cc6510a, "1918자 6749경 "}, {0x6d310db4, "3424자 7133해 "}, {0x6d8f2e07, "5539자 609경 "},
      {0x6db10db4, "6849자 4266해 "}, {0x73b52f82, "2871양 7418해 "},
  };
  for (const auto& c : carries) {
    const float value = FloatFromBits(c.bits);
    EXPECT_EQ(FormatGold(value), c.text) << std::hex << c.bits;
    EXPECT_EQ(ReferenceFormatGold(value), c.text) << std::hex << c.bits;
  }
}

TEST(FormatGold, MatchesTheReferenceOnRandomFloats) {
  std::mt19937 random(20240517);
  const uint32_t below1e32 = BitsOf(LargestBelow1e32());
  std::uniform_int_distribution<uint32_t> anyBelow1e32(0, below1e32);
  std::uniform_int_distribution<uint32_t> halfAndUp(BitsOf(0.5f), below1e32);
  std::uniform_int_distribution<uint32_t> beyond(below1e32 + 1, BitsOf(std::numeric_limits<float>::max()));
  std::vector<float> values;
  for (int i = 0; i < 1'000'000; ++i) values.push_back(FloatFromBits(anyBelow1e32(random)));
  for (int i = 0; i < 1'000'000; ++i) values.push_back(FloatFromBits(halfAndUp(random)));
  for (int i = 0; i < 50'000; ++i) values.push_back(FloatFromBits(beyond(random)));
  ExpectMatchesReference(values);
}

// Where digits carry or the group count changes: the floats around every power of ten, and around
// halves, where whole-number rounding decides.
TEST(FormatGold, MatchesTheReferenceAtBoundaries) {
  std::vector<float> values;
  auto addNeighbours = [&values](float centre, int steps) {
    const uint32_t bits = BitsOf(centre);
    for (int d = -steps; d <= steps; ++d) {
      const int64_t b = static_cast<int64_t>(bits) + d;
      if (b >= 0 && b < BitsOf(std::numeric_limits<float>::infinity())) {
        values.push_back(FloatFromBits(static_cast<uint32_t>(b)));
      }
    }
  };
  for (int k = -10; k <= 38; ++k) {
    addNeighbours(static_cast<float>(std::pow(10.0, k)), 64);
    addNeighbours(static_cast<float>(5.0 * std::pow(10.0, k)), 16);
  }
  for (int n = 0; n < 100'000; ++n) addNeighbours(static_cast<float>(n) + 0.5f, 2);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> anyWhole(0, (1 << 23) - 1);
  for (int i = 0; i < 100'000; ++i) addNeighbours(static_cast<float>(anyWhole(random)) + 0.5f, 2);
  for (int e = -20; e < 128; ++e) addNeighbours(std::ldexp(1.0f, e), 4);
  ExpectMatchesReference(values);
}

}  // namespace
}  // namespace bombard
