#include "state/DataController.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "state/GeneralText.h"

namespace bombard {

using platform::Scene;
using platform::StoreKey;

namespace {

// Each BOMBARD_KEY entry of the included list becomes one row, with its name turned into a string.
// Row `i` belongs to handle `keys_[i]`, so the order of the list matters.
const KeyInfo kKeys[] = {
#define BOMBARD_KEY(name, type, def) {#name, KeyType::type, float(def)},
#include "state/DataKeys.def"
};

// Indexed by the numeric value of Family, so the order here must follow that enum.
constexpr const char* kFamilyPrefix[4] = {"Bomb", "Airplane", "Relic", "First_Boss"};

// Remembers the controller Instance last returned; it does not own it.
DataController* g_cached = nullptr;

}  // namespace

// The properties are store keys, read and written as such; the two roll operations are public too.
void DataController::Describe(platform::Describer<DataController>& d) {
  d.op("CriticalperRandom", &DataController::CriticalperRandom)
      .op("Drone_CriticalperRandom", &DataController::Drone_CriticalperRandom);
}

DataController::DataController(const DataController& other) : Behaviour(other) {
  store_ = other.store_;
  scene_ = nullptr;
  for (int i = 0; i < kKeyCount; ++i) keys_[i] = other.keys_[i];
  for (auto& row : family_)
    for (auto& k : row) k = StoreKey{};
}

DataController::~DataController() {
  // Without this, Instance would read the scene of a destroyed object.
  if (g_cached == this) g_cached = nullptr;
}

void DataController::Created() {
  scene_ = &scene();
  Bind(&scene().store());
}

void DataController::Bind(platform::SettingsStore* store) {
  store_ = store;
  for (int i = 0; i < kKeyCount; ++i) keys_[i] = store->Key(kKeys[i].name);
  for (auto& row : family_)
    for (auto& k : row) k = StoreKey{};
}

DataController& DataController::Instance() {
  Scene* scene = Scene::Current();
  if (g_cached && g_cached->scene_ == scene) return *g_cached;
  g_cached = nullptr;
  if (scene) {
    if (auto* found = scene->Find<DataController>()) {
      if (!found->store_ || found->scene_ != scene) {
        found->scene_ = scene;
        found->Bind(&scene->store());
      }
      g_cached = found;
      return *found;
    }
    platform::GameObject* o = scene->CreateObject("DataController");
    auto* dc = o->Add<DataController>();
    // Not part of any frame's update list until the scene sweeps it in; it has no frame step anyway.
    dc->scene_ = scene;
    dc->Bind(&scene->store());
    g_cached = dc;
    return *dc;
  }
  // No scene at all: there is no store to read, so this is a programming mistake.
  platform::CheckFailed(__FILE__, __LINE__, "a loaded scene",
                        "DataController::Instance() needs a loaded scene: load one through the Engine first");
}

std::string DataController::BuiltKey(Family f, float index) {
  return std::string(kFamilyPrefix[int(f)]) + GeneralText(index);
}

StoreKey DataController::FamilyKey(Family f, float index) const {
  const int i = int(index);
  // Whole indexes from 0 up to the cache size have a slot. An index of 2.5 truncates to 2, fails
  // the comparison and is looked up by its built name on each call, so it cannot share the slot of
  // 2.
  if (float(i) == index && i >= 0 && i < kFamilyCache) {
    StoreKey& k = family_[int(f)][i];
    if (!k.valid()) k = store_->Key(BuiltKey(f, index));
    return k;
  }
  return store_->Key(BuiltKey(f, index));
}

// A family value that was never stored reads as 0.
float DataController::Get(Family f, float index) const { return store_->GetFloat(FamilyKey(f, index), 0); }

void DataController::Set(Family f, float index, float value) { store_->SetFloat(FamilyKey(f, index), value); }

void DataController::CriticalperRandom() { CriticalperRandomIndex(scene().random().Range(1.0f, 100.01f)); }

void DataController::Drone_CriticalperRandom() {
  Drone_CriticalperRandomIndex(scene().random().Range(1.0f, 100.01f));
}

const KeyInfo* DataController::Keys() { return kKeys; }

// Matches whole names in the table; a built family key gives null unless the table lists it too.
const KeyInfo* DataController::FindKey(std::string_view name) {
  for (const KeyInfo& k : kKeys)
    if (name == k.name) return &k;
  return nullptr;
}

bool DataController::IsFamilyKey(std::string_view name) {
  for (const char* prefix : kFamilyPrefix) {
    const std::string_view p(prefix);
    if (name.size() > p.size() && name.substr(0, p.size()) == p) {
      const std::string_view rest = name.substr(p.size());
      int v = 0;
      // The number must fill the rest of the name and fit an int: "Bomb12" passes, while "Bomb",
      // "Bomb2.5" and "Bomb-1" do not.
      auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), v);
      if (ec == std::errc() && ptr == rest.data() + rest.size() && v >= 0) return true;
    }
  }
  return false;
}

namespace {

// Keys stored directly, outside the property table.
// "Goal_Step": the new player's goals passed (the goal line under the currency bar).
// "Volume_Effects", "Volume_Music": the player's volume sliders, 0 to 1.
constexpr const char* kDirectKeys[] = {"agree", "Goal_Step", "Volume_Effects", "Volume_Music"};
constexpr const char* kDirectFamilies[] = {"shop_buy_check"};  // + a whole number in decimal

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A number as an index is written into a built key: an optional sign, digits with an optional
// fraction, an optional exponent.
bool IndexText(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.')
    for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ++digits;
  // At least one digit is needed before or after the point, so "." is refused. "-1.5E+07" passes,
  // and "1e" fails below because its exponent has no digits.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    if (++i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (i >= s.size()) return false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  }
  return i == s.size();
}

}  // namespace

// Wider than IsFamilyKey: since family indexes are floats, a sign, a fraction or an exponent is
// accepted after the prefix. The directly stored keys count as well.
bool DataController::IsGameKey(std::string_view name) {
  if (FindKey(name)) return true;
  for (const char* prefix : kFamilyPrefix) {
    const std::string_view p(prefix);
    if (name.size() > p.size() && name.substr(0, p.size()) == p && IndexText(name.substr(p.size()))) return true;
  }
  for (const char* key : kDirectKeys)
    if (name == key) return true;
  for (const char* prefix : kDirectFamilies) {
    const std::string_view p(prefix);
    if (name.size() > p.size() && name.substr(0, p.size()) == p && AllDigits(name.substr(p.size()))) return true;
  }
  return false;
}

double DataController::ReadAsGame(platform::SettingsStore& store, std::string_view name) {
  return ReadAsGame(store, FindKey(name), store.Key(name));
}

double DataController::ReadAsGame(const platform::SettingsStore& store, const KeyInfo* k, StoreKey key) {
  if (k) {
    const platform::StoredType t = store.Type(key);
    if (k->type == KeyType::Integer) {
      if (t == platform::StoredType::Number) {
        const float v = store.GetFloat(key, 0);
        if (v > -2147483648.0f && v < 2147483648.0f) return int32_t(v);
      }
      return store.GetInt(key, int32_t(k->default_value));
    }
    if (t == platform::StoredType::Integer) return store.GetInt(key, 0);
    return store.GetFloat(key, k->default_value);
  }
  // A key outside the table ("agree", "shop_buy_check" + n, a built family key) is read as stored.
  if (store.Type(key) == platform::StoredType::Integer) return store.GetInt(key, 0);
  return store.GetFloat(key, 0.0f);
}

}  // namespace bombard
