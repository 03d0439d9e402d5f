#pragma once
// A scene object's field or property as a scenario names it: OBJ, OBJ#k, OBJ.FIELD, OBJ.FIELD[i],
// OBJ.FIELD.PROP, OBJ.FIELD[i].PROP.
#include <cstdint>
#include <string>

namespace bombard::scenario {

struct ScenarioAddress {
  std::string text;        // as written, for messages
  std::string cls;         // behaviour class name
  int64_t nth = 0;         // OBJ#k: the k-th oldest live one
  std::string field;       // empty: the object carrying the behaviour
  int64_t index = -1;      // FIELD[i]; -1 when not given
  std::string prop;        // empty: the field itself
};

}  // namespace bombard::scenario
