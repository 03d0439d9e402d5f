// The platform's number texts are written and read by fmt and fast_float so that every build of the
// game writes the same bytes; here, on the desktop, they are held against the C++ library's own
// std::to_chars and std::from_chars, which the texts were always written with.
#include "platform/base/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace bombard::platform {
namespace {

// Gives the reference text. std::to_chars without a format or precision writes the fewest digits
// that read back to the same value, and it adds no terminator, so the string runs from buf to the
// returned ptr.
template <typename T>
std::string StdShortest(T v) {
  char buf[64];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

TEST(NumberText, ShortestMatchesToCharsOnEdgesAndRandomBits) {
  using F = std::numeric_limits<float>;
  // Many of these sit where fixed and exponent notation change over: the shorter one wins and a
  // tie goes to fixed. 100000 becomes "1e+05" (5 characters against 6), while 0.001 stays "0.001"
  // (5 against 5).
  for (float v : {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 1.5f, 100000.0f, 1e5f + 1, 123456.7f, 1e-7f, 0.0001f, 0.001f,
                  1234567.0f, 16777216.0f, 1e15f, 1e16f, 1.2345679e20f, 1e21f, F::max(), F::min(), F::denorm_min(),
                  F::infinity(), -F::infinity(), F::quiet_NaN(), 9.9e31f, 5e-5f, 12345678.0f, 100.0f, 1e10f})
    EXPECT_EQ(ShortestText(v), StdShortest(v)) << StdShortest(v);
  for (double v : {0.0, 0.1, 1e22, 1e23, 123456789012345680000.0, 1e-310, 5e-324, 1.7976931348623157e308, 1e100})
    EXPECT_EQ(ShortestText(v), StdShortest(v)) << StdShortest(v);
  // The fixed seed gives the same bit patterns on every run. Raw bits reach subnormals, infinities
  // and NaNs too, which is harmless here because texts are compared, not values.
  std::mt19937 random(7);
  for (int i = 0; i < 200000; ++i) {
    const float f = std::bit_cast<float>(uint32_t(random()));
    ASSERT_EQ(ShortestText(f), StdShortest(f)) << std::bit_cast<uint32_t>(f);
    const double d = std::bit_cast<double>((uint64_t(random()) << 32) | random());
    ASSERT_EQ(ShortestText(d), StdShortest(d)) << std::bit_cast<uint64_t>(d);
  }
  // "123456.7" needs 8 characters and only 4 are there, so the writer must report the overflow.
  char small[4];
  EXPECT_EQ(WriteShortest(small, small + sizeof small, 123456.7f).ec, std::errc::value_too_large);
}

TEST(NumberText, ExponentMatchesToChars) {
  std::mt19937 random(3);
  for (int i = 0; i < 50000; ++i) {
    const double d = std::bit_cast<double>((uint64_t(random()) << 32) | random());
    if (!std::isfinite(d)) continue;
    // The count is digits after the point: 1234.5 gives "1e+03" with 0 and "1.23e+03" with 2.
    for (int decimals : {0, 2, 14}) {
      char a[64], b[64];
      const auto ra = WriteExponent(a, a + sizeof a, d, decimals);
      const auto rb = std::to_chars(b, b + sizeof b, d, std::chars_format::scientific, decimals);
      ASSERT_EQ(std::string(a, ra.ptr), std::string(b, rb.ptr)) << std::bit_cast<uint64_t>(d);
    }
  }
}

// Bits must be an unsigned integer as wide as T, or std::bit_cast does not compile.
template <typename T, typename Bits>
void ExpectSameReading(const char* text) {
  const size_t n = std::strlen(text);
  T a = -7, b = -7;  // an error leaves the value as it was
  const auto ra = ReadNumber(text, text + n, a);
  const auto rb = std::from_chars(text, text + n, b);
  EXPECT_EQ(ra.ec, rb.ec) << text;
  EXPECT_EQ(ra.ptr - text, rb.ptr - text) << text;
  // Bits are compared because == would take -0 for 0 and would never match two NaNs.
  EXPECT_EQ(std::bit_cast<Bits>(a), std::bit_cast<Bits>(b)) << text;
}

// Besides plain numbers, the list holds partial matches and refusals: "1.5e3x" stops before the x,
// "0x1p3" reads just the 0, and "+1" and " 1" are no numbers to from_chars.
TEST(NumberText, ReadingMatchesFromChars) {
  for (const char* text : {"1e-50", "1e50", "1e400", "inf", "-inf", "nan", "infinity", "-0", "+1", " 1", "1.", ".5",
                           "0x1p3", "1e", "1e+", "1.5e3x", "1e-45", "1e-46", "4e-46", "3.4028235e38", "3.4028236e38",
                           "1e-310", "00012", "0e-999", "0.000", "-", "", "e5", "123456.7", "-1.17549435e-38",
                           "0.1", "7.0e-45", "1e-320"}) {
    // Both types read each text since their ranges differ: "1e50" overflows a float but is an
    // ordinary double.
    ExpectSameReading<float, uint32_t>(text);
    ExpectSameReading<double, uint64_t>(text);
  }
}

}  // namespace
}  // namespace bombard::platform
