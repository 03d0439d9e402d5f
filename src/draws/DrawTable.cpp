/*
 * Answers which kind a number falls to and how likely each kind is, from parallel row lists; the
 * static forms need no behaviour.
 */
#include "draws/DrawTable.h"

namespace bombard {

void DrawTable::Describe(platform::Describer<DrawTable>& d) {
  d.field("title", &DrawTable::title)
      .field("kind", &DrawTable::kind)
      .field("from", &DrawTable::from)
      .field("to", &DrawTable::to)
      .field("names", &DrawTable::names);
}

int32_t DrawTable::Upper(const std::vector<float>& to) {
  // Written as a negated range so that NaN also gives 1 and the cast below cannot overflow.
  if (to.empty() || !(to.back() >= 0 && to.back() < 2147483647.0f)) return 1;
  return int32_t(to.back()) + 1;
}

int32_t DrawTable::Pick(const std::vector<float>& kind, const std::vector<float>& to, int32_t r) {
  const size_t rows = kind.size() < to.size() ? kind.size() : to.size();
  if (rows == 0) return 0;
  // With `to` of 49, 89, 99 and r = 60 the walk passes row 0 and stops at row 1. It never leaves
  // the last row.
  size_t row = 0;
  while (row + 1 < rows && float(r) > to[row]) ++row;
  return int32_t(kind[row]);
}

bool DrawTable::Tiles(const std::vector<float>& from, const std::vector<float>& to, std::string* why) {
  auto fail = [&](size_t row, const char* what) {
    if (why) *why = "row " + std::to_string(row) + ": " + what;
    return false;
  };
  if (from.empty() || from.size() != to.size()) return fail(0, "from and to must be non-empty and of one length");
  for (size_t i = 0; i < from.size(); ++i) {
    if (i == 0 && from[0] != 0) return fail(0, "the first row must start at 0");
    // After a row ending at 49 the next must start at 50.
    if (i > 0 && from[i] != to[i - 1] + 1) return fail(i, "must start one after the row before ends");
    if (to[i] < from[i]) return fail(i, "ends before it starts");
  }
  return true;
}

std::vector<double> DrawTable::Shares(const std::vector<float>& kind, const std::vector<float>& from,
                                      const std::vector<float>& to, int32_t kinds) {
  std::vector<double> out(size_t(kinds > 0 ? kinds : 0), 0.0);
  const double total = double(Upper(to));
  for (size_t i = 0; i < kind.size() && i < from.size() && i < to.size(); ++i) {
    const int32_t k = int32_t(kind[i]);
    // Both ends count: 50 to 89 of 100 values is 40 percent. A kind's rows add up.
    if (k >= 0 && k < kinds) out[size_t(k)] += (double(to[i]) - double(from[i]) + 1) * 100.0 / total;
  }
  return out;
}

}  // namespace bombard
