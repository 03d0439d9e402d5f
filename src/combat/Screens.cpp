/*
 * Turns a stored float into an index without casting a value int32_t cannot hold.
 */
#include "combat/Screens.h"

namespace bombard {

int32_t EquipmentScreen::StoredIndex(float value) {
  // NaN fails both comparisons and so gives -1 too.
  if (!(value > -2147483648.0f && value < 2147483648.0f)) return -1;
  return int32_t(value);
}

}  // namespace bombard
