#pragma once
// A value a scenario reads, writes or checks: nothing, a flag, a whole number, a number or a text.
#include <cstdint>
#include <string>

namespace bombard::scenario {

enum class CompareOp : uint8_t { Eq, Ne, Lt, Le, Gt, Ge, Approx };

class ScenarioValue {
 public:
  enum class Kind : uint8_t { None, Bool, Int, Number, Text };

  ScenarioValue() = default;
  static ScenarioValue Bool(bool b);
  static ScenarioValue Int(int64_t i);
  static ScenarioValue Number(float f);
  static ScenarioValue Text(std::string t);

  Kind kind() const { return kind_; }
  bool is_number() const { return kind_ == Kind::Int || kind_ == Kind::Number; }
  bool flag() const { return flag_; }
  int64_t integer() const { return int_; }
  // The value as a single-precision number (whole numbers converted); 0 for other kinds.
  float number() const { return kind_ == Kind::Int ? float(int_) : num_; }
  const std::string& text() const { return text_; }

  // How the value is printed: none, true, 12, 0.005 (shortest exact form), "text" (quoted, escaped).
  std::string Format() const;
  // What kind of value this is, for messages ("a number", "a text", ...).
  const char* KindName() const;

  // Parses ==, !=, <, <=, >, >=, ~=; false for any other word.
  static bool ParseOp(const std::string& word, CompareOp* op);
  // Compares this (what was found) with `want` by `op`. False with `error` when the two cannot be
  // compared (a number with a text, an order on texts or flags). Whole numbers compare exactly,
  // other numbers as single-precision values; ~= allows a relative difference of 1e-6.
  bool Compare(CompareOp op, const ScenarioValue& want, bool* result, std::string* error) const;

 private:
  Kind kind_ = Kind::None;
  bool flag_ = false;
  int64_t int_ = 0;
  float num_ = 0;
  std::string text_;
};

// A text in double quotes with " and \ escaped, as a scenario writes it.
std::string QuoteText(const std::string& text);

}  // namespace bombard::scenario
