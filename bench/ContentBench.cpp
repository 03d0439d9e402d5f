// Building the game's scene from its content files (reading, includes, repeats, tables, references),
// beside the baseline of a scene with one object read through the same loader in the same run.
#include <benchmark/benchmark.h>

#include "TempStoreDir.h"

#include <filesystem>
#include <fstream>

#include "content/Game.h"
#include "platform/services/AppServices.h"
#include "platform/services/Audio.h"
#include "platform/engine/Input.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/store/SettingsStore.h"

using namespace bombard;
using namespace bombard::platform;

namespace {

// Times one scene's construction, loading and destruction per pass; the store and the services are
// set up once, ahead of the timed loop, so their cost stays out of the figure.
void BuildRepeatedly(benchmark::State& state, const std::string& asset_dir, const std::string& file) {
  TempStoreDir dir{"content"};
  std::string error;
  auto store = SettingsStore::Open(dir.Path("progress.db"), &error);
  Random random;
  Audio audio;
  AppServices app;
  Input input;
  // Holds plain pointers to the locals above, which are declared first and so outlive each scene
  // built on them.
  Services services{store.get(), &random, &audio, &app, &input};
  size_t objects = 0;
  for (auto _ : state) {
    Scene scene("bench", services);
    if (!content::BuildSceneFromFile(scene, asset_dir, file, &error)) {
      state.SkipWithError(("the scene does not load: " + error).c_str());
      return;
    }
    // Overwritten on each pass, so the counter shows one scene's object count, not a sum over the
    // passes.
    objects = scene.Objects().size();
  }
  state.counters["objects"] = double(objects);
}

void BM_SceneLoad_OneObject_baseline(benchmark::State& state) {
  TempStoreDir assets{"content-assets"};
  std::filesystem::create_directories(assets.Path("scenes"));
  // The unnamed stream closes at the end of this statement, so the text is on disk before the
  // first load.
  std::ofstream(assets.Path("scenes/one.json")) << R"({"objects": [{"name": "A", "pos": [1, 2]}]})";
  BuildRepeatedly(state, assets.Path(""), "one.json");
}

void BM_SceneLoad_Game(benchmark::State& state) { BuildRepeatedly(state, content::AssetDir(), "SampleScene.json"); }

}  // namespace

BENCHMARK(BM_SceneLoad_OneObject_baseline)->Unit(benchmark::kMicrosecond);
// Reported in milliseconds but the baseline in microseconds: 2 ms here against 500 us there is a
// factor of 4.
BENCHMARK(BM_SceneLoad_Game)->Unit(benchmark::kMillisecond);
