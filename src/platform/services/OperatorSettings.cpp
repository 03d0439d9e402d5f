/*
 * Keeps operator settings as a list of values parallel to one static key table, which supplies
 * each key's kind, default and range. A key's offset in that table is its index into the values,
 * for loading, setting and reading alike. LoadFile checks a whole JSON file against the table and
 * replaces the values in one step; Set parses a single written value. The typed getters go through
 * IndexOf, which checks name and kind.
 */
#include "platform/services/OperatorSettings.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/base/Check.h"
#include "platform/base/MessageText.h"
#include "platform/base/FileRead.h"

namespace bombard::platform {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr size_t kMaxSettingsFile = 1u << 20;

// "line L, column C" of the byte at 1-based position `byte` of `text`.
std::string LineAndColumn(const std::string& text, size_t byte) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string KindName(OperatorSettings::Kind k) {
  switch (k) {
    case OperatorSettings::Kind::Text: return "a text in double quotes";
    case OperatorSettings::Kind::Flag: return "true or false";
    case OperatorSettings::Kind::Number: return "a number";
  }
  return "";
}

std::string RangeText(const OperatorSettings::Key& k) {
  std::ostringstream s;
  // For ad_video_seconds this reads "from 0.1 to 600"; both ends are accepted values.
  s << "from " << k.min;
  if (std::isinf(k.max)) s << " up";
  else s << " to " << k.max;
  return s.str();
}

}  // namespace

const std::vector<OperatorSettings::Key>& OperatorSettings::Keys() {
  using K = Kind;
  // Built once and never changed, so pointers from FindKey stay valid and subtracting data() from
  // one gives its index. Each row is name, kind, default text, default number, min, max, meaning.
  static const std::vector<Key> keys = {
      {"coupon1", K::Text, "BOMBARD-HELLO", 0, 0, 0, "coupon 1: 150 crystals"},
      {"coupon2", K::Text, "SKY5000", 0, 0, 0, "coupon 2: 5000 crystals"},
      {"coupon3", K::Text, "TENTHOUSAND-DROPS", 0, 0, 0, "coupon 3: 10000 crystals"},
      {"coupon4", K::Text, "BIGBOMB-GIFT", 0, 0, 0, "coupon 4: 30000 crystals and one bomb of kind 14"},
      {"community_url", K::Text, "https://bombard.example.org/community", 0, 0, 0,
       "the community page the settings screen opens (http or https only)"},
      {"ad_app_id", K::Text, "bombard-desktop", 0, 0, 0, "the advertising service's application id"},
      {"ad_unit_id", K::Text, "bombard-rewarded", 0, 0, 0, "the rewarded-video unit id"},
      {"ad_test", K::Flag, "", 1, 0, 1, "test mode: test videos, test unit or named test devices"},
      {"ad_test_device_id", K::Text, "", 0, 0, 0, "a test device's id; empty: the public test unit is used"},
      {"ad_test_unit_id", K::Text, "bombard-test-rewarded", 0, 0, 0, "the public test unit id for rewarded video"},
      {"ad_fill_rate", K::Number, "", 1, 0, 1, "the share of loads that bring a video (0 to 1)"},
      {"ad_load_seconds", K::Number, "", 0.5, 0, 60, "seconds a load takes before its event"},
      {"ad_video_seconds", K::Number, "", 5, 0.1, 600, "seconds a shown video plays before it can be earned"},
      {"store_test", K::Flag, "", 1, 0, 1, "test purchases: the confirmation says so and nothing is charged"},
      {"products", K::Text, "tables/products.json", 0, 0, 0,
       "the product table (ids, items, prices in won); a relative path is under the assets folder"},
  };
  return keys;
}

const OperatorSettings::Key* OperatorSettings::FindKey(const std::string& name) {
  for (const Key& k : Keys())
    if (name == k.name) return &k;
  return nullptr;
}

OperatorSettings::OperatorSettings() {
  // One value per key in table order; the index arithmetic elsewhere relies on it.
  for (const Key& k : Keys()) values_.push_back(Value{k.default_text, k.default_number});
}

std::string OperatorSettings::DefaultPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // Only an absolute path counts; an empty or relative one falls through to HOME, and without that
  // the file is looked for in the working directory.
  if (config != nullptr && config[0] == '/') return std::string(config) + "/bombard/settings.json";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/bombard/settings.json";
  return "settings.json";
}

bool OperatorSettings::LoadFile(const std::string& path, std::string* error) {
  std::error_code ec;
  // The error_code form does not throw. A status that fails for a reason other than absence
  // matches neither test below and is left to the read to report.
  const std::filesystem::file_status st = std::filesystem::status(path, ec);
  if (st.type() == std::filesystem::file_type::not_found) return true;  // no file: the defaults hold
  if (st.type() == std::filesystem::file_type::directory) {
    *error = path + ": is a folder, not a settings file";
    return false;
  }
  // Never waits: a FIFO or a device in the file's place is refused at once.
  std::string text, cause;
  if (!ReadSmallFile(path, kMaxSettingsFile, &text, &cause)) {
    *error = path + ": " + cause;
    return false;
  }
  // Each object's keys are seen once each: a key given twice is an error, not the last one winning.
  std::vector<std::set<std::string>> keys;
  std::string twice;
  auto each = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    if (event == Event::object_start) keys.emplace_back();
    if (event == Event::object_end && !keys.empty()) keys.pop_back();
    // insert reports false in second when the name is already in the set. Only the first repeat is
    // kept for the message.
    if (event == Event::key && twice.empty() && !keys.empty() && !keys.back().insert(parsed.get<std::string>()).second)
      twice = parsed.get<std::string>();
    // True keeps the parsed value; false would drop it from the document.
    return true;
  };
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text, each);
  } catch (const nlohmann::json::parse_error& e) {
    *error = path + ": is not valid JSON (" + LineAndColumn(text, e.byte) + ")";
    return false;
  } catch (const nlohmann::json::exception&) {
    *error = path + ": is not valid JSON";
    return false;
  }
  if (!twice.empty()) {
    *error = path + ": key " + Quoted(twice) + " appears twice (each key may be given once)";
    return false;
  }
  if (!doc.is_object()) {
    *error = path + ": must hold one JSON object of settings ({\"coupon1\": \"...\", ...})";
    return false;
  }
  // Edits go to a copy, so an error at the last key still leaves the current values whole.
  // Starting from the current values, not the defaults, lets keys absent from the file keep what
  // they hold.
  std::vector<Value> next = values_;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const Key* k = FindKey(it.key());
    if (!k) {
      std::string known;
      for (const Key& key : Keys()) known += (known.empty() ? "" : ", ") + std::string(key.name);
      *error = path + ": unknown key " + Quoted(it.key()) + " (known keys: " + known + ")";
      return false;
    }
    const nlohmann::json& v = it.value();
    // k points into the key table, so the difference is the index: ad_app_id is the sixth row and
    // gives 5.
    Value& out = next[size_t(k - Keys().data())];
    const std::string where = path + ": key " + Quoted(k->name);
    switch (k->kind) {
      case Kind::Text:
        if (!v.is_string()) {
          *error = where + " must be " + KindName(k->kind);
          return false;
        }
        out.text = v.get<std::string>();
        break;
      case Kind::Flag:
        // Only a JSON true or false passes; 1 or "true" in quotes is refused, although Set takes
        // the written word.
        if (!v.is_boolean()) {
          *error = where + " must be " + KindName(k->kind);
          return false;
        }
        out.number = v.get<bool>() ? 1 : 0;
        break;
      case Kind::Number: {
        if (!v.is_number()) {
          *error = where + " must be " + KindName(k->kind);
          return false;
        }
        const double d = v.get<double>();
        // The range is inclusive: for ad_fill_rate, 1 is taken and 1.5 is refused with "from 0 to
        // 1".
        if (!std::isfinite(d) || d < k->min || d > k->max) {
          *error = where + " must be a number " + RangeText(*k);
          return false;
        }
        out.number = d;
        break;
      }
    }
  }
  values_ = std::move(next);
  return true;
}

// Writes straight into the live values, but only after the new value has passed its checks, so a
// refused one leaves the old in place.
bool OperatorSettings::Set(const std::string& name, const std::string& value, std::string* error) {
  const Key* k = FindKey(name);
  if (!k) {
    *error = "unknown setting " + Quoted(name);
    return false;
  }
  Value& out = values_[size_t(k - Keys().data())];
  switch (k->kind) {
    case Kind::Text:
      out.text = value;
      return true;
    case Kind::Flag:
      if (value != "true" && value != "false") {
        *error = "setting " + Quoted(name) + " must be true or false, not " + Quoted(value);
        return false;
      }
      out.number = value == "true" ? 1 : 0;
      return true;
    case Kind::Number: {
      char* end = nullptr;
      // Cleared because strtod sets errno on a range error and does not reset it on success.
      errno = 0;
      const double d = value.empty() ? 0 : std::strtod(value.c_str(), &end);
      // The empty test must come first: end is still null then and must not be read. "0.5s" fails
      // because end stops at the s, "1e999" through errno, and "nan" because it is not finite.
      if (value.empty() || *end != '\0' || errno != 0 || !std::isfinite(d) || d < k->min || d > k->max) {
        *error = "setting " + Quoted(name) + " must be a number " + RangeText(*k) + ", not " + Quoted(value);
        return false;
      }
      out.number = d;
      return true;
    }
  }
  return false;
}

size_t OperatorSettings::IndexOf(const std::string& name, Kind kind) const {
  const Key* k = FindKey(name);
  BOMBARD_CHECK(k && k->kind == kind, "ask for an operator setting by its documented name and kind (OperatorSettings.cpp's key table)");
  // An unknown name gives index 0 if execution goes on past the check.
  return k ? size_t(k - Keys().data()) : 0;
}

// The reference points into the stored values: a successful LoadFile replaces them and leaves it
// dangling, so copy the text to keep it longer.
const std::string& OperatorSettings::Text(const std::string& name) const { return values_[IndexOf(name, Kind::Text)].text; }
bool OperatorSettings::Flag(const std::string& name) const { return values_[IndexOf(name, Kind::Flag)].number != 0; }
double OperatorSettings::Number(const std::string& name) const { return values_[IndexOf(name, Kind::Number)].number; }

}  // namespace bombard::platform
