/*
 * Builds the map from names to pictures: Jobs lists a paint call per name, several threads run
 * those calls in no fixed order, and the calling thread files the results and adds the aliases
 * once the others have joined. Find reads the map without a lock, so PaintAll must have returned
 * before lookups start. ReleasePixels belongs last, after the pixel data has been used.
 */
#include "frontend/ArtBook.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "frontend/ArtPainters.h"

namespace bombard::frontend {

namespace {

// `paint` receives a place to store the nine-slice border. `opaque` is a promise by whoever adds
// the job; nothing checks it against the pixels.
struct Job {
  std::string name;
  std::function<PixelCanvas(int*)> paint;
  bool opaque = false;
};

std::vector<Job> Jobs() {
  std::vector<Job> jobs;
  // For painters without a border: the pointer is ignored and the slice stays 0. Jobs run after
  // this function has returned, so their lambdas must capture by value.
  auto add = [&](std::string name, std::function<PixelCanvas()> f, bool opaque = false) {
    jobs.push_back({std::move(name), [f](int*) { return f(); }, opaque});
  };
  for (int b = 0; b < 4; ++b) {
    add("Home" + std::to_string(b), [b] { return PaintBackdrop(b); }, true);
    add("Ground" + std::to_string(b), [b] { return PaintGround(b); }, true);
  }
  for (int i = 0; i < 40; ++i) {
    add("Monster" + std::to_string(i), [i] { return PaintMonster(i, false); });
    add("Boss" + std::to_string(i), [i] { return PaintMonster(i, true); });
  }
  for (int i = 0; i < 15; ++i) add("bomb" + std::to_string(i), [i] { return PaintBomb(i); });
  for (int i = 0; i < 11; ++i) add("Airplane" + std::to_string(i), [i] { return PaintAirplane(i); });
  for (int i = 0; i < 10; ++i) add("Drone" + std::to_string(i), [i] { return PaintDrone(i); });
  add("DroneGun", PaintDroneGun);
  add("DroneShot", PaintDroneShot);
  for (int i = 0; i < 4; ++i) {
    add("DungeonMonster" + std::to_string(i), [i] { return PaintDungeonMonster(i); });
    add("DungeonMap" + std::to_string(i), [i] { return PaintDungeonMap(i); });
  }
  add("DungeonBack", PaintDungeonBackdrop, true);
  add("Ticket", PaintTicket);
  for (int i = 0; i < 24; ++i) add("Relic" + std::to_string(i), [i] { return PaintRelic(i); });
  for (int i = 0; i < 15; ++i) add("level" + std::to_string(i), [i] { return PaintLevel(i); });
  // These skip `add` because PaintUi also reports a border through `slice`.
  for (const char* ui : {"Coin", "Crystal", "Gold", "Star", "Explosion", "Smoke", "Hit", "Plus", "Touch", "Badge", "Panel",
                         "Button", "Lock", "Icon_Upgrade", "Icon_Equip", "Icon_Map", "Arrow", "Gauge", "Bullet", "White",
                         "Icon_Draw", "Icon_Relic", "Rays"}) {
    const std::string name = ui;
    // "White" is solid: drawn untinted or with an opaque tint it is a plain copy, not a blend.
    jobs.push_back({name, [name](int* slice) { return PaintUi(name, slice); }, name == "White"});
  }
  for (const std::string& name : RewardPictureNames()) add(name, [name] { return PaintReward(name); });
  for (const char* face : kTintedFaces) {
    const std::string name = TintedFace(face);
    jobs.push_back({name, [name](int* slice) { return PaintUi(name, slice); }, false});
  }
  return jobs;
}

// Names that show the same picture as another name.
std::vector<std::pair<std::string, std::string>> Aliases() {
  std::vector<std::pair<std::string, std::string>> out;
  // Alias first, then the painted name. The one-item draw window asks for "AirPlane3", the
  // eleven-item one for "Airplane3", and both must find the same picture.
  for (int i = 0; i < 11; ++i) out.push_back({"AirPlane" + std::to_string(i), "Airplane" + std::to_string(i)});
  return out;
}

}  // namespace

void ArtBook::PaintAll() {
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<Job> jobs = Jobs();
  // Sized in advance so that each worker writes only its own elements; no lock is needed and
  // nothing moves.
  std::vector<std::shared_ptr<Picture>> done(jobs.size());
  std::atomic<size_t> next{0};
  auto worker = [&] {
    // fetch_add hands each index to exactly one worker. With 3 jobs and 2 workers, 0, 1 and 2 are
    // painted, and 3 and 4 end the two loops.
    for (size_t i; (i = next.fetch_add(1)) < jobs.size();) {
      auto p = std::make_shared<Picture>();
      p->pixels = jobs[i].paint(&p->slice);
      p->width = p->pixels.width();
      p->height = p->pixels.height();
      p->opaque = jobs[i].opaque;
      done[i] = std::move(p);
    }
  };
  // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1.
  const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> threads;
  // Starts at 1 because the calling thread works too; with n at 1 no thread is started.
  for (unsigned t = 1; t < n; ++t) threads.emplace_back(worker);
  worker();
  // Must come before `done` is read, and before the locals the workers hold by reference go away.
  for (auto& t : threads) t.join();
  for (size_t i = 0; i < jobs.size(); ++i)
    if (done[i]->width > 0) pictures_[jobs[i].name] = done[i];
  // Runs after the painted names are filed. An alias shares the Picture itself, and one whose
  // target is absent is left out.
  for (const auto& [alias, of] : Aliases())
    if (auto it = pictures_.find(of); it != pictures_.end()) pictures_[alias] = it->second;
  paint_seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

const Picture* ArtBook::Find(const std::string& name) const {
  auto it = pictures_.find(name);
  return it == pictures_.end() ? nullptr : it->second.get();
}

std::vector<std::string> ArtBook::Names() const {
  std::vector<std::string> out;
  // Map order compares characters, so "Monster10" comes before "Monster2".
  for (const auto& [name, p] : pictures_) out.push_back(name);
  return out;
}

// A list kept by hand apart from Jobs, so it can answer before anything is painted. Family sizes
// must match there, or Find returns null for the extra names.
std::vector<std::string> ArtBook::GameNames() {
  std::vector<std::string> out;
  auto family = [&](const char* prefix, int n) {
    for (int i = 0; i < n; ++i) out.push_back(prefix + std::to_string(i));
  };
  family("Home", 4);
  family("Ground", 4);
  family("Monster", 40);
  family("Boss", 40);
  family("bomb", 15);
  family("Airplane", 11);
  family("AirPlane", 11);
  family("Drone", 10);
  out.push_back("DroneGun");
  out.push_back("DroneShot");
  family("DungeonMonster", 4);
  family("DungeonMap", 4);
  out.push_back("DungeonBack");
  out.push_back("Ticket");
  family("level", 15);
  family("Relic", 24);
  for (const char* ui : {"Coin", "Crystal", "Gold", "Explosion", "Smoke", "Hit", "Plus", "Touch", "Badge", "Panel", "Button",
                         "Lock", "Icon_Upgrade", "Icon_Equip", "Icon_Map", "Arrow", "Gauge"})
    out.push_back(ui);
  for (const std::string& name : RewardPictureNames()) out.push_back(name);
  return out;
}

void ArtBook::ReleasePixels() {
  // An aliased Picture is reached once per name, so Release has to stand a second call on the same
  // canvas.
  for (auto& [name, p] : pictures_) p->pixels.Release();
}

}  // namespace bombard::frontend
