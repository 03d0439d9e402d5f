#pragma once
// Where the player is, on the field at all times: the current map's name and its stage number
// ("스테이지 1 · 햇살 들판"), "· 보스전" during a boss fight, "던전" during a dungeon run; and, on
// the map screen, the list opened on the page that holds the current map. Display only: nothing
// stored is read but the current map and the fight, and nothing is written.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace bombard {

class Battle;

class MapWhere : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(MapWhere)

  Battle* battle = nullptr;              // the map screen, whose names and pages it reads
  platform::GameObject* Text = nullptr;  // the field's label; none on the map screen itself
  bool OpenAtCurrent = false;            // on the map screen: open on the current map's page

  // The label's text for the stored map and fight.
  std::string Where() const;
  // The page of the map list holding the current map.
  int32_t CurrentPage() const;

  // Every frame while shown: the label follows the store.
  void Frame() override;
  // On the map screen, each time it is shown (after its own redraw): the current map's page.
  void Shown() override;
};

}  // namespace bombard
