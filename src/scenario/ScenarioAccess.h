#pragma once
// Reaches the fields and properties of live scene objects through the binding registry, as a
// scenario names them, and reads and writes them as scenario values.
#include <string>

#include "platform/engine/Scene.h"
#include "scenario/ScenarioAddress.h"
#include "scenario/ScenarioValue.h"

namespace bombard::scenario {

// What an address resolved to in the scene.
struct ScenarioTarget {
  platform::Behaviour* behaviour = nullptr;    // the behaviour named by OBJ[#k]
  const platform::FieldInfo* field = nullptr;  // null: the behaviour's own object
  size_t index = 0;                            // the entry of a list field
  platform::GameObject* object = nullptr;      // the object meant, for object fields; null if empty
  std::string prop;                            // the object's property, or empty
};

class ScenarioAccess {
 public:
  // The property names an object has, as one text for messages.
  static const char* PropertyNames();

  // Resolves `a` in `scene`. False with `error` for an unknown class, no such live object, an
  // unknown field or property, a missing or out-of-range index, or a reference to a removed object.
  static bool Resolve(const platform::Scene& scene, const ScenarioAddress& a, ScenarioTarget* out,
                      std::string* error);
  // Resolves `a` to an object: OBJ is the object carrying the behaviour, OBJ.FIELD the object the
  // field holds or refers to. False with `error` when it names no object.
  static bool ResolveObject(const platform::Scene& scene, const ScenarioAddress& a, platform::GameObject** out,
                            std::string* error);
  // Reads a resolved field or property. An object field without a property reads as the object's
  // name, none when empty.
  static bool Read(const ScenarioTarget& t, const ScenarioAddress& a, ScenarioValue* out, std::string* error);
  // Writes a resolved field or property, as content building or a menu would.
  static bool Write(const ScenarioTarget& t, const ScenarioAddress& a, const ScenarioValue& v, std::string* error);
};

}  // namespace bombard::scenario
