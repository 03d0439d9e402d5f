#pragma once
// The desktop front end: the game in an SDL window (or offscreen when there is no display), with
// screenshots, session recording and the unattended demo.
#include <cstdint>
#include <string>

namespace bombard::frontend {

struct WindowOptions {
  std::string store_path;        // the player's store file; empty: platform::DefaultStorePath()
  std::string screenshot;        // write this PNG after `screenshot_after` s of game time, then quit
  double screenshot_after = 0;   // seconds of game time before the screenshot
  std::string record;            // write the session as a scenario file here (replayable)
  bool demo = false;             // play the unattended demo even when a display exists
  bool offscreen = false;        // never open a visible window (offscreen video driver)
  std::string scene = "Intro";   // the first scene to load: Intro, SampleScene or Preview
  std::string demo_dir;          // demo screenshots folder; empty: a new folder under /tmp
  double demo_seconds = 20;      // game time the demo plays
  uint32_t seed = 0;             // random seed; 0: taken from the clock
  std::string settings_path;     // the operator's settings; empty: platform::OperatorSettings::DefaultPath()
};

// Runs the game until the player quits (or the screenshot / demo is done). Returns the process exit
// code: 0 on a normal end, non-zero when the store or the scene cannot be opened. Call once, from main.
int RunWindow(const WindowOptions& options);

}  // namespace bombard::frontend
