#pragma once
// A floating damage number of one bomb hit: shows the damage dealt (red when critical), rises one
// unit per second and removes itself after 0.95 s.
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/GameObject.h"

namespace bombard {

class Damage : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(Damage)

  static constexpr float kLifetime = 0.95f;

  platform::GameObject* Damage_text = nullptr;  // the label; it reads colour markup
  std::vector<std::string> arrDecimal;          // amount units, filled when created

  // Computes the figure from the stored stats and the stored critical roll of the hit.
  void Created() override;
  // Rises along its own up axis.
  void Frame() override;

  // Timed, 0.95 s after placing: removes the number.
  void Die();
  // An amount as the number shows it. Any time.
  std::string FormatGold(float gold) const;
};

}  // namespace bombard
