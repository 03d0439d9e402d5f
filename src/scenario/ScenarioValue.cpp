/*
 * Builds tagged values, prints them and compares them for scenario checks. Each factory sets the
 * kind and the one member that belongs to it, so printing and comparing choose by kind before they
 * read a member. ParseOp turns a word into the operator that Compare takes. Compare keeps two
 * answers apart: its return says whether the comparison makes sense, and *result says whether it
 * holds.
 */
#include "scenario/ScenarioValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/base/NumberText.h"

namespace bombard::scenario {

ScenarioValue ScenarioValue::Bool(bool b) {
  ScenarioValue v;
  v.kind_ = Kind::Bool;
  v.flag_ = b;
  return v;
}

ScenarioValue ScenarioValue::Int(int64_t i) {
  ScenarioValue v;
  v.kind_ = Kind::Int;
  v.int_ = i;
  return v;
}

ScenarioValue ScenarioValue::Number(float f) {
  ScenarioValue v;
  v.kind_ = Kind::Number;
  v.num_ = f;
  return v;
}

ScenarioValue ScenarioValue::Text(std::string t) {
  ScenarioValue v;
  v.kind_ = Kind::Text;
  v.text_ = std::move(t);
  return v;
}

// Only quotes and backslashes gain a backslash; other characters, line breaks included, pass
// through as they are.
std::string QuoteText(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

std::string ScenarioValue::Format() const {
  switch (kind_) {
    case Kind::None:
      return "none";
    case Kind::Bool:
      return flag_ ? "true" : "false";
    case Kind::Int:
      return std::to_string(int_);
    case Kind::Number: {
      char buf[64];
      auto [end, ec] = platform::WriteShortest(buf, buf + sizeof buf, num_);
      return ec == std::errc() ? std::string(buf, end) : std::string("?");
    }
    case Kind::Text:
      return QuoteText(text_);
  }
  return "?";
}

const char* ScenarioValue::KindName() const {
  switch (kind_) {
    case Kind::None:
      return "none";
    case Kind::Bool:
      return "a flag";
    case Kind::Int:
    case Kind::Number:
      return "a number";
    case Kind::Text:
      return "a text";
  }
  return "?";
}

bool ScenarioValue::ParseOp(const std::string& word, CompareOp* op) {
  static const struct {
    const char* word;
    CompareOp op;
  } kOps[] = {{"==", CompareOp::Eq}, {"!=", CompareOp::Ne}, {"<", CompareOp::Lt},     {"<=", CompareOp::Le},
              {">", CompareOp::Gt},  {">=", CompareOp::Ge}, {"~=", CompareOp::Approx}};
  for (const auto& o : kOps)
    if (word == o.word) {
      *op = o.op;
      return true;
    }
  return false;
}

namespace {

template <class T>
bool Order(CompareOp op, T a, T b) {
  // Approx is listed only to cover the enum: Compare works out ~= itself and never passes it here.
  switch (op) {
    case CompareOp::Eq:
    case CompareOp::Approx:
      return a == b;
    case CompareOp::Ne:
      return a != b;
    case CompareOp::Lt:
      return a < b;
    case CompareOp::Le:
      return a <= b;
    case CompareOp::Gt:
      return a > b;
    case CompareOp::Ge:
      return a >= b;
  }
  return false;
}

}  // namespace

bool ScenarioValue::Compare(CompareOp op, const ScenarioValue& want, bool* result, std::string* error) const {
  const bool equality = op == CompareOp::Eq || op == CompareOp::Ne;
  if (is_number() && want.is_number()) {
    // Whole numbers stay in 64 bits because floats merge neighbours: 16777217 and 16777216 differ
    // here but would be equal as floats.
    if (kind_ == Kind::Int && want.kind_ == Kind::Int && op != CompareOp::Approx) {
      *result = Order(op, int_, want.int_);
      return true;
    }
    const float a = number(), b = want.number();
    if (op == CompareOp::Approx) {
      // Equal infinities need the a == b test, since their difference is NaN. For 100 and
      // 100.00005 the gap of about 0.00005 is within 0.0001, so they match; against 0 only 0
      // matches.
      const double da = a, db = b;
      *result = a == b || std::fabs(da - db) <= 1e-6 * std::max(std::fabs(da), std::fabs(db));
    } else {
      *result = Order(op, a, b);
    }
    return true;
  }
  // Must precede the kind check, so that none can be tested against any kind: none != 5 gives
  // false == false, which is true.
  if (kind_ == Kind::None || want.kind_ == Kind::None) {
    if (!equality) {
      *error = "none has no order: use == or !=";
      return false;
    }
    *result = (kind_ == want.kind_) == (op == CompareOp::Eq);
    return true;
  }
  if (kind_ != want.kind_) {
    *error = std::string("cannot compare ") + KindName() + " with " + want.KindName();
    return false;
  }
  if (!equality) {
    *error = std::string("texts and flags compare only with == or !=");
    return false;
  }
  const bool same = kind_ == Kind::Bool ? flag_ == want.flag_ : text_ == want.text_;
  *result = same == (op == CompareOp::Eq);
  return true;
}

}  // namespace bombard::scenario
