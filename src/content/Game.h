#pragma once
// The game's content: registers the behaviours and the three scenes (Intro, SampleScene, Preview)
// with an engine. Scene files are read when a scene is loaded; bad content fails the load with an
// error naming the file, the entry and what is wrong.
#include <string>

#include "platform/engine/Engine.h"

namespace bombard::content {

// The folder of the game's data files: $BOMBARD_ASSETS if set, else the one the build knows.
std::string AssetDir();
// Registers every scene of the game with `engine`.
void RegisterScenes(platform::Engine& engine, const std::string& asset_dir);
// The game's message popup, as tools find the popups on screen: the behaviour class every popup
// carries and its field that holds the popup's label.
struct MessagePopup {
  const platform::BehaviourType* type = nullptr;
  const char* label_field = nullptr;
};
MessagePopup Popup();
// Builds scene `file` (a path under asset_dir/scenes) into `scene`.
bool BuildSceneFromFile(platform::Scene& scene, const std::string& asset_dir, const std::string& file,
                        std::string* error);

}  // namespace bombard::content
