#pragma once
// The real game scene, headless, driven the way a player drives it: through the operations that its
// controls are bound to. Used by the balance simulator's bots; it never writes the store itself.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "content/Game.h"
#include "platform/engine/Binding.h"
#include "platform/engine/Engine.h"
#include "platform/store/SettingsStore.h"
#include "state/DataController.h"

namespace bombard::simulate {

class GameDriver {
 public:
  // Frames whose store writes go to the disk in one transaction: a second of play at 30 frames a
  // second.
  static constexpr int kFramesPerCommit = 300;

  // Plays on the store at `store_path` (created when missing) with random seed `seed`.
  GameDriver(std::string store_path, uint32_t seed);
  ~GameDriver();
  GameDriver(const GameDriver&) = delete;
  GameDriver& operator=(const GameDriver&) = delete;

  // Opens the game (the store, then the game scene). False with `error` set when either fails.
  bool Open(std::string* error);
  // Closes the game as a player does: the store is flushed and the scene is gone until Open.
  void Close();
  bool IsOpen() const { return engine_ != nullptr; }

  // Runs one frame of `dt` seconds.
  void Frame(float dt);

  // Calls `op` of the oldest live behaviour of class `cls`, as its control would. False when the
  // class, the object or the operation is not there (a screen the game does not have yet).
  bool Call(const std::string& cls, const std::string& op, const platform::Arg& arg = {});
  // Calls `op` on every live behaviour of class `cls` (each rusty coin on the field); how many.
  int CallAll(const std::string& cls, const std::string& op, const platform::Arg& arg = {});
  // True when a live object carries `cls` and that class has operation `op`.
  bool Has(const std::string& cls, const std::string& op) const;
  // Watches a video the game has just shown to its end (earned, then closed), a frame for each
  // step. False when no video was showing (none was loaded).
  bool WatchVideo();
  // The value the game reads for a stored key (its default when absent).
  double Read(std::string_view key) const;
  // The attack control a finger can reach now (the battle screen's, or the compact one of the panel
  // open over it), or null when something covers them all.
  platform::GameObject* AttackControlAtHand() const;
  // A press, a release or a tap of the control with object id `id`, handed to the game's input
  // as a finger's would be: it acts in the next frame, and not at all once the control is hidden
  // or switched off.
  void Control(uint64_t id, platform::ControlEventKind kind);
  // A whole tap: down, up, and the tap.
  void TapControl(uint64_t id);
  // Whether the attack control `id` is held down, as its hold-to-fire part knows.
  bool HoldsFire(uint64_t id) const;
  // The oldest live behaviour of class `cls`, or null.
  platform::Behaviour* Find(std::string_view cls) const;

  platform::Engine* engine() const { return engine_.get(); }
  platform::SettingsStore* store() const { return store_.get(); }

 private:
  std::string store_path_;
  uint32_t seed_;
  std::unique_ptr<platform::SettingsStore> store_;
  // Loads complete on the frame after the request, as in the scenario runner.
  content::HeadlessServices headless_;
  std::unique_ptr<platform::Engine> engine_;
  // Looked up once: the oldest live behaviour of each class asked for (while it lives), and each
  // stored key read (for the store's life).
  // Looked up by a name's view, so a call with a literal builds no string.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  template <class V>
  using ByName = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;
  mutable ByName<platform::LiveRef<platform::Behaviour>> found_;
  mutable ByName<std::pair<const KeyInfo*, platform::StoreKey>> keys_;
};

}  // namespace bombard::simulate
