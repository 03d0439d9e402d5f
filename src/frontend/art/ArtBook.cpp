/*
 * Builds a fixed list of paint jobs, gives each one a slot, and lets low-priority threads and
 * lookups compete for the slots. The threads draw indexes from a shared counter while a lookup
 * goes straight to the slot it needs; either way Paint lets one caller run the painter and makes
 * the others wait for the result. The slots and the name index are filled before the first thread
 * starts and stay unchanged, so they are read without the lock. The mutex covers publishing a
 * picture, the count still to paint and the finishing time.
 */
#include "frontend/art/ArtBook.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

#include "frontend/art/ArtPainters.h"
#include "platform/services/ChildProcess.h"

namespace bombard::frontend {

namespace {

using Job = ArtBook::Job;

std::vector<Job> Jobs() {
  std::vector<Job> jobs;
  // Wraps a painter without a nine-slice border: the int* is ignored, so Picture::slice keeps its
  // 0 and the whole picture stretches.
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
  for (const char* ui : {"Coin", "Crystal", "Gold", "Star", "Explosion", "Smoke", "Hit", "Plus", "Touch", "Badge", "Panel",
                         "Button", "Lock", "Icon_Upgrade", "Icon_Equip", "Icon_Map", "Arrow", "Gauge", "Bullet", "White",
                         "Icon_Draw", "Icon_Relic", "Rays"}) {
    const std::string name = ui;
    // "White" is solid: drawn untinted or with an opaque tint it is a plain copy, not a blend.
    jobs.push_back({name, [name](int* slice) { return PaintUi(name, slice); }, name == "White", true});
  }
  for (const std::string& name : RewardPictureNames()) add(name, [name] { return PaintReward(name); });
  for (const char* face : kTintedFaces) {
    const std::string name = TintedFace(face);
    // The capture copies the name, because the painter runs after this loop's string is gone.
    jobs.push_back({name, [name](int* slice) { return PaintUi(name, slice); }, false, true});
  }
  return jobs;
}

// Names that show the same picture as another name.
std::vector<std::pair<std::string, std::string>> Aliases() {
  std::vector<std::pair<std::string, std::string>> out;
  for (int i = 0; i < 11; ++i) out.push_back({"AirPlane" + std::to_string(i), "Airplane" + std::to_string(i)});
  return out;
}

// Painters give way to the game thread (a thread's nice value is its own on Linux).
void LowerPriority() { setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10); }

}  // namespace

// Must run before the members go: a painter still at work uses the mutex and the slots, and
// destroying a joinable std::thread ends the program. Pictures already begun are finished, the
// rest are dropped.
ArtBook::~ArtBook() { Join(); }

void ArtBook::StartPainting() {
  // A second call does nothing, which lets PaintAll follow an earlier StartPainting.
  if (!slots_.empty()) return;
  start_ = std::chrono::steady_clock::now();
  std::vector<Job> jobs = Jobs();
  // The screen pictures first (the intro draws only those), then the rest in their order.
  std::stable_partition(jobs.begin(), jobs.end(), [](const Job& j) { return j.screen; });
  for (Job& j : jobs) {
    auto slot = std::make_unique<Slot>();
    slot->job = std::move(j);
    // The size before the push is the index the new slot is about to get.
    index_[slot->job.name] = slots_.size();
    slots_.push_back(std::move(slot));
  }
  // An alias shares its target's slot, so the picture is painted once, and releasing the pixels
  // under either name releases them for both.
  for (const auto& [alias, of] : Aliases())
    if (auto it = index_.find(of); it != index_.end()) index_[alias] = it->second;
  // Set before any thread exists, since each finished Paint counts it down. Aliases add nothing to
  // it.
  left_ = slots_.size();
  // Leave a core to the game thread; on one core the pictures are painted as they are asked for.
  const unsigned cores = unsigned(std::max(1, platform::CoreCount()));
  // One core gives 0 threads, 4 cores give 3, and 16 cores are held to 7.
  const unsigned n = std::clamp(cores - 1, 0u, 7u);
  for (unsigned t = 0; t < n; ++t)
    threads_.emplace_back([this] {
      // Done inside the new thread, because the call lowers only the thread that makes it.
      LowerPriority();
      for (size_t i; (i = next_.fetch_add(1)) < slots_.size();) Paint(i);
    });
}

void ArtBook::PaintAll() {
  StartPainting();
  // The caller works through the slots too, painting the free ones and waiting for the taken ones.
  // Every picture is therefore done before Join stops the counter, even with no background
  // threads.
  for (size_t i = 0; i < slots_.size(); ++i) Paint(i);
  Join();
}

void ArtBook::Join() {
  // A painter's next fetch_add now returns at least the slot count, which ends its loop after the
  // picture in hand.
  next_.store(slots_.size());  // nothing new is taken
  for (auto& t : threads_) t.join();
  threads_.clear();
}

// Returns only once slot i holds its picture, whichever thread painted it. It is const so that
// lookups can paint on demand, hence the mutable lock and counters.
void ArtBook::Paint(size_t i) const {
  Slot& s = *slots_[i];
  bool expected = false;
  // Only the first caller turns false into true. The painter then runs outside the lock, so
  // different pictures are painted at the same time.
  if (s.claimed.compare_exchange_strong(expected, true)) {
    auto p = std::make_shared<Picture>();
    p->pixels = s.job.paint(&p->slice);
    p->width = p->pixels.width();
    p->height = p->pixels.height();
    p->opaque = s.job.opaque;
    std::lock_guard<std::mutex> lock(mutex_);
    s.picture = std::move(p);
    if (--left_ == 0)
      paint_seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    done_.notify_all();
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);  // another thread paints it: wait for it
  // The test on the picture makes this return at once when it was published earlier, and ignores
  // wake-ups meant for other slots.
  done_.wait(lock, [&] { return s.picture != nullptr; });
}

// The returned pointer belongs to the slot and stays valid as long as the book lives.
const Picture* ArtBook::Find(const std::string& name) const {
  auto it = index_.find(name);
  if (it == index_.end()) return nullptr;
  Paint(it->second);
  const Picture* p = slots_[it->second]->picture.get();
  // An empty picture counts as a missing name. The test uses the stored width, so a picture whose
  // pixels were released is still found.
  return p && p->width > 0 ? p : nullptr;
}

bool ArtBook::Has(const std::string& name) const { return Find(name) != nullptr; }

double ArtBook::paint_seconds() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return paint_seconds_;
}

std::vector<std::string> ArtBook::Names() const {
  std::vector<std::string> out;
  for (const auto& [name, i] : index_)
    if (Find(name)) out.push_back(name);
  return out;
}

// The counts repeat those in Jobs and have to change with them.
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

void ArtBook::ReleasePixels(const std::string& name) {
  auto it = index_.find(name);
  if (it == index_.end()) return;
  // Painting comes first so that no painter can fill in pixels after the release. Anyone still
  // holding the Picture loses its pixels here, but keeps its size, slice and opaque flag.
  Paint(it->second);
  std::lock_guard<std::mutex> lock(mutex_);
  if (const auto& p = slots_[it->second]->picture) p->pixels.Release();
}

}  // namespace bombard::frontend
