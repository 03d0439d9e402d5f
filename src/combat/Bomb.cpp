/*
 * Shifts a new bomb sideways by a random distance from the row of the current stage, then leaves
 * it to fall. After that only the BombDie flag or a contact ends it, and both paths remove the
 * object through the scene.
 */
#include "combat/Bomb.h"

#include <algorithm>

#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "state/DataController.h"
#include "state/Rounding.h"

namespace bombard {

void Bomb::Describe(platform::Describer<Bomb>& d) {
  d.field("rigidbody", &Bomb::rigidbody)
      .field("Effect", &Bomb::Effect)
      .field("ran", &Bomb::ran)
      .field("Offset_Min", &Bomb::Offset_Min)
      .field("Offset_Max", &Bomb::Offset_Max).same_length_as("Offset_Min");
}

// With 41 rows, stage 12 uses row 12, while 12.5 or 45 uses row 40. The result is -1 only when
// there are no rows.
int Bomb::OffsetRow(float stage, int rows) {
  if (rows <= 0) return -1;
  const int row = ExactIndex(stage, rows - 1);
  return row >= 0 ? row : rows - 1;
}

void Bomb::Created() {
  // The shorter list sets the row count, so one index is valid in both.
  const int rows = int(std::min(Offset_Min.size(), Offset_Max.size()));
  const int row = OffsetRow(DataController::Instance().Monster_Num(), rows);
  if (row < 0) {
    // A bomb template without its offset table falls straight down.
    scene().Report("Bomb " + object().name + ": no offset table; give its template \"Offset_Min\" and "
                   "\"Offset_Max\" rows in the scene's content");
    ran = 0;
    return;
  }
  ran = scene().random().Range(Offset_Min[row], Offset_Max[row]);
  object().TranslateWorld({ran, 0, 0});
  object().MarkMoved();
}

void Bomb::Frame() {
  if (DataController::Instance().BombDie() == 1 && scene().HasTag("bomb")) scene().Remove(&object());
}

void Bomb::Contact(const std::string& other_tag) {
  if (other_tag != "monster" && other_tag != "ground") return;
  // Already bursting this frame (a monster and the ground in one step): one explosion per bomb.
  if (object().removed()) return;
  if (Effect) scene().Place(*Effect, object().WorldPosition(), object().WorldRotation());
  scene().Remove(&object());
}

}  // namespace bombard
