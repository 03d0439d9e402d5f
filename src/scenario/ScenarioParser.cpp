/*
 * Splits scenario text into lines and words, and turns single words into values or object
 * addresses. The steps build on each other: Lines cuts the text, SplitLine cuts a line into words
 * and notes which were quoted, and ParseLiteral uses that note to keep quoted words as text.
 * ParseAddress checks the form of an address alone; whether its names exist is settled later
 * against the scene.
 */
#include "scenario/ScenarioParser.h"

#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>

#include "platform/base/NumberText.h"

namespace bombard::scenario {

// Clears `words` first and fills it as it goes, so after an error it may hold the words before the
// bad one. The line `set RunnerProbe.title "a b" # note` gives three words, the last being a b,
// marked as quoted.
bool ScenarioParser::SplitLine(std::string_view line, std::vector<Word>* words, std::string* error) {
  words->clear();
  if (line.size() > kMaxLineLength) {
    *error = "line is longer than " + std::to_string(kMaxLineLength) + " characters";
    return false;
  }
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    Word w;
    if (c == '"') {
      // The mark is what tells "true" in quotes, a text, from a bare true, a flag. It also lets ""
      // through as an empty word.
      w.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char q = line[i++];
        if (q == '"') {
          closed = true;
          break;
        }
        if (q == '\\') {
          // The first test also catches a backslash at the very end of the line, where there is no
          // next character to look at.
          if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
            *error = "bad escape in a quoted text (only \\\" and \\\\ are allowed)";
            return false;
          }
          w.text += line[i++];
          continue;
        }
        w.text += q;
      }
      if (!closed) {
        *error = "unterminated quote";
        return false;
      }
      // Refuses "a"b, which could be meant as one word or two. A # may follow directly and starts
      // a comment.
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
        *error = "a quoted text must be followed by a space";
        return false;
      }
    } else {
      // A # inside a word (OBJ#k) is part of it; one after a space starts a comment.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        if (line[i] == '"') {
          *error = "a quote inside a word; put a space before it";
          return false;
        }
        w.text += line[i++];
      }
    }
    words->push_back(std::move(w));
  }
  return true;
}

// The lines are views into `text`, so the caller must keep it alive. Empty lines are kept, so that
// positions match line numbers, while a final newline adds none: "a\n\nb\n" gives a, an empty line
// and b.
std::vector<std::string_view> ScenarioParser::Lines(std::string_view text) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    start = end + 1;
  }
  return out;
}

// Checks the form of the whole word without converting it. Digits on one side of the point are
// enough, so ".5" and "5." pass; ".", "1e" and "inf" do not.
bool ScenarioParser::LooksNumeric(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exp = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++exp;
    if (exp == 0) return false;
  }
  return i == s.size();
}

// False has two meanings: with `error` untouched the word is simply not a literal, and with
// `error` set it is a number out of range. A caller that tells them apart needs `error` to be
// empty beforehand.
bool ScenarioParser::ParseLiteral(const Word& word, ScenarioValue* out, std::string* error) {
  if (word.quoted) {
    *out = ScenarioValue::Text(word.text);
    return true;
  }
  const std::string& t = word.text;
  if (t == "true" || t == "false") {
    *out = ScenarioValue::Bool(t == "true");
    return true;
  }
  if (t == "none") {
    *out = ScenarioValue();
    return true;
  }
  if (!LooksNumeric(t)) return false;
  const bool whole = t.find_first_of(".eE") == std::string::npos;
  if (whole) {
    // from_chars does not accept a leading plus, so it is stepped over.
    const char* begin = t.data() + (t[0] == '+' ? 1 : 0);
    int64_t v = 0;
    auto [ptr, ec] = std::from_chars(begin, t.data() + t.size(), v);
    // A whole number too large for int64_t, such as 9223372036854775808, is not refused but falls
    // through and is read as a floating-point number.
    if (ec == std::errc() && ptr == t.data() + t.size()) {
      *out = ScenarioValue::Int(v);
      return true;
    }
  }
  double d = 0;
  auto [ptr, ec] = platform::ReadNumber(t.data() + (t[0] == '+' ? 1 : 0), t.data() + t.size(), d);
  // The result is stored as a float, so the limit is the float's: 1e39 fits a double but is
  // refused here.
  if (ec != std::errc() || ptr != t.data() + t.size() || !std::isfinite(d) || std::fabs(d) > FLT_MAX) {
    *error = "number " + t + " is out of range";
    return false;
  }
  *out = ScenarioValue::Number(float(d));
  return true;
}

namespace {

bool IsNameChar(char c) { return c != '.' && c != '[' && c != ']' && c != '#' && c != '"'; }

// Reads a name at `s[*i]`, stopping at . [ ] #.
std::string ReadName(const std::string& s, size_t* i) {
  const size_t start = *i;
  while (*i < s.size() && IsNameChar(s[*i])) ++*i;
  return s.substr(start, *i - start);
}

// Needs one to nine digits. Nine digits fit the target type with room to spare, so the conversion
// cannot overflow and its result is not checked.
bool ReadIndex(const std::string& s, size_t* i, int64_t* out) {
  const size_t start = *i;
  while (*i < s.size() && std::isdigit(static_cast<unsigned char>(s[*i]))) ++*i;
  if (*i == start || *i - start > 9) return false;  // at most 999999999
  std::from_chars(s.data() + start, s.data() + *i, *out);
  return true;
}

}  // namespace

// One cursor moves through the text, and each optional piece may be the last.
// RunnerProbe.parts[1].visible gives the class RunnerProbe, field parts, index 1 and property
// visible. In RunnerProbe.visible the last name lands in `field`, since only the scene can tell a
// field from a property.
bool ScenarioParser::ParseAddress(const std::string& text, ScenarioAddress* out, std::string* error) {
  *out = ScenarioAddress{};
  out->text = text;
  auto fail = [&](const std::string& why) {
    *error = "bad object address \"" + text + "\": " + why;
    return false;
  };
  size_t i = 0;
  out->cls = ReadName(text, &i);
  if (out->cls.empty()) return fail("it must start with a behaviour class name");
  if (i < text.size() && text[i] == '#') {
    ++i;
    if (!ReadIndex(text, &i, &out->nth)) return fail("# must be followed by a whole number");
  }
  if (i == text.size()) return true;
  if (text[i] != '.') return fail("unexpected '" + std::string(1, text[i]) + "'");
  ++i;
  out->field = ReadName(text, &i);
  if (out->field.empty()) return fail("a field name must follow the '.'");
  if (i < text.size() && text[i] == '[') {
    ++i;
    if (!ReadIndex(text, &i, &out->index)) return fail("[ must hold a whole number index");
    if (i >= text.size() || text[i] != ']') return fail("missing ']'");
    ++i;
  }
  if (i == text.size()) return true;
  if (text[i] != '.') return fail("unexpected '" + std::string(1, text[i]) + "'");
  ++i;
  out->prop = ReadName(text, &i);
  if (out->prop.empty()) return fail("a property name must follow the '.'");
  // ReadName stops at a separator, so anything left over is a further piece, as in A.b.c.d or
  // A.b.c[0].
  if (i != text.size()) return fail("nothing may follow the property");
  return true;
}

}  // namespace bombard::scenario
