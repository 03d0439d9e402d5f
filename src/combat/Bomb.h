#pragma once
// One falling bomb: takes a sideways offset by stage when placed, falls under physics, bursts on a
// monster or the ground, and vanishes while BombDie is 1.
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"

namespace bombard {

class Bomb : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(Bomb)

  platform::GameObject* rigidbody = nullptr;  // the object carrying the falling body
  platform::Template* Effect = nullptr;       // explosion placed where the bomb hits
  float ran = 0;                              // sideways offset chosen at creation
  // Offset range per stage (row = Monster_Num 0..39); the last row is the range for any other
  // stage value (outside the rows or not a whole number).
  std::vector<float> Offset_Min;
  std::vector<float> Offset_Max;

  // Picks the offset for the current stage and moves the bomb by it along the world x axis.
  void Created() override;
  // Removes the bomb while BombDie is 1.
  void Frame() override;
  // Bursts on a monster or the ground: one explosion, then the bomb is removed.
  void Contact(const std::string& other_tag) override;

  // The offset row used for stage value `stage` with `rows` rows (the last row is the fallback).
  static int OffsetRow(float stage, int rows);
};

}  // namespace bombard
