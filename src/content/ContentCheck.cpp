/*
 * Reads typed values out of JSON content and turns a mismatch into a message naming the file,
 * entry and key. The free Read functions convert one value and just report success. PartReader
 * looks up keys in one object: a missing key counts as success and leaves the output alone, so the
 * caller's default stands, while a wrong value is written to the error text and returns false.
 * Keys should be called as well, since it alone rejects unknown keys and a part that is not an
 * object.
 */
#include "content/ContentCheck.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace bombard::content {

using nlohmann::json;

std::string Where::Say(const std::string& what) const {
  return file + ": " + (entry.empty() ? "" : entry + ": ") + what;
}

// The replace handler keeps broken UTF-8 from throwing while an error is being reported. Long
// values are cut to 57 bytes plus the dots, 60 in all.
std::string Shown(const json& v) {
  std::string s = v.dump(-1, ' ', false, json::error_handler_t::replace);
  if (s.size() > 60) s = s.substr(0, 57) + "...";
  return s;
}

bool ReadFloat(const json& v, float* out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  // The range is checked before narrowing: 1e39 is a finite double but does not fit a float.
  if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return false;
  *out = float(d);
  return true;
}

bool ReadWhole(const json& v, long long min, long long max, long long* out) {
  // The JSON library keeps parsed non-negative integers as unsigned. Comparing them unsigned stops
  // a value above the long long range from wrapping to a negative one.
  if (v.is_number_unsigned()) {
    const auto u = v.get<unsigned long long>();
    if (u > static_cast<unsigned long long>(max)) return false;
    *out = static_cast<long long>(u);
    return *out >= min;
  }
  // A number written with a fraction, even 3.0, is a float to the library and is refused.
  if (!v.is_number_integer()) return false;
  const long long n = v.get<long long>();
  if (n < min || n > max) return false;
  *out = n;
  return true;
}

// With `uniform`, a single 2 gives {2, 2, 2}. A list needs two or three numbers; [1, 2] with z = 5
// gives {1, 2, 5}. The output is written only after every part has been read.
bool ReadVector(const json& v, platform::Vec3* out, float z, bool uniform) {
  float s = 0;
  if (uniform && ReadFloat(v, &s)) {
    *out = {s, s, s};
    return true;
  }
  if (!v.is_array() || v.size() < 2 || v.size() > 3) return false;
  platform::Vec3 r{0, 0, z};
  if (!ReadFloat(v[0], &r.x) || !ReadFloat(v[1], &r.y) || (v.size() == 3 && !ReadFloat(v[2], &r.z))) return false;
  *out = r;
  return true;
}

PartReader::PartReader(const json& part, std::string prefix, const Where& where, std::string* error)
    : part_(part), prefix_(std::move(prefix)), where_(where), error_(error) {}

bool PartReader::Fail(const std::string& what) {
  *error_ = where_.Say(prefix_ + what);
  return false;
}

// The key must be present, because its value is quoted in the message.
bool PartReader::Wrong(const char* key, const std::string& want) {
  return Fail(std::string(key) + " must be " + want + ", got " + Shown(part_[key]));
}

bool PartReader::Keys(std::initializer_list<const char*> known) {
  if (!part_.is_object()) {
    if (prefix_.empty()) return Fail("must be an object, got " + Shown(part_));
    *error_ = where_.Say(prefix_.substr(0, prefix_.size() - 1) + " must be an object, got " + Shown(part_));
    return false;
  }
  for (auto it = part_.begin(); it != part_.end(); ++it) {
    const std::string& key = it.key();
    bool found = false;
    for (const char* k : known)
      if ((found = key[0] == k[0] && key == k)) break;
    if (!found) {
      *error_ = where_.Say("unknown key \"" + prefix_ + it.key() + "\"");
      return false;
    }
  }
  return true;
}

bool PartReader::Text(const char* key, std::string* out) {
  auto it = part_.find(key);
  if (it == part_.end()) return true;
  if (!it->is_string()) return Wrong(key, "a text");
  *out = it->get<std::string>();
  return true;
}

bool PartReader::Number(const char* key, float* out, float min, float max) {
  auto it = part_.find(key);
  if (it == part_.end()) return true;
  float v = 0;
  if (!ReadFloat(*it, &v)) return Wrong(key, "a number");
  if (v < min || v > max) {
    char range[96];
    std::snprintf(range, sizeof range, "a number from %g to %g", double(min), double(max));
    return Wrong(key, range);
  }
  *out = v;
  return true;
}

// The limits must lie within int32_t, or the final cast would change the value.
bool PartReader::Whole(const char* key, int32_t* out, long long min, long long max) {
  auto it = part_.find(key);
  if (it == part_.end()) return true;
  long long v = 0;
  if (!ReadWhole(*it, min, max, &v))
    return Wrong(key, "a whole number from " + std::to_string(min) + " to " + std::to_string(max));
  *out = int32_t(v);
  return true;
}

bool PartReader::Flag(const char* key, bool* out) {
  auto it = part_.find(key);
  if (it == part_.end()) return true;
  if (!it->is_boolean()) return Wrong(key, "true or false");
  *out = it->get<bool>();
  return true;
}

bool PartReader::Vector(const char* key, platform::Vec3* out, float z, bool uniform, const char* shape) {
  auto it = part_.find(key);
  if (it == part_.end()) return true;
  if (!ReadVector(*it, out, z, uniform)) return Wrong(key, shape);
  return true;
}

bool PartReader::Colour(const char* key, platform::Color* out) {
  auto it = part_.find(key);
  if (it == part_.end()) return true;
  if (!it->is_string() || !platform::Color::Parse(it->get<std::string>(), out)) return Wrong(key, "\"#rrggbb\"");
  return true;
}

// Gives the position of the matching option. The wanted list grows as options fail to match, so
// three of them read "a, b or c" in the message.
bool PartReader::Choice(const char* key, std::initializer_list<const char*> options, int* out) {
  auto it = part_.find(key);
  if (it == part_.end()) return true;
  std::string want;
  int i = 0;
  for (const char* o : options) {
    if (it->is_string() && it->get<std::string>() == o) {
      *out = i;
      return true;
    }
    want += (i ? (size_t(i) + 1 == options.size() ? " or " : ", ") : "") + std::string(o);
    ++i;
  }
  return Wrong(key, want);
}

bool PartReader::Texts(const char* key, std::vector<std::string>* out, bool single) {
  auto it = part_.find(key);
  if (it == part_.end()) return true;
  // A key that is present replaces the default list instead of adding to it. If a later entry is
  // not a text, those read before it remain in the output.
  out->clear();
  if (single && it->is_string()) {
    out->push_back(it->get<std::string>());
    return true;
  }
  const char* want = single ? "a text or a list of texts" : "a list of texts";
  if (!it->is_array()) return Wrong(key, want);
  for (auto& e : *it) {
    if (!e.is_string()) return Wrong(key, want);
    out->push_back(e.get<std::string>());
  }
  return true;
}

}  // namespace bombard::content
