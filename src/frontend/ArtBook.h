#pragma once
// Every picture of the game by name, painted by our own code at start-up ("Home0", "Monster12",
// "Boss3", "bomb7", "Airplane10", "Drone4", "Relic20", "level5", "Coin", ...).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frontend/PixelCanvas.h"

namespace bombard::frontend {

struct Picture {
  PixelCanvas pixels;
  int width = 0, height = 0;  // kept when the pixels are released
  int slice = 0;              // nine-slice border in picture pixels; 0 stretches the whole picture
  bool opaque = false;        // every pixel opaque: drawn without blending
};

class ArtBook {
 public:
  // Paints every picture, spread over the machine's cores. Call once, before drawing.
  void PaintAll();
  // The picture called `name`, or null.
  const Picture* Find(const std::string& name) const;
  bool Has(const std::string& name) const { return Find(name) != nullptr; }
  // Every name held (aliases included), sorted.
  std::vector<std::string> Names() const;
  // The picture names the game's scenes and code ask for.
  static std::vector<std::string> GameNames();
  // Drops the pixel data once it has been turned into textures (sizes stay).
  void ReleasePixels();
  double paint_seconds() const { return paint_seconds_; }

 private:
  std::map<std::string, std::shared_ptr<Picture>> pictures_;
  double paint_seconds_ = 0;
};

}  // namespace bombard::frontend
