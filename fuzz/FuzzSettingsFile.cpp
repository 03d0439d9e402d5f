// The operator's settings file, read from a file of any bytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "ScratchDir.h"
#include "platform/services/OperatorSettings.h"

// The scratch folder and the path are made on the first call and kept, so each input overwrites
// the same file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bombard::fuzz::ScratchDir scratch("settings");
  static const std::string path = (scratch.path() / "settings.json").string();
  // The unnamed stream is destroyed when this statement ends, so the bytes are flushed and the
  // file is closed before LoadFile opens it.
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  bombard::platform::OperatorSettings settings;
  std::string error;
  if (settings.LoadFile(path, &error)) {
    for (const auto& key : bombard::platform::OperatorSettings::Keys()) {
      if (key.kind == bombard::platform::OperatorSettings::Kind::Text) settings.Text(key.name);
    }
  }
  return 0;
}
