#pragma once
// What the bomb and drone damage numbers share: a label that reads colour markup, the amount units,
// rising one unit per second along the number's own up axis, and removal 0.95 s after placing.
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "state/FormatGold.h"

namespace bombard {

class FloatingNumber : public platform::Behaviour {
 public:
  static constexpr float kLifetime = 0.95f;

  platform::GameObject* Damage_text = nullptr;  // the label; it reads colour markup
  std::vector<std::string> arrDecimal;          // amount units, filled when created

  // Rises along its own up axis.
  void Frame() override { object().RiseAlongUp(scene().DeltaTime()); }

  // Timed, 0.95 s after placing: removes the number.
  void Die() { scene().Remove(&object()); }
  // An amount as the number shows it. Any time.
  std::string FormatGold(float gold) const { return ::bombard::FormatGold(gold); }

 protected:
  // Fills the units and asks for the removal; the derived number's created step calls it first.
  void StartNumber() {
    arrDecimal.assign(GoldUnits().begin(), GoldUnits().end());
    scene().calls().Once(this, "Die", kLifetime);
  }
  // The shared fields and Die, declared for the derived class T.
  template <class T>
  static void DescribeNumber(platform::Describer<T>& d) {
    d.field("Damage_text", static_cast<platform::GameObject* T::*>(&T::Damage_text))
        .field("arrDecimal", static_cast<std::vector<std::string> T::*>(&T::arrDecimal))
        .op("Die", static_cast<void (T::*)()>(&T::Die));
  }
};

}  // namespace bombard
