#pragma once
// Reading a small file that comes from outside (a settings file, a progress file, a snapshot):
// only a regular file is read, and nothing ever waits on a FIFO or a device put in its place.
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace bombard::platform {

// What a file that is not a regular file is, for a message: "a folder", "a FIFO", "a device"...
const char* KindOf(mode_t mode);

// Opens `path` for reading only when it is a regular file: a FIFO, a device or a folder is refused
// at once (-1 with `error`, which says why without naming the file), never waited on.
int OpenInputFile(const std::string& path, std::string* error);

// Reads at most `limit` bytes of `path`, a regular file. False with `error` (naming the file) when
// it cannot be read or is larger.
bool ReadSmallFile(const std::string& path, size_t limit, std::string* text, std::string* error);

}  // namespace bombard::platform
