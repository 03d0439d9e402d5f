/*
 * Evaluates content expressions in a single pass: values are computed while the text is read, and
 * no syntax tree is built. Evaluate runs a Parser whose methods call one another from the loosest
 * operator to the tightest, and brackets and table rows start again at the loosest. They share the
 * read position, the nesting depth and the first error. Substitute walks a JSON value down to its
 * texts, and SubstituteText passes what stands between braces to Evaluate.
 */
#include "content/Expression.h"

#include <cctype>
#include <climits>

#include "content/ContentCheck.h"

namespace bombard::content {

using nlohmann::json;

namespace {

// A value met while evaluating: a whole number, a flag, or anything else a table cell or a quoted
// text holds.
struct Value {
  // `whole` also holds a flag, as 0 or 1, so the operators read both kinds from one field; `other`
  // counts only for Other.
  enum class Kind { Whole, Flag, Other } kind = Kind::Whole;
  long long whole = 0;
  json other;

  static Value Of(long long n) { return {Kind::Whole, n, {}}; }
  static Value Flag(bool b) { return {Kind::Flag, b ? 1 : 0, {}}; }
  // A cell becomes Whole only if it fits a long long. A fraction such as 1.5, or an unsigned
  // number above LLONG_MAX, stays Other: it can be returned or tested with == and !=, but
  // arithmetic and ordering refuse it.
  static Value Cell(json j) {
    if (j.is_number_integer() && (!j.is_number_unsigned() || j.get<unsigned long long>() <= LLONG_MAX))
      return Of(j.get<long long>());
    if (j.is_boolean()) return Flag(j.get<bool>());
    return {Kind::Other, 0, std::move(j)};
  }
  json ToJson() const {
    if (kind == Kind::Whole) return whole;
    if (kind == Kind::Flag) return whole != 0;
    return other;
  }
  std::string Describe() const {
    if (kind == Kind::Whole) return std::to_string(whole);
    if (kind == Kind::Flag) return whole ? "true" : "false";
    return Shown(other);
  }
};

// Recursive-descent parser for one expression. It holds a view of the text and references to the
// variables and the cell reader, so these must outlive it.
class Parser {
 public:
  Parser(std::string_view s, const Vars& vars, const CellReader& cells) : s_(s), vars_(vars), cells_(cells) {}

  bool Whole(Value* v, std::string* error) {
    if (!Conditional(v)) return (*error = error_), false;
    Skip();
    if (pos_ != s_.size()) return (*error = "unexpected text at \"" + std::string(s_.substr(pos_)) + "\""), false;
    return true;
  }

 private:
  std::string_view s_;
  const Vars& vars_;
  const CellReader& cells_;
  size_t pos_ = 0;
  int depth_ = 0;
  std::string error_;

  bool Fail(std::string what) {
    if (error_.empty()) error_ = std::move(what);
    return false;
  }
  void Skip() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }
  // Takes `op` when it comes next (and, for "<" and ">", is not the start of "<=" or ">=").
  bool Take(std::string_view op) {
    Skip();
    if (s_.substr(pos_, op.size()) != op) return false;
    if (op.size() == 1 && pos_ + 1 < s_.size() && s_[pos_ + 1] == '=' && (op == "<" || op == ">" || op == "!"))
      return false;
    pos_ += op.size();
    return true;
  }
  // Guards the recursion of nested brackets and operators.
  struct Deeper {
    Parser& p;
    bool ok;
    // Conditional and Unary each take a level, so a plain "1" uses two and "(1)" reaches four. The
    // destructor gives the level back even when `ok` is false, since the count was raised either
    // way.
    explicit Deeper(Parser& parser) : p(parser), ok(++parser.depth_ <= kMaxExpressionDepth) {}
    ~Deeper() { --p.depth_; }
  };
  bool TooDeep() { return Fail("nests deeper than " + std::to_string(kMaxExpressionDepth) + " levels"); }

  bool NeedWhole(const Value& v, const char* op) {
    if (v.kind == Value::Kind::Whole) return true;
    return Fail(std::string(op) + " needs whole numbers, got " + v.Describe());
  }
  bool NeedFlag(const Value& v, const char* op) {
    if (v.kind == Value::Kind::Flag) return true;
    return Fail(std::string(op) + " needs true or false (a comparison), got " + v.Describe());
  }

  // Loosest level. Both branches are evaluated as they are read, so an error in the branch not
  // chosen still fails the expression: "true ? 1 : 1/0" is a division by zero. The part after the
  // colon is again a Conditional, which lets "a ? 1 : b ? 2 : 3" chain to the right.
  bool Conditional(Value* v) {
    Deeper guard(*this);
    if (!guard.ok) return TooDeep();
    if (!Or(v)) return false;
    if (!Take("?")) return true;
    if (!NeedFlag(*v, "?")) return false;
    const bool cond = v->whole != 0;
    Value a, b;
    if (!Conditional(&a)) return false;
    if (!Take(":")) return Fail("missing : of the ?");
    if (!Conditional(&b)) return false;
    *v = cond ? std::move(a) : std::move(b);
    return true;
  }
  // No short circuit: the right side is evaluated even when the left is already true. Operand
  // kinds are checked only once an operator is found, so a lone number passes through unchanged.
  bool Or(Value* v) {
    if (!And(v)) return false;
    while (Take("||")) {
      Value r;
      if (!And(&r) || !NeedFlag(*v, "||") || !NeedFlag(r, "||")) return false;
      *v = Value::Flag(v->whole || r.whole);
    }
    return true;
  }
  bool And(Value* v) {
    if (!Compare(v)) return false;
    while (Take("&&")) {
      Value r;
      if (!Compare(&r) || !NeedFlag(*v, "&&") || !NeedFlag(r, "&&")) return false;
      *v = Value::Flag(v->whole && r.whole);
    }
    return true;
  }
  // Takes one comparison at most. In "1 < 2 < 3" the second < is left unread, and Whole reports it
  // as unexpected text.
  bool Compare(Value* v) {
    if (!Sum(v)) return false;
    static constexpr std::string_view kOps[] = {"==", "!=", "<=", ">=", "<", ">"};
    for (std::string_view op : kOps) {
      if (!Take(op)) continue;
      Value r;
      if (!Sum(&r)) return false;
      if (op == "==" || op == "!=") {
        bool same;
        // With an Other on either side the comparison is that of JSON values: a cell of 2.0 equals
        // 2, and a text against a number is unequal, not an error. A number against a flag is an
        // error.
        if (v->kind != Value::Kind::Other && r.kind != Value::Kind::Other) {
          if (v->kind != r.kind) return Fail("cannot compare " + v->Describe() + " with " + r.Describe());
          same = v->whole == r.whole;
        } else {
          same = v->ToJson() == r.ToJson();
        }
        *v = Value::Flag(op == "==" ? same : !same);
      } else {
        const std::string name(op);
        if (!NeedWhole(*v, name.c_str()) || !NeedWhole(r, name.c_str())) return false;
        const long long a = v->whole, b = r.whole;
        *v = Value::Flag(op == "<" ? a < b : op == "<=" ? a <= b : op == ">" ? a > b : a >= b);
      }
      return true;
    }
    return true;
  }
  // The loop makes it left-associative: 10 - 3 - 2 goes from 10 to 7 to 5. The builtins report an
  // overflow, which plain signed arithmetic would leave undefined.
  bool Sum(Value* v) {
    if (!Product(v)) return false;
    for (;;) {
      const bool plus = Take("+");
      if (!plus && !Take("-")) return true;
      Value r;
      if (!Product(&r) || !NeedWhole(*v, plus ? "+" : "-") || !NeedWhole(r, plus ? "+" : "-")) return false;
      long long out;
      if (plus ? __builtin_add_overflow(v->whole, r.whole, &out) : __builtin_sub_overflow(v->whole, r.whole, &out))
        return Fail("the result is too large");
      v->whole = out;
    }
  }
  // Division truncates toward zero and the remainder takes the sign of the left side: -7 / 2 is -3
  // and -7 % 2 is -1.
  bool Product(Value* v) {
    if (!Unary(v)) return false;
    for (;;) {
      const char op = Take("*") ? '*' : Take("/") ? '/' : Take("%") ? '%' : 0;
      if (!op) return true;
      const char name[2] = {op, 0};
      Value r;
      if (!Unary(&r) || !NeedWhole(*v, name) || !NeedWhole(r, name)) return false;
      long long out = 0;
      if (op == '*') {
        if (__builtin_mul_overflow(v->whole, r.whole, &out)) return Fail("the result is too large");
      } else {
        if (r.whole == 0) return Fail("division by zero");
        // The quotient would be LLONG_MAX + 1. C++ leaves both / and % undefined for this pair, so
        // it is caught before either runs.
        if (v->whole == LLONG_MIN && r.whole == -1) return Fail("the result is too large");
        out = op == '/' ? v->whole / r.whole : v->whole % r.whole;
      }
      v->whole = out;
    }
  }
  bool Unary(Value* v) {
    Deeper guard(*this);
    if (!guard.ok) return TooDeep();
    if (Take("-")) {
      if (!Unary(v) || !NeedWhole(*v, "-")) return false;
      if (v->whole == LLONG_MIN) return Fail("the result is too large");
      v->whole = -v->whole;
      return true;
    }
    if (Take("!")) {
      if (!Unary(v) || !NeedFlag(*v, "!")) return false;
      v->whole = !v->whole;
      return true;
    }
    return Primary(v);
  }
  bool Primary(Value* v) {
    Skip();
    if (pos_ >= s_.size()) return Fail("expected a number or a name");
    const char c = s_[pos_];
    if (c == '(') {
      ++pos_;
      if (!Conditional(v)) return false;
      if (!Take(")")) return Fail("missing )");
      return true;
    }
    if (c == '\'') {
      const size_t end = s_.find('\'', pos_ + 1);
      if (end == std::string_view::npos) return Fail("a text in ' ' is not closed");
      *v = {Value::Kind::Other, 0, json(std::string(s_.substr(pos_ + 1, end - pos_ - 1)))};
      pos_ = end + 1;
      return true;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      long long n = 0;
      while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
        if (__builtin_mul_overflow(n, 10LL, &n) || __builtin_add_overflow(n, (long long)(s_[pos_] - '0'), &n))
          return Fail("number too large");
        ++pos_;
      }
      *v = Value::Of(n);
      return true;
    }
    const std::string name = Name();
    if (name.empty()) return Fail("expected a number or a name at \"" + std::string(s_.substr(pos_)) + "\"");
    // Name does not skip spaces, so TABLE.COLUMN must be written without a space around the dot;
    // Take allows one before the bracket. The row is a full expression and may itself read a cell.
    if (pos_ < s_.size() && s_[pos_] == '.') {
      ++pos_;
      const std::string column = Name();
      if (column.empty() || !Take("[")) return Fail("a table cell is TABLE.COLUMN[ROW]");
      Value row;
      if (!Conditional(&row)) return false;
      if (!Take("]")) return Fail("missing ] of " + name + "." + column);
      if (row.kind != Value::Kind::Whole)
        return Fail("the row of " + name + "." + column + " must be a whole number, got " + row.Describe());
      json cell;
      std::string why;
      if (!cells_ || !cells_(name, column, row.whole, &cell, &why)) return Fail(why.empty() ? "no tables here" : why);
      *v = Value::Cell(std::move(cell));
      return true;
    }
    if (name == "true" || name == "false") {
      *v = Value::Flag(name == "true");
      return true;
    }
    auto it = vars_.find(name);
    if (it == vars_.end()) return Fail("unknown variable " + name);
    *v = Value::Of(it->second);
    return true;
  }
  std::string Name() {
    const size_t start = pos_;
    while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_')) ++pos_;
    return std::string(s_.substr(start, pos_ - start));
  }
};

}  // namespace

bool Evaluate(std::string_view expr, const Vars& vars, const CellReader& cells, json* out, std::string* error) {
  Parser p(expr, vars, cells);
  Value v;
  std::string why;
  if (!p.Whole(&v, &why)) {
    *error = "in {" + std::string(expr.substr(0, 80)) + (expr.size() > 80 ? "..." : "") + "}: " + why;
    return false;
  }
  *out = v.ToJson();
  return true;
}

bool SubstituteText(const std::string& in, const Vars& vars, const CellReader& cells, json* out, std::string* error) {
  const size_t first = in.find('{');
  if (first == std::string::npos) {
    *out = in;
    return true;
  }
  // One pair of braces around the entire text. With N = 3, "{N}" gives the number 3 and "Bar{N}"
  // the text "Bar3"; "{N}{N}" has a second { and so goes to the loop below, giving "33".
  if (first == 0 && in.back() == '}' && in.find('{', 1) == std::string::npos && in.find('}') == in.size() - 1)
    return Evaluate(std::string_view(in).substr(1, in.size() - 2), vars, cells, out, error);
  std::string result = in.substr(0, first);
  size_t i = first;
  while (i < in.size()) {
    if (in[i] != '{') {
      result += in[i++];
      continue;
    }
    const size_t end = in.find('}', i);
    if (end == std::string::npos) {
      *error = "unclosed { in \"" + in.substr(0, 80) + "\"";
      return false;
    }
    json v;
    if (!Evaluate(std::string_view(in).substr(i + 1, end - i - 1), vars, cells, &v, error)) return false;
    // A text goes in as it is, since dump would put it in quotes; flags and other values take
    // their JSON form.
    if (v.is_string()) result += v.get<std::string>();
    else if (v.is_number_integer()) result += std::to_string(v.get<long long>());
    else result += v.dump();
    i = end + 1;
  }
  *out = std::move(result);
  return true;
}

// Works in place, so after a failure some texts may be replaced already. Replaced values are not
// scanned again: braces in a text from a table cell stay.
bool Substitute(json& value, const Vars& vars, const CellReader& cells, std::string* error) {
  if (value.is_string()) {
    if (value.get_ref<const std::string&>().find('{') == std::string::npos) return true;
    json out;
    if (!SubstituteText(value.get<std::string>(), vars, cells, &out, error)) return false;
    value = std::move(out);
    return true;
  }
  if (value.is_array()) {
    for (auto& e : value)
      if (!Substitute(e, vars, cells, error)) return false;
    return true;
  }
  if (value.is_object()) {
    // The test also meets `value` itself, so an object still holding its own repeat comes back
    // unchanged.
    if (value.contains("repeat")) return true;  // a nested repeat keeps its texts for its own expansion
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (it.key() == "children") continue;
      if (!Substitute(it.value(), vars, cells, error)) return false;
    }
  }
  return true;
}

}  // namespace bombard::content
