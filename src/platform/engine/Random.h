#pragma once
// The game's seeded random source. A real range includes both bounds; an integer range includes
// the lower bound and excludes the upper. A scenario can dictate the next draws (whatever stream
// asks next takes the next dictated value).
//
// Streams from the one seed: the play's (hit rolls, coin drops, offsets) and one for each kind of
// luck in the economy (what a bomb draw gives, an airplane draw, a relic draw, a drone attempt, a reward's
// amount). The n-th draw of a game then gives what it gives whatever happened on the field or in the
// other streams before it, so two players on the same seed who play with different effort get the
// same luck, and comparing them measures the effort.
#include <cstdint>
#include <cstddef>
#include <deque>
#include <random>
#include <string>

namespace bombard::platform {

class Random {
 public:
  enum class Stream : uint8_t { Play, Bombs, Airplanes, Relics, Attempts, Rewards, CoinDraws };
  static constexpr size_t kStreams = 7;

  explicit Random(uint32_t seed = 1) { Seed(seed); }
  void Seed(uint32_t seed);

  // A uniform real number with lo <= r <= hi.
  float Range(float lo, float hi, Stream stream = Stream::Play);
  // A uniform integer with lo <= n < hi (lo when hi <= lo).
  int32_t RangeInt(int32_t lo, int32_t hi, Stream stream = Stream::Play);

  // The next real (integer) draw returns `value` instead of a random one; queued in order.
  void DictateReal(float value) { reals_.push_back(value); }
  void DictateInt(int32_t value) { ints_.push_back(value); }
  size_t DictatedLeft() const { return reals_.size() + ints_.size(); }
  // Set when a dictated draw fell outside the range asked for; the draw then gives a random value.
  const std::string& Error() const { return error_; }
  void ClearError() { error_.clear(); }

 private:
  std::mt19937& Engine(Stream stream) { return engines_[size_t(stream) < kStreams ? size_t(stream) : 0]; }

  std::mt19937 engines_[kStreams];
  std::deque<float> reals_;
  std::deque<int32_t> ints_;
  std::string error_;
};

}  // namespace bombard::platform
