#pragma once
// A message popup: shows one text and removes itself after 2 s.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace bombard {

class Notification : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(Notification)

  static constexpr float kLifetime = 2;
  static constexpr const char* kLabelField = "Notifi";

  platform::GameObject* Notifi = nullptr;  // the popup's label

  bool WantsFrame() const override { return false; }
  // Starts the 2 s limit.
  void Created() override;

  // Sets the popup's text (the hub writes it into the template before each copy).
  void Text(const std::string& what);
  // Timed: removes the popup.
  void Die();
};

}  // namespace bombard
