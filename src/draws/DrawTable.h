#pragma once
// One odds table of the draw screen: rows of (kind, from, to) over the whole numbers 0..to of the
// last row, in ascending order with no gap. A kind may own several rows (the coin tables give their
// lowest kind again above the rarest band). The draw screen and the odds window read the same rows.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"

namespace bombard {

class DrawTable : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(DrawTable)

  std::string title;               // heading of the table in the odds window
  std::vector<float> kind;         // the kind each row gives
  std::vector<float> from, to;     // the row's range of r, both included
  std::vector<std::string> names;  // kind names, for the odds window

  bool WantsFrame() const override { return false; }

  // The exclusive upper bound of r: one past the last row's `to` (1 for an empty table).
  int32_t Upper() const { return Upper(to); }
  // The kind whose row holds r. Any time.
  int32_t Pick(int32_t r) const { return Pick(kind, to, r); }

  // Pure forms of the above: the first row whose `to` is at least r gives its kind; an r beyond the
  // last row gives the last row's kind, an empty table gives 0.
  static int32_t Upper(const std::vector<float>& to);
  static int32_t Pick(const std::vector<float>& kind, const std::vector<float>& to, int32_t r);
  // Whether the rows start at 0, each begins one after the last ended, and none is empty; `why`
  // names the first row that breaks it.
  static bool Tiles(const std::vector<float>& from, const std::vector<float>& to, std::string* why);
  // Share of each kind 0..kinds-1 in percent of the Upper() equally likely values.
  static std::vector<double> Shares(const std::vector<float>& kind, const std::vector<float>& from,
                                    const std::vector<float>& to, int32_t kinds);
};

}  // namespace bombard
