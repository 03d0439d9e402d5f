#pragma once
// `bombard monkey`: random player actions on the real game scene, headless, with checks after every
// action of what must always hold. The actions are written as scenario lines as they are taken, so
// the first broken check leaves a scenario file that replays the run up to it.
#include <cstdint>
#include <ostream>
#include <string>

namespace bombard::frontend {

struct MonkeyOptions {
  uint32_t seed = 1;
  int64_t ops = 10000;
  std::string out_dir = ".";  // where the scenario file of a failed run is written
};

// Runs the actions. Returns 0 when nothing broke, 1 (with the file's path printed) when a check
// failed or the game met a problem, 2 when the run could not start.
int RunMonkey(const MonkeyOptions& options, std::ostream& out);

}  // namespace bombard::frontend
