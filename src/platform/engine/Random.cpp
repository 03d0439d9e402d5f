#include "platform/engine/Random.h"

#include <cmath>
#include <sstream>

namespace bombard::platform {

void Random::Seed(uint32_t seed) {
  // Each stream its own sequence from the same seed (steps of the golden ratio's bits apart).
  for (size_t i = 0; i < kStreams; ++i) engines_[i].seed(seed ^ uint32_t(0x9E3779B9u * i));
}

float Random::Range(float lo, float hi, Stream stream) {
  if (!reals_.empty()) {
    const float v = reals_.front();
    reals_.pop_front();
    if (v >= std::fmin(lo, hi) && v <= std::fmax(lo, hi)) return v;
    std::ostringstream m;
    m << "dictated real " << v << " is outside the range [" << lo << ", " << hi << "]";
    error_ = m.str();
  }
  if (!(hi > lo)) return lo;
  // 24 random bits spread over [0, 1] inclusive, so both bounds can come up.
  const uint32_t bits = Engine(stream)() >> 8;
  const float t = float(bits) / float((1u << 24) - 1);
  const float v = lo + (hi - lo) * t;
  return v > hi ? hi : v;
}

int32_t Random::RangeInt(int32_t lo, int32_t hi, Stream stream) {
  if (!ints_.empty()) {
    const int32_t v = ints_.front();
    ints_.pop_front();
    if (v >= lo && (v < hi || (hi <= lo && v == lo))) return v;
    std::ostringstream m;
    m << "dictated integer " << v << " is outside the range [" << lo << ", " << hi << ")";
    error_ = m.str();
  }
  if (hi <= lo) return lo;
  std::uniform_int_distribution<int64_t> d(lo, int64_t(hi) - 1);
  return int32_t(d(Engine(stream)));
}

}  // namespace bombard::platform
