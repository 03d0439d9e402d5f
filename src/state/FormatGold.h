#pragma once
// Short Korean text for the game's large amounts (gold, prices, rewards, damage, hit points): the
// whole number in groups of four digits, at most the two leading non-zero groups, each with its unit.
#include <array>
#include <string>
#include <string_view>

namespace bombard {

// Unit words by the number of four-digit groups to the right of a group; each non-empty unit ends
// in a space, so a result whose last shown group carries a unit ends in a space too.
inline constexpr std::array<std::string_view, 8> arrDecimal = {
    "", "만 ", "억 ", "조 ", "경 ", "해 ", "자 ", "양 "};

// The unit table above; the same one for every screen that shows amounts.
const std::array<std::string_view, 8>& GoldUnits();

// Formats `gold` (12345 -> "1만 2345", 123456789 -> "1억 2345만 ", 0 -> "0", 0.3 -> ""): taken to 15
// significant digits, rounded to a whole number with halves away from zero. Pure; callable any time.
// Negative values: "-" followed by the text of the magnitude, or "" when that text is "".
// 10^32 and more: the leading group takes all digits above the 10^28 place (five or more) with "양 ".
// Not a number: "0"; plus and minus infinity: "∞" and "-∞".
std::string FormatGold(float gold);

}  // namespace bombard
