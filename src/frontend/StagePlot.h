#pragma once
// The balance simulator's picture: stage reached against hours of play, one line per run, a colour
// per profile, drawn with the game's own canvas code and written as a PNG.
#include <string>
#include <utility>
#include <vector>

namespace bombard::frontend {

struct PlotLine {
  std::string profile;                          // the legend groups lines by profile
  std::vector<std::pair<double, double>> points;  // (hours, first clears)
};

// Writes the plot to `path`, unless it is a file of one of `stores`. `note` (may be empty) is printed
// under the title. False with `error`.
bool WriteStagePlot(const std::vector<PlotLine>& lines, const std::string& title, const std::string& note,
                    const std::string& path, const std::vector<std::string>& stores, std::string* error);

}  // namespace bombard::frontend
