// Prints the game's number texts for a table of values: gold as the player reads it, the export
// file, the scenario runner's numbers, and numbers read back from text. Built for the desktop and
// for the web; the test compares the two outputs byte for byte.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "platform/base/NumberText.h"
#include "platform/store/StoreText.h"
#include "scenario/ScenarioParser.h"
#include "scenario/ScenarioValue.h"
#include "state/FormatGold.h"

namespace {

float FromBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// The error by name: the numbers behind std::errc differ between C libraries.
const char* ErrorName(std::errc ec) {
  if (ec == std::errc()) return "none";
  if (ec == std::errc::result_out_of_range) return "out-of-range";
  if (ec == std::errc::invalid_argument) return "invalid";
  return "other";
}

}  // namespace

int main() {
  using namespace bombard;
  std::vector<float> values = {0.0f, -0.0f, 0.1f, 0.5f, 1.0f, 1.5f, 9.99f, 99.5f, 9999.0f, 10000.0f, 12345.0f,
                               100000.0f, 123456.7f, 1e7f, 16777216.0f, 1e15f, 1.2345679e20f, 9.9e31f, 1e36f,
                               std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(), -12345.678f, 3.0e-5f};
  // Spread over every binary exponent: a fixed walk through the bit patterns.
  for (uint32_t bits = 0x00000001u; bits < 0x7f800000u; bits += 0x00A5A5A5u) values.push_back(FromBits(bits));
  std::vector<platform::StoreTextRow> rows;
  for (float v : values) {
    const std::string gold = FormatGold(v);
    std::printf("%08x gold \"%s\" shortest %s double %s exponent ", unsigned(Bits(v)), gold.c_str(),
                platform::ShortestText(v).c_str(), platform::ShortestText(double(v) * 1.1).c_str());
    char e[64];
    std::fwrite(e, 1, platform::WriteExponent(e, e + sizeof e, double(v), 14).ptr - e, stdout);
    std::printf(" scenario %s\n", scenario::ScenarioValue::Number(v).Format().c_str());
    if (std::isfinite(v)) rows.push_back({"k" + std::to_string(rows.size()), platform::StoredType::Number, v, 0});
  }
  std::fputs(platform::FormatStoreText(rows).c_str(), stdout);
  for (const char* text : {"0.1", "1e5", "1e-50", "1e50", "3.4028235e38", "3.4028236e38", "1e-45", "7e-46", "-0",
                           "123456.7", "1.", ".5", "0x10", "inf", "nan", "1e", "+1", "2.5e-3x"}) {
    float f = -7;
    double d = -7;
    const auto rf = platform::ReadNumber(text, text + std::strlen(text), f);
    const auto rd = platform::ReadNumber(text, text + std::strlen(text), d);
    std::printf("read \"%s\": float %08x error %s used %d, double %s error %s used %d\n", text, unsigned(Bits(f)),
                ErrorName(rf.ec), int(rf.ptr - text), platform::ShortestText(d).c_str(), ErrorName(rd.ec),
                int(rd.ptr - text));
    scenario::ScenarioValue value;
    std::string error;
    const bool ok = scenario::ScenarioParser::ParseLiteral({text, false}, &value, &error);
    std::printf("  scenario value: %s\n", ok ? value.Format().c_str() : error.c_str());
  }
  return 0;
}
