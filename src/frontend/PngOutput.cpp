/*
 * Wraps the checked descriptor in a stdio stream and that in an SDL stream, then saves the surface
 * through it; each wrapper owns the layer below, so one close at the end ends them all.
 */
#include "frontend/PngOutput.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/store/StoreFiles.h"

namespace bombard::frontend {

bool WritePngOutput(SDL_Surface* s, const std::string& path, const std::vector<std::string>& stores,
                    std::string* error) {
  std::string cause;
  const int fd = platform::OpenOutputFile(path, stores, platform::OutputMode::Replace, &cause);
  std::FILE* fp = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (fd >= 0 && !fp) ::close(fd);
  SDL_RWops* file = fp ? SDL_RWFromFP(fp, SDL_TRUE) : nullptr;
  if (fp && !file) std::fclose(fp);
  // The 0 leaves the stream open, so that the close below can be checked.
  bool ok = file && IMG_SavePNG_RW(s, file, 0) == 0;
  if (!ok) *error = !cause.empty() ? cause : "cannot write " + path + ": " + (fp ? IMG_GetError() : std::strerror(errno));
  // Closed by hand: the last buffered bytes are written here.
  if (file && SDL_RWclose(file) != 0 && ok) {
    *error = "cannot write " + path + ": " + SDL_GetError();
    ok = false;
  }
  return ok;
}

}  // namespace bombard::frontend
