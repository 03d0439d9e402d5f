#pragma once
// Test-only: "RunnerTestScene", a small scene built in code for the runner's own scenario files.
// It is registered only when a run asks for test scenes, never in the player's game.
#include "platform/engine/Engine.h"

namespace bombard::scenario {

inline constexpr const char* kTestSceneName = "RunnerTestScene";

// Registers the test behaviours and the scene "RunnerTestScene" with `engine`.
void RegisterRunnerTestScene(platform::Engine& engine);

}  // namespace bombard::scenario
