/*
 * Creation schedules Die by name, kLifetime seconds ahead; the string must match the op in
 * Describe.
 */
#include "combat/EffectDie.h"

#include "platform/engine/Scene.h"

namespace bombard {

void EffectDie::Describe(platform::Describer<EffectDie>& d) { d.op("Die", &EffectDie::Die); }

void EffectDie::Created() { scene().calls().Once(this, "Die", kLifetime); }

void EffectDie::Die() { scene().Remove(&object()); }

}  // namespace bombard
