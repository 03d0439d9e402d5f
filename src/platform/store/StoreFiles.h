#pragma once
// The files that make up one store, known by what they are rather than by how a name is spelled.
//
// A store lives under one real name (symbolic links followed), and everything the game or SQLite
// keeps for it sits beside that name: the -wal, -shm and -journal files, the recovery file, the
// snapshots folder, and the temporary names each of them is written under. An output the player
// names (a screenshot, a recording, an export, the demo's files) is opened first, then compared by
// device and inode with every one of those files, so no spelling of a path (a hard link, a
// symbolic link, /proc/self/fd/N, a relative path) can write over the progress.
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace bombard::platform {

// `path` as one absolute name with every symbolic link followed, also a link whose target does not
// exist yet (that is where the file will be made). False with `error` for an empty path, a loop of
// links or a link that cannot be read.
bool ResolvePath(const std::string& path, std::string* resolved, std::string* error);

// Whether `candidate` (a resolved path) is named as one of the files of the store at `store` (a
// resolved path): the store itself, its -wal, -shm and -journal, the recovery file, a file put
// aside by a restore, a snapshot, or the temporary name any of them is written under.
bool IsStoreFileName(const std::string& store, const std::string& candidate);
// Whether the file with device `dev` and inode `ino` is one of the existing files of that store.
bool IsStoreFileId(const std::string& store, dev_t dev, ino_t ino);

// How an output is written: in place (truncated once it is known to be safe), or appended to.
enum class OutputMode { Replace, Append };

// Opens `path` for writing an output of the game. The file is opened without truncating it and
// refused (-1, with `error`) when what was opened is a file of any store in `stores` (each a store
// path as given; they are resolved here), or a name one of them will use. Only then is a regular
// file truncated (Replace). A FIFO without a reader is refused rather than waited for; other special
// files (a terminal, /dev/null) are written as they are. The descriptor is the caller's to close.
int OpenOutputFile(const std::string& path, const std::vector<std::string>& stores, OutputMode mode,
                   std::string* error);

// Writes `text` as the whole content of `path`, opened through OpenOutputFile (Replace), for an
// output written in place (a table of figures, a band file). False with `error`: refused, or the
// write or the close failed (a full disk shows at the close).
bool WriteOutputFile(const std::string& path, const std::vector<std::string>& stores, std::string_view text,
                     std::string* error);
// Writes all of `text` to `fd`, again after an interrupted or short write. False with errno set.
bool WriteWhole(int fd, std::string_view text);

// Replaces the content of `path` with `text` whole (written beside it, synced, renamed over it),
// for an output that is a file of its own (the exported progress). A symbolic link is followed, so
// its target is replaced and the link stays; anything but a regular file or a new name is refused,
// as is a file of any store in `stores`.
bool ReplaceOutputFile(const std::string& path, const std::vector<std::string>& stores, std::string_view text,
                       std::string* error);

}  // namespace bombard::platform
