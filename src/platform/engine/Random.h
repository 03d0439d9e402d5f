#pragma once
// The game's one seeded random source. A real range includes both bounds; an integer range includes
// the lower bound and excludes the upper. A scenario can dictate the next draws.
#include <cstdint>
#include <deque>
#include <random>
#include <string>

namespace bombard::platform {

class Random {
 public:
  explicit Random(uint32_t seed = 1) : engine_(seed) {}
  void Seed(uint32_t seed) { engine_.seed(seed); }

  // A uniform real number with lo <= r <= hi.
  float Range(float lo, float hi);
  // A uniform integer with lo <= n < hi (lo when hi <= lo).
  int32_t RangeInt(int32_t lo, int32_t hi);

  // The next real (integer) draw returns `value` instead of a random one; queued in order.
  void DictateReal(float value) { reals_.push_back(value); }
  void DictateInt(int32_t value) { ints_.push_back(value); }
  size_t DictatedLeft() const { return reals_.size() + ints_.size(); }
  // Set when a dictated draw fell outside the range asked for; the draw then gives a random value.
  const std::string& Error() const { return error_; }
  void ClearError() { error_.clear(); }

 private:
  std::mt19937 engine_;
  std::deque<float> reals_;
  std::deque<int32_t> ints_;
  std::string error_;
};

}  // namespace bombard::platform
