#pragma once
// The one reader of "repeat", shared by nodes, templates and field lists: a count, or
// {"count": N, "var": "i", "step": [dx, dy]}.
#include <string>

#include <nlohmann/json.hpp>

#include "content/ContentCheck.h"

namespace bombard::content {

struct Repeat {
  bool given = false;  // false: the entry has no "repeat" (one copy, no variable)
  long long count = 1;
  std::string var = "i";
  platform::Vec3 step;  // copy k is moved by k * step
};

// Reads the "repeat" of `entry` into `out`. `step_ok` allows a step (nodes and templates). False
// with `error` for a count that is not a whole number from 0 to kMaxRepeat, a var that is not a
// plain name, an unknown key or a step that is not [dx, dy].
bool ReadRepeat(const nlohmann::json& entry, const Where& where, bool step_ok, Repeat* out, std::string* error);

}  // namespace bombard::content
