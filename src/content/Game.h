#pragma once
// The game's content: registers the behaviours and the three scenes (Intro, SampleScene, Preview)
// with an engine. Scene files are read when a scene is loaded; bad content fails the load with an
// error naming the file, the entry and what is wrong.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/services/AppServices.h"
#include "platform/services/Audio.h"
#include "platform/services/OperatorSettings.h"
#include "platform/services/PurchaseService.h"
#include "platform/services/VideoAdService.h"
#include "platform/store/SettingsStore.h"

namespace bombard::content {

class ContentCache;

// The folder of the game's data files: $BOMBARD_ASSETS if set, else the one the build knows.
std::string AssetDir();
// Sets the purchase service up from the operator's settings: test mode from "store_test", the
// products from the table "products" names (a relative path is under asset_dir). False with `error`
// naming the setting and the file when the table cannot be used; the service is unchanged then.
bool ConfigurePurchases(platform::PurchaseService& service, const platform::OperatorSettings& settings,
                        const std::string& asset_dir, std::string* error);
// Registers every scene of the game with `engine`.
void RegisterScenes(platform::Engine& engine, const std::string& asset_dir);

// What a game runs on: the store, sound, the app record and the rewarded videos (null: none).
struct GameServices {
  platform::SettingsStore* store = nullptr;
  platform::Audio* audio = nullptr;
  platform::AppServices* app = nullptr;
  platform::VideoAdService* ads = nullptr;
  platform::PurchaseService* purchases = nullptr;
};
// The one way to build a game: an engine on `services`, drawing from `seed`, with the video
// service handed to every scene and every scene of the game registered (from AssetDir()). No
// scene is loaded yet. The window, the scenario runner, the simulator and the benchmarks use it.
std::unique_ptr<platform::Engine> NewGame(const GameServices& services, uint32_t seed);

// The services of a game with no window, besides its store: silent sound that records what would
// be heard, the app record, and a video service that settles every frame (a load completes on the
// frame after the request), so runs repeat exactly.
struct HeadlessServices {
  platform::Audio audio;
  platform::AppServices app;
  platform::VideoAdService ads{platform::AdSettings{}, /*settle=*/true};
  platform::PurchaseService purchases;  // answered by whoever drives the game (the runner's purchase lines)
  GameServices On(platform::SettingsStore* store) { return {store, &audio, &app, &ads, &purchases}; }
};
// The game's message popup, as tools find the popups on screen: the behaviour class every popup
// carries and its field that holds the popup's label.
struct MessagePopup {
  const platform::BehaviourType* type = nullptr;
  const char* label_field = nullptr;
};
MessagePopup Popup();
// Builds scene `file` (a path under asset_dir/scenes) into `scene`. A `cache` kept from one build to
// the next spares reading unchanged files as JSON again (see ContentCache).
bool BuildSceneFromFile(platform::Scene& scene, const std::string& asset_dir, const std::string& file,
                        std::string* error, ContentCache* cache = nullptr);

}  // namespace bombard::content
