// The store opened on a file of any bytes (a mutated database): it reads or refuses, never crashes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "platform/store/StoreDatabase.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bombard::fuzz::ScratchDir scratch("store");
  const fs::path& dir = scratch.path();
  const std::string path = (dir / "progress.db").string();
  for (const char* suffix : {"", "-wal", "-shm", ".recovery"}) fs::remove(path + suffix);
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  size_t keys = 0;
  std::string error;
  bombard::platform::StoreDatabase::Inspect(path, &keys, &error);
  std::vector<std::string> names;
  std::vector<bombard::platform::StoreRow> rows;
  auto db = bombard::platform::StoreDatabase::Open(path, &names, &rows, &error);
  if (db) {
    // A store that reads takes a write of what it read.
    db->Write(rows, &error);
    db->Checkpoint(&error);
  }
  return 0;
}
