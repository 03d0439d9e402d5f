#pragma once
// Pieces of the messages the game prints about outside input (files, settings, the command line).
#include <cstddef>
#include <string>
#include <string_view>

namespace bombard::platform {

// `text` as it is shown in a message: cut after kShownBytes bytes (never inside a UTF-8 character),
// with how long it really is, so that a megabyte-long value cannot bury the message.
constexpr size_t kShownBytes = 160;
inline std::string Shown(std::string_view text) {
  if (text.size() <= kShownBytes) return std::string(text);
  size_t cut = kShownBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

// `text` in double quotes, cut as Shown() does.
inline std::string Quoted(std::string_view text) { return "\"" + Shown(text) + "\""; }

// "1 value", "2 values": a count with its noun, singular or plural (nouns that add an "s").
inline std::string CountOf(size_t n, std::string_view noun) {
  return std::to_string(n) + " " + std::string(noun) + (n == 1 ? "" : "s");
}

}  // namespace bombard::platform
