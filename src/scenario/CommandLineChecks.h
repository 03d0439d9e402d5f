#pragma once
// Checks shared by every command-line option of one kind, so that no option takes a value the others
// refuse: file names are never empty, numbers are plain decimals.
#include <cctype>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "platform/base/MessageText.h"

namespace bombard::scenario {

// Whether `text` is a plain decimal number: an optional sign, digits with an optional point, an
// optional exponent. No hexadecimal, octal or binary prefix, no "nan" or "inf", no spaces, and not
// longer than any number an option takes could be written.
inline bool IsDecimal(const std::string& text) {
  if (text.size() > 64) return false;
  size_t i = 0, digits = 0;
  auto run = [&] {
    size_t n = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++n;
    return n;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  digits += run();
  if (i < text.size() && text[i] == '.') {
    ++i;
    digits += run();
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (run() == 0) return false;
  }
  return i == text.size();
}

// Every numeric option: a decimal number (the option's own range is checked as well).
inline const CLI::Validator kDecimal(
    [](std::string& text) -> std::string {
      return IsDecimal(text) ? "" : "must be a decimal number, not " + platform::Quoted(text);
    },
    "", "decimal");

// Every option that names a file or a folder: an empty name is an error, never the default.
inline const CLI::Validator kFileName(
    [](std::string& text) -> std::string { return text.empty() ? "must name a file, not be empty" : ""; }, "",
    "file name");

// An option that takes one of a few words; the message shows a long wrong value cut.
inline CLI::Validator OneOf(std::vector<std::string> words) {
  return CLI::Validator(
      [words](std::string& text) -> std::string {
        for (const std::string& w : words)
          if (text == w) return "";
        std::string list;
        for (const std::string& w : words) list += (list.empty() ? "" : ", ") + w;
        return "must be one of " + list + ", not " + platform::Quoted(text);
      },
      "", "one of");
}

}  // namespace bombard::scenario
