/*
 * Turns the stored copy counts into label texts, keeping nothing between redraws. Refresh fills
 * the name and first effect lines in one loop and the second effect lines in another, which gets
 * its number text from ShownValue.
 */
#include "upgrades/Relic.h"

#include "combat/ControlSwitch.h"
#include "state/DataController.h"
#include "state/GeneralText.h"

namespace bombard {

namespace {
constexpr int kRelics = 24;
}

void Relic::Describe(platform::Describer<Relic>& d) {
  d.field("RelicName", &Relic::RelicName)
      .field("RelicNameIndex", &Relic::RelicNameIndex)
      .field("effect1", &Relic::effect1)
      .field("effect2", &Relic::effect2)
      .field("effect2_prefix", &Relic::effect2_prefix)
      .field("effect2_factor", &Relic::effect2_factor)
      .op("Refresh", &Relic::Refresh);
}

std::string Relic::ShownValue(float count, float factor) {
  // 0.5 is exact in binary, so testing for equality is reliable; 3 copies give 1.5.
  if (factor == 0.5f) return GeneralText(double(count) * 0.5);
  return GeneralText(count * factor);
}

void Relic::Refresh() {
  auto& dc = DataController::Instance();
  for (size_t i = 0; i < RelicName.size(); ++i) {
    const float count = dc.Get(Family::Relic, float(i));
    const std::string name = i < RelicNameIndex.size() ? RelicNameIndex[i] : std::string();
    SetLabelText(RelicName[i], name + "(+" + GeneralText(count) + ")");
    // Three percent per copy: 5 copies show 15%.
    SetLabelText(ControlAt(effect1, int64_t(i)), "공격력 + " + GeneralText(count * 3) + "%");
  }
  for (int n = 0; n < kRelics; ++n) {
    const float count = dc.Get(Family::Relic, float(n));
    const std::string prefix = size_t(n) < effect2_prefix.size() ? effect2_prefix[size_t(n)] : std::string();
    // A relic without a listed factor gets 0, so its line reads 0% whatever its count.
    const float factor = size_t(n) < effect2_factor.size() ? effect2_factor[size_t(n)] : 0;
    SetLabelText(ControlAt(effect2, n), prefix + ShownValue(count, factor) + "%");
  }
}

}  // namespace bombard
