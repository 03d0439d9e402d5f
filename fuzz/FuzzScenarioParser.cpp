// The scenario language's reader: lines, words, literals and addresses, on any bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scenario/ScenarioParser.h"

using namespace bombard::scenario;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<Word> words;
  for (std::string_view line : ScenarioParser::Lines(text)) {
    std::string error;
    // A line that fails to split is skipped, and the lines after it are still read.
    if (!ScenarioParser::SplitLine(line, &words, &error)) continue;
    for (const Word& w : words) {
      ScenarioValue v;
      // Results are ignored here and below: a refused word is a normal outcome, and the target
      // looks only for crashes.
      ScenarioParser::ParseLiteral(w, &v, &error);
      if (!w.quoted) {
        ScenarioAddress a;
        ScenarioParser::ParseAddress(w.text, &a, &error);
        ScenarioParser::LooksNumeric(w.text);
      }
    }
  }
  return 0;
}
