#pragma once
// Test-only: the runner's test scene's main behaviour. It holds a field of every kind the binding
// registry knows and operations of every argument kind, and records what the engine made it do, so
// that scenario files can check the runner itself. Registered only with the runner's test scene.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Template.h"
#include "scenario/RunnerPart.h"

namespace bombard::scenario {

class RunnerProbe : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(RunnerProbe)

  // Plain values.
  int32_t count = 0;
  float speed = 1.5f;
  bool flag = false;
  std::string title = "probe";
  platform::Quat angle;
  std::vector<float> values{1.5f, 2.5f};
  std::vector<std::string> names{"a", "b"};
  // Controls and objects.
  platform::GameObject* Button = nullptr;  // tap: Tap, press: Hold, release: Let
  platform::GameObject* Bar = nullptr;     // a slider
  platform::GameObject* Icon = nullptr;    // an image only
  platform::GameObject* Panel = nullptr;   // hidden at start; holds the inner part
  platform::GameObject* Entry = nullptr;   // an input field; ending an edit calls Entered
  platform::GameObject* Cover = nullptr;   // a picture over Button, hidden at start
  RunnerPart* inner = nullptr;
  std::vector<RunnerPart*> parts;
  platform::Template* spawn = nullptr;
  platform::Template* popup = nullptr;     // a message popup, when the game has one
  RunnerPart* helper = nullptr;            // never set by the test scene: Poke needs it
  // What happened.
  int32_t frames = 0, taps = 0, backs = 0, touches = 0, dings = 0, roll = 0;
  bool held = false;
  float real = 0;
  std::string entered;

  void Frame() override;

  void Add(int32_t n) { count += n; }
  void Grow(float by) { speed += by; }
  void Rename(const std::string& t) { title = t; }
  void Tap() { ++taps; }
  void Hold() { held = true; }
  void Let() { held = false; }
  void Touched() { ++touches; }
  void Entered();
  // Places a copy of `spawn` at the root.
  void Spawn();
  // Places a message popup showing `text`.
  void Notify(const std::string& text);
  // Asks for Ding once, `delay` seconds from now.
  void Ring(float delay);
  // Plays the "ding" clip on the effects channel.
  void Ding();
  // Draws a whole number in [1, 7) into roll and a real number in [0, 1] into real.
  void Roll();
  // Adds `n` gold to the player's store through the game-state facade.
  void Earn(int32_t n);
  void MuteEffects();
  void Say(const std::string& line);
  void Open(const std::string& url);
  void Quit();
  // Asks for a timed call of `op` on this object at once (refused when there is no such operation).
  void Schedule(const std::string& op);
  // Needs `helper`, which the test scene leaves unset.
  void Poke();
  // Never returns (sleeps for ever); Crash ends the program at once.
  void Hang();
  void Crash();
  // Asks for scene `name` at the end of the frame.
  void Goto(const std::string& name);
};

}  // namespace bombard::scenario
