#pragma once
// A picture written as a PNG file the player named (a screenshot, the simulator's plot).
#include <string>
#include <vector>

struct SDL_Surface;

namespace bombard::frontend {

// Writes `s` as a PNG to `path`, opened through the check that keeps every output off the files of
// `stores` (platform::OpenOutputFile), then written through that same descriptor. False with `error`:
// refused, or the write or the close failed (a full disk shows when the last bytes are written).
bool WritePngOutput(SDL_Surface* s, const std::string& path, const std::vector<std::string>& stores,
                    std::string* error);

}  // namespace bombard::frontend
