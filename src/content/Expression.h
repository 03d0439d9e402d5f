#pragma once
// The expressions of content texts, `{EXPR}`: whole numbers, the repeat variables, table cells
// `TABLE.COLUMN[EXPR]`, texts in single quotes, + - * / % (checked: an overflow is an error),
// comparisons == != < <= > >= (true or false), ! && ||, and the conditional `COND ? A : B`.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace bombard::content {

// The repeat variables in effect, by name.
using Vars = std::map<std::string, long long, std::less<>>;

// Reads cell `row` of a table column; false with `error` when there is no such table, column or row.
using CellReader =
    std::function<bool(const std::string& table, const std::string& column, long long row, nlohmann::json* out,
                       std::string* error)>;

// Evaluates `expr` (without its braces). The value keeps its type: a whole number, true or false,
// or a table cell as it stands. False with `error` (what is wrong, without the place).
bool Evaluate(std::string_view expr, const Vars& vars, const CellReader& cells, nlohmann::json* out,
              std::string* error);

// Replaces every {EXPR} of `text`. A text that is exactly one {EXPR} becomes the value itself (a
// number stays a number, a comparison a flag); otherwise the values are written into the text.
bool SubstituteText(const std::string& text, const Vars& vars, const CellReader& cells, nlohmann::json* out,
                    std::string* error);

// Substitutes every text inside `value`, except under "children" (nested nodes) and inside any
// object that has its own "repeat" (expanded later with its own variable).
bool Substitute(nlohmann::json& value, const Vars& vars, const CellReader& cells, std::string* error);

}  // namespace bombard::content
