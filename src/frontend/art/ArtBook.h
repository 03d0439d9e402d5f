#pragma once
// Every picture of the game by name, painted by our own code at start-up, in the background ("Home0", "Monster12",
// "Boss3", "bomb7", "Airplane10", "Drone4", "Relic20", "level5", "Coin", ...).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "frontend/art/PixelCanvas.h"

namespace bombard::frontend {

struct Picture {
  PixelCanvas pixels;
  int width = 0, height = 0;  // kept when the pixels are released
  int slice = 0;              // nine-slice border in picture pixels; 0 stretches the whole picture
  bool opaque = false;        // every pixel opaque: drawn without blending
};

class ArtBook {
 public:
  struct Job {
    std::string name;
    std::function<PixelCanvas(int*)> paint;
    bool opaque = false;
    bool screen = false;  // a picture of the screens (panels, buttons, icons), painted first
  };

  ArtBook() = default;
  ~ArtBook();  // waits for the painters
  ArtBook(const ArtBook&) = delete;
  ArtBook& operator=(const ArtBook&) = delete;

  // Starts painting every picture on background threads of low priority, the screen pictures
  // first, and returns at once. Call once, before the first Find.
  void StartPainting();
  // Paints every picture, spread over the machine's cores, and returns when all are done.
  void PaintAll();
  // The picture called `name`, painted by now (waits for it, or paints it on this thread if no
  // painter has taken it yet), or null for a name the art does not have. Any thread.
  const Picture* Find(const std::string& name) const;
  bool Has(const std::string& name) const;
  // Every name held (aliases included), sorted; waits for every picture.
  std::vector<std::string> Names() const;
  // The picture names the game's scenes and code ask for.
  static std::vector<std::string> GameNames();
  // Drops the pixel data of `name` once it has been turned into a texture (its size stays).
  void ReleasePixels(const std::string& name);
  // Seconds from the start of painting until the last picture was done (0 until then).
  double paint_seconds() const;

 private:
  struct Slot {
    Job job;
    std::atomic<bool> claimed{false};
    std::shared_ptr<Picture> picture;  // set under mutex_ when painted
  };
  void Paint(size_t i) const;
  void Join();

  std::vector<std::unique_ptr<Slot>> slots_;
  std::map<std::string, size_t> index_;  // names and aliases
  std::vector<std::thread> threads_;
  std::atomic<size_t> next_{0};
  mutable std::mutex mutex_;
  mutable std::condition_variable done_;
  mutable size_t left_ = 0;
  mutable double paint_seconds_ = 0;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace bombard::frontend
