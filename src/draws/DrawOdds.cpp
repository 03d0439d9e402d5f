/*
 * Fills each odds label once, on creation, by adding up its table's rows per kind.
 */
#include "draws/DrawOdds.h"

#include <cmath>

#include "combat/ControlSwitch.h"
#include "draws/DrawTable.h"
#include "state/GeneralText.h"

namespace bombard {

void DrawOdds::Describe(platform::Describer<DrawOdds>& d) {
  d.field("tables", &DrawOdds::tables).field("lines", &DrawOdds::lines);
}

void DrawOdds::Created() {
  // Pairs run to the shorter list.
  for (size_t i = 0; i < tables.size() && i < lines.size(); ++i)
    if (tables[i]) SetLabelText(lines[i], Text(*tables[i]));
}

std::string DrawOdds::Percent(double share) { return GeneralText(std::round(share * 1000.0) / 1000.0) + "%"; }

std::string DrawOdds::Text(const DrawTable& table) {
  // One more than the highest kind below 1000: rows of kinds 0, 3 and 1 give 4.
  int32_t kinds = 0;
  for (float k : table.kind)
    if (k + 1 > float(kinds) && k < 1000) kinds = int32_t(k) + 1;
  const std::vector<double> shares = DrawTable::Shares(table.kind, table.from, table.to, kinds);
  std::string out = table.title;
  for (int32_t k = 0; k < kinds; ++k) {
    // Kinds without a row get no line; one without a name shows its number.
    if (shares[size_t(k)] <= 0) continue;
    const std::string name = size_t(k) < table.names.size() ? table.names[size_t(k)] : std::to_string(k);
    out += "\n" + name + "  " + Percent(shares[size_t(k)]);
  }
  return out;
}

}  // namespace bombard
