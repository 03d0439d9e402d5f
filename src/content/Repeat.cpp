/*
 * Reads the "repeat" of an entry, either a bare count or an object, into a Repeat, checking the
 * values on the way.
 */
#include "content/Repeat.h"

#include "content/ContentFiles.h"

namespace bombard::content {

using nlohmann::json;

bool ReadRepeat(const json& entry, const Where& where, bool step_ok, Repeat* out, std::string* error) {
  *out = Repeat{};
  auto it = entry.find("repeat");
  // Absence is no error: the caller gets a default Repeat.
  if (it == entry.end()) return true;
  out->given = true;
  const std::string range = "a whole number from 0 to " + std::to_string(kMaxRepeat);
  // The short form sets the count alone, so `var` and `step` keep their defaults.
  if (!it->is_object()) {
    if (!ReadWhole(*it, 0, kMaxRepeat, &out->count)) {
      *error = where.Say("repeat must be a count (" + range + ") or {\"count\", \"var\"" +
                         (step_ok ? ", \"step\"}" : "}") + ", got " + Shown(*it));
      return false;
    }
    return true;
  }
  PartReader r(*it, "repeat.", where, error);
  // Where `step_ok` is false, a "step" is refused as an unknown key rather than ignored.
  if (step_ok ? !r.Keys({"count", "var", "step"}) : !r.Keys({"count", "var"})) return false;
  if (!r.Has("count")) return r.Fail("count is missing");
  if (!ReadWhole(it->at("count"), 0, kMaxRepeat, &out->count)) return r.Wrong("count", range);
  if (!r.Text("var", &out->var)) return false;
  if (!IsPlainName(out->var)) return r.Wrong("var", "a name of letters, digits and _");
  return r.Vector("step", &out->step, 0, false, "[dx, dy]");
}

}  // namespace bombard::content
