#pragma once
// Checks shared by every command-line option of one kind, so that no option takes a value the others
// refuse: file names are never empty, numbers are plain decimals.
#include <cctype>
#include <string>

#include <CLI/CLI.hpp>

#include "platform/base/MessageText.h"

namespace bombard::scenario {

// Whether `text` is a plain decimal number: an optional sign, digits with an optional point, an
// optional exponent. No hexadecimal, octal or binary prefix, no "nan" or "inf", no spaces.
inline bool IsDecimal(const std::string& text) {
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

}  // namespace bombard::scenario
