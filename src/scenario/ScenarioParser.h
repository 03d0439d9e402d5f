#pragma once
// The scenario file syntax: words, literals, addresses and operators, one line at a time.
#include <string>
#include <string_view>
#include <vector>

#include "scenario/ScenarioAddress.h"
#include "scenario/ScenarioValue.h"

namespace bombard::scenario {

// One word of a line; a quoted word is always a text, whatever it spells.
struct Word {
  std::string text;
  bool quoted = false;
};

class ScenarioParser {
 public:
  // Longest line accepted; a longer one is an error rather than a slow parse.
  static constexpr size_t kMaxLineLength = 16384;

  // Splits a line into words: spaces separate, "..." quotes (with \" and \\), # starts a comment.
  // False with `error` for an unterminated quote, a bad escape or an overlong line.
  static bool SplitLine(std::string_view line, std::vector<Word>* words, std::string* error);
  // Splits a whole file into its lines (\n, \r\n).
  static std::vector<std::string_view> Lines(std::string_view text);

  // A literal: "text", true, false, none or a decimal number (whole numbers stay whole). False when
  // the word is none of these; `error` says why for a malformed or out-of-range number.
  static bool ParseLiteral(const Word& word, ScenarioValue* out, std::string* error);
  // Whether an unquoted word spells a decimal number (digits, optional sign, point and exponent).
  static bool LooksNumeric(std::string_view text);
  // Parses OBJ[#k][.FIELD[[i]][.PROP]]. False with `error` for a malformed address.
  static bool ParseAddress(const std::string& text, ScenarioAddress* out, std::string* error);
};

}  // namespace bombard::scenario
