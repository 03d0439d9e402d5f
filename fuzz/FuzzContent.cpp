// The content loader on a scene file of any bytes, with the game's own templates and tables beside
// it; the same bytes also stand as a table named "fuzz" that a scene file may read.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/Game.h"
#include "platform/engine/Scene.h"

namespace fs = std::filesystem;

namespace {

const fs::path& AssetCopy() {
  static const fs::path dir = [] {
    const fs::path d = fs::temp_directory_path() / ("bombard-fuzz-content-" + std::to_string(getpid()));
    fs::remove_all(d);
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
  for (const fs::path& p : {dir / "scenes" / "fuzz.json", dir / "tables" / "fuzz.json"})
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  bombard::platform::Scene scene("fuzz", bombard::platform::Services{});
  bombard::platform::Scene::SetCurrent(&scene);
  std::string error;
  bombard::content::BuildSceneFromFile(scene, dir.string(), "fuzz.json", &error);
  bombard::platform::Scene::SetCurrent(nullptr);
  return 0;
}
