/*
 * Writes a given text to the popup's label and schedules the popup's own removal as it is created,
 * so no caller has to close it.
 */
#include "combat/Notification.h"

#include "combat/ControlSwitch.h"
#include "platform/engine/Scene.h"

namespace bombard {

void Notification::Describe(platform::Describer<Notification>& d) {
  d.field("Notifi", &Notification::Notifi).required().op("Text", &Notification::Text).op("Die", &Notification::Die);
}

void Notification::Created() { scene().calls().Once(this, "Die", kLifetime); }

void Notification::Text(const std::string& what) { SetLabelText(Notifi, what); }

void Notification::Die() { scene().Remove(&object()); }

}  // namespace bombard
