// The content loader on a scene file of any bytes, with the game's own templates and tables beside
// it; the same bytes also stand as a table named "fuzz" that a scene file may read. The game's own
// files are read as JSON once and kept (a file whose bytes changed is read again): the time goes to
// the input.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "ScratchDir.h"
#include "content/ContentFiles.h"
#include "content/Game.h"
#include "platform/engine/Scene.h"

namespace fs = std::filesystem;

namespace {

const fs::path& AssetCopy() {
  static const fs::path dir = [] {
    static const bombard::fuzz::ScratchDir scratch("content");
    const fs::path& d = scratch.path();
    fs::create_directories(d / "scenes");
    fs::create_directories(d / "tables");
    const fs::path real = bombard::content::AssetDir();
    for (const auto& e : fs::directory_iterator(real / "scenes")) fs::create_symlink(e.path(), d / "scenes" / e.path().filename());
    for (const auto& e : fs::directory_iterator(real / "tables")) fs::create_symlink(e.path(), d / "tables" / e.path().filename());
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path& dir = AssetCopy();
  static bombard::content::ContentCache cache;
  for (const fs::path& p : {dir / "scenes" / "fuzz.json", dir / "tables" / "fuzz.json"})
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  bombard::platform::Scene scene("fuzz", bombard::platform::Services{});
  bombard::platform::Scene::SetCurrent(&scene);
  std::string error;
  bombard::content::BuildSceneFromFile(scene, dir.string(), "fuzz.json", &error, &cache);
  bombard::platform::Scene::SetCurrent(nullptr);
  return 0;
}
