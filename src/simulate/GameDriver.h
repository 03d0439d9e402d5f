#pragma once
// The real game scene, headless, driven the way a player drives it: through the operations that its
// controls are bound to. Used by the balance simulator's bots; it never writes the store itself.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "content/Game.h"
#include "platform/engine/Binding.h"
#include "platform/engine/Engine.h"
#include "platform/store/SettingsStore.h"

namespace bombard::simulate {

class GameDriver {
 public:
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
  double Read(const std::string& key) const;
  // Calls `op` of the object of class `cls` that lives as long as the scene (the launcher), found
  // once per scene: the bot presses the attack control every frame.
  bool CallLasting(const std::string& cls, const std::string& op);
  // The oldest live behaviour of class `cls`, or null.
  platform::Behaviour* Find(const std::string& cls) const;

  platform::Engine* engine() const { return engine_.get(); }
  platform::SettingsStore* store() const { return store_.get(); }

 private:
  std::string store_path_;
  uint32_t seed_;
  std::unique_ptr<platform::SettingsStore> store_;
  // Loads complete on the frame after the request, as in the scenario runner.
  content::HeadlessServices headless_;
  std::unique_ptr<platform::Engine> engine_;
  std::map<std::string, std::pair<platform::Behaviour*, const platform::OpInfo*>> lasting_;
};

}  // namespace bombard::simulate
