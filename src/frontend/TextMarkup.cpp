/*
 * Splits label text with colour tags into runs of a single colour, in one pass from left to right.
 * Plain characters gather in `current`, and tags only push or pop the colour stack, so the
 * gathered text must be flushed before each change to get the colour it was written under. A `<`
 * that starts no recognised tag stays as ordinary text.
 */
#include "frontend/TextMarkup.h"

namespace bombard::frontend {

namespace {
// The colour words a label may use instead of a hex code.
bool NamedColor(const std::string& name, platform::Color* out) {
  static const struct {
    const char* name;
    platform::Color c;
  } kNames[] = {{"red", {255, 0, 0, 255}},      {"green", {0, 128, 0, 255}},   {"blue", {0, 0, 255, 255}},
                {"yellow", {255, 255, 0, 255}}, {"white", {255, 255, 255, 255}}, {"black", {0, 0, 0, 255}},
                {"orange", {255, 165, 0, 255}}, {"cyan", {0, 255, 255, 255}},  {"grey", {128, 128, 128, 255}}};
  for (const auto& n : kNames)
    if (name == n.name) return *out = n.c, true;
  return false;
}
}  // namespace

std::vector<TextRun> ParseMarkup(const std::string& text, platform::Color base) {
  std::vector<TextRun> runs;
  // `base` is never popped, so back() is valid even after surplus closing tags.
  std::vector<platform::Color> stack{base};
  std::string current;
  auto flush = [&] {
    if (current.empty()) return;
    // Joins neighbours of equal colour: "a<color=red></color>b" yields one run, "ab".
    if (!runs.empty() && runs.back().color == stack.back()) runs.back().text += current;
    else runs.push_back({current, stack.back()});
    current.clear();
  };
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      if (text.compare(i, 7, "<color=") == 0) {
        const size_t end = text.find('>', i);
        platform::Color c;
        if (end != std::string::npos) {
          std::string value = text.substr(i + 7, end - i - 7);
          if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) value = value.substr(1, value.size() - 2);
          if (platform::Color::Parse(value, &c) || NamedColor(value, &c)) {
            flush();
            stack.push_back(c);
            i = end + 1;
            continue;
          }
        }
      } else if (text.compare(i, 8, "</color>") == 0) {
        flush();
        if (stack.size() > 1) stack.pop_back();
        i += 8;
        continue;
      }
    }
    current += text[i++];
  }
  flush();
  return runs;
}

}  // namespace bombard::frontend
