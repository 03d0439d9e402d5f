#pragma once
// The game-state facade: one property per stored key, read and written at the moment of access.
// Every caller reaches it through DataController::Instance().
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Check.h"
#include "platform/engine/Behaviour.h"
#include "platform/store/SettingsStore.h"

namespace bombard {

enum class KeyType : uint8_t { Number, Integer };

// One row of the key table: name, type and the value a read gives while the key is absent.
struct KeyInfo {
  const char* name;
  KeyType type;
  float default_value;
};

// The numbered families whose keys are also built at run time from a prefix and an index.
enum class Family : uint8_t { Bomb, Airplane, Relic, First_Boss };

class DataController : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(DataController)
  DataController() = default;
  DataController(const DataController& other);
  ~DataController() override;
  bool WantsFrame() const override { return false; }
  void Created() override;

  // The shared controller of the current scene: the cached one, else the one the scene carries,
  // else a new object named "DataController" created for it.
  static DataController& Instance();

  // Key indexes, in table order.
  enum KeyIndex : int32_t {
#define BOMBARD_KEY(name, type, def) k_##name,
#include "state/DataKeys.def"
    kKeyCount
  };

  // One read and one write accessor per key, named after it.
#define BOMBARD_KEY(name, type, def) BOMBARD_ACCESSOR_##type(name, def)
#define BOMBARD_ACCESSOR_Number(name, def)                                                  \
  float name() const { return ReadNumber(k_##name, def); }                                  \
  void name(float v) { store_->SetFloat(keys_[k_##name], v); }
#define BOMBARD_ACCESSOR_Integer(name, def)                                                 \
  int32_t name() const { return ReadInteger(k_##name, def); }                               \
  void name(int32_t v) { store_->SetInt(keys_[k_##name], v); }
#include "state/DataKeys.def"
#undef BOMBARD_ACCESSOR_Number
#undef BOMBARD_ACCESSOR_Integer
  // A Number key read and written by its index, as its named property reads and writes it: for
  // code driven by a table of keys (the upgrade lines).
  float Number(KeyIndex k) const {
    BOMBARD_CHECK(IsNumberKey(k), "read Integer keys through their named property");
    return ReadNumber(k, kNumberDefaults[k]);
  }
  void Number(KeyIndex k, float v) {
    BOMBARD_CHECK(IsNumberKey(k), "write Integer keys through their named property");
    store_->SetFloat(keys_[k], v);
  }
  // Whether `k` is a key of the table stored as a Number.
  static bool IsNumberKey(KeyIndex k) { return k >= 0 && k < kKeyCount && Keys()[k].type == KeyType::Number; }

  // A family member by built key ("Bomb" + n): the same value as the named property.
  float Get(Family f, float index) const;
  void Set(Family f, float index, float value);
  // The key a family member is stored under ("First_Boss" + 35 is "First_Boss35").
  static std::string BuiltKey(Family f, float index);

  // Draws a new critical roll (1 to 100.01, both included) for a bomb hit / a drone hit.
  void CriticalperRandom();
  void Drone_CriticalperRandom();

  // The key table.
  static const KeyInfo* FindKey(std::string_view name);
  static const KeyInfo* Keys();
  // Whether `name` is a numbered family's prefix followed by a whole index ("First_Boss35").
  static bool IsFamilyKey(std::string_view name);
  // Whether the game reads or writes `name`: a key of the table, a numbered family's prefix with
  // any index it can build (also negative or fractional, "Bomb-1"), or one stored directly ("agree",
  // "shop_buy_check" + n). Tools (the scenario runner, the session recorder) ask here.
  static bool IsGameKey(std::string_view name);
  // What the game reads for `name`: the stored value, or the table default, or 0 for another key.
  static double ReadAsGame(platform::SettingsStore& store, std::string_view name);
  // The same for a key already looked up: its row of the table (null when outside it) and its handle.
  static double ReadAsGame(const platform::SettingsStore& store, const KeyInfo* k, platform::StoreKey key);

 private:
  // A value stored in the other type (a tool or an older save wrote it so) still reads as the
  // stored value rather than silently as the default.
  float ReadNumber(KeyIndex k, float def) const {
    // Every key of the table is resolved when the controller binds, so its slot is always there.
    const platform::StoreSlot& s = *keys_[k].slot;
    if (s.type == platform::StoredType::Number) return s.number;
    return s.type == platform::StoredType::Integer ? float(s.integer) : def;
  }
  int32_t ReadInteger(KeyIndex k, int32_t def) const {
    const platform::StoreSlot& s = *keys_[k].slot;
    if (s.type == platform::StoredType::Integer) return s.integer;
    if (s.type == platform::StoredType::Number && s.number > -2147483648.0f && s.number < 2147483648.0f)
      return int32_t(s.number);  // truncated toward zero, as every stored index is
    return def;
  }
  // Each key's default as a float, by index (what Number(k) reads while the key is absent).
  static constexpr float kNumberDefaults[kKeyCount] = {
#define BOMBARD_KEY(name, type, def) float(def),
#include "state/DataKeys.def"
  };

  void Bind(platform::SettingsStore* store);
  platform::StoreKey FamilyKey(Family f, float index) const;

  static constexpr int kFamilyCache = 64;
  platform::SettingsStore* store_ = nullptr;
  platform::Scene* scene_ = nullptr;
  platform::StoreKey keys_[kKeyCount];
  mutable platform::StoreKey family_[4][kFamilyCache];
};

}  // namespace bombard
