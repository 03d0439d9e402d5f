// FormatGold against the plain way of getting the same text: printf's 15 significant digits,
// then rounding, padding and group reading on strings. Both run over the same amounts.
#include "state/FormatGold.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

std::string SnprintfFormatGold(float gold) {
  if (gold == 0.0f) return "0";
  char sci[40];
  std::snprintf(sci, sizeof sci, "%.14e", static_cast<double>(gold));
  const int exponent = std::atoi(sci + 17);  // "d.dddddddddddddde+XX"
  std::string mantissa = std::string(1, sci[0]) + std::string(sci + 2, 14);
  std::string digits;
  if (exponent >= 14) {
    digits = mantissa + std::string(exponent - 14, '0');
  } else if (exponent >= -1) {
    // Whole digits, then halves away from zero on the first dropped one.
    digits = "0" + mantissa.substr(0, exponent + 1);
    if (mantissa[exponent + 1] >= '5') {
      size_t i = digits.size();
      while (digits[i - 1] == '9') digits[--i] = '0';
      ++digits[i - 1];
    }
    digits.erase(0, digits.find_first_not_of('0'));
  }
  if (digits.empty()) return "";
  const std::string padded = std::string((4 - digits.size() % 4) % 4, ' ') + digits;
  const size_t groups = padded.size() / 4;
  std::string result;
  int shown = 0;
  for (size_t j = 0; j < groups && shown < 2; ++j) {
    const int value = std::stoi(padded.substr(4 * j, 4));
    if (value == 0) continue;
    result += std::to_string(value);
    result += bombard::arrDecimal[groups - 1 - j];
    ++shown;
  }
  return result;
}

// Amounts as the screens see them: mostly a few hundred to far beyond 10^20, some small ones.
const std::vector<float>& Sample() {
  static const std::vector<float> sample = [] {
    std::mt19937 random(1234);
    std::uniform_int_distribution<uint32_t> bits(std::bit_cast<uint32_t>(1.0f),
                                                 std::bit_cast<uint32_t>(9.9e31f));
    std::vector<float> values;
    for (int i = 0; i < 4096; ++i) values.push_back(std::bit_cast<float>(bits(random)));
    return values;
  }();
  return sample;
}

bool SameOutput(benchmark::State& state) {
  for (float value : Sample()) {
    if (bombard::FormatGold(value) != SnprintfFormatGold(value)) {
      state.SkipWithError(("outputs differ for " + std::to_string(value)).c_str());
      return false;
    }
  }
  return true;
}

void BM_FormatGold_SnprintfBaseline(benchmark::State& state) {
  if (!SameOutput(state)) return;
  for (auto _ : state) {
    for (float value : Sample()) benchmark::DoNotOptimize(SnprintfFormatGold(value));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Sample().size()));
}
BENCHMARK(BM_FormatGold_SnprintfBaseline);

void BM_FormatGold(benchmark::State& state) {
  if (!SameOutput(state)) return;
  for (auto _ : state) {
    for (float value : Sample()) benchmark::DoNotOptimize(bombard::FormatGold(value));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Sample().size()));
}
BENCHMARK(BM_FormatGold);

}  // namespace
