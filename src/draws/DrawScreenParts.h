#pragma once
// What the two files of the draw screen share (Gotcha.cpp: bombs and airplanes, RelicDraw.cpp:
// relics): the shortage message for rusty coins, list lookups that tolerate short content lists,
// and the click and draw sounds.
#include <cstdint>
#include <string>
#include <vector>

#include "combat/CombatTextManage.h"
#include "combat/ControlSwitch.h"
#include "platform/engine/GameObject.h"

namespace bombard::draw_screen {

inline const char* const kNoCoins = "녹슨코인이 충분하지 않습니다.";

template <class T>
bool Has(const std::vector<T>& list, int64_t i) {
  return i >= 0 && size_t(i) < list.size();
}
inline std::string TextAt(const std::vector<std::string>& list, int64_t i) {
  return Has(list, i) ? list[size_t(i)] : std::string();
}

inline void SetPicture(platform::GameObject* o, const std::string& picture) {
  if (o && o->image) o->image->picture = picture;
}

inline void Click() { HubClick(); }
inline void DrawSound() {
  if (auto* hub = CombatTextManage::Instance()) hub->Gotch_Sound();
}

}  // namespace bombard::draw_screen
