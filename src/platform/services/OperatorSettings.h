#pragma once
// Settings an operator sets, not the player: the coupon codes, the community page's address and the
// advertising service's identifiers and behaviour. One flat JSON object in
// $XDG_CONFIG_HOME/bombard/settings.json; every key has a documented default (docs/settings.md).
#include <string>
#include <vector>

namespace bombard::platform {

class OperatorSettings {
 public:
  enum class Kind { Text, Flag, Number };
  struct Key {
    const char* name;
    Kind kind;
    const char* default_text;  // Text keys
    double default_number;     // Flag (0 or 1) and Number keys
    double min, max;           // the accepted range of a Number key
    const char* meaning;
  };
  // Every key, in the documented order.
  static const std::vector<Key>& Keys();
  static const Key* FindKey(const std::string& name);

  // Every key at its default.
  OperatorSettings();

  // $XDG_CONFIG_HOME/bombard/settings.json, or ~/.config/bombard/settings.json.
  static std::string DefaultPath();
  // Reads `path` over the current values. A missing file keeps them and is no error. False with
  // `error` naming the file and the key when the file cannot be read, is not one JSON object, names
  // an unknown key or holds a value of the wrong type or range; nothing is changed then.
  bool LoadFile(const std::string& path, std::string* error);
  // Sets one key from its written form ("true", "0.5", any text). False with `error` when the key
  // is unknown or the value does not fit it.
  bool Set(const std::string& name, const std::string& value, std::string* error);

  // The value of a key of the given kind; an unknown name or kind is a programming error (asserts).
  const std::string& Text(const std::string& name) const;
  bool Flag(const std::string& name) const;
  double Number(const std::string& name) const;

  // Coupon code `n` (1 to 4).
  const std::string& Coupon(int n) const { return Text("coupon" + std::to_string(n)); }
  const std::string& CommunityUrl() const { return Text("community_url"); }

 private:
  struct Value {
    std::string text;
    double number = 0;
  };
  size_t IndexOf(const std::string& name, Kind kind) const;
  std::vector<Value> values_;  // parallel to Keys()
};

}  // namespace bombard::platform
