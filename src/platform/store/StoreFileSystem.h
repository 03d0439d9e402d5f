#pragma once
// The file-system steps the store is kept with, apart from the database itself: reading a file's
// start before SQLite may touch it, syncing a file or a folder, putting a file in place without
// ever replacing one, which of the store's files are read-only, and the exclusive lock a running
// game holds on its store. Private to the store.
#include <string>

namespace bombard::platform {

// Reads the start of an existing file without SQLite, so that a file of any other kind is refused
// before anything could write to it. Sets `empty` for a 0-byte file; `content` (when given) for a
// regular file whose content is not a store's. False with `cause` otherwise.
bool CheckHeader(const std::string& path, bool* empty, std::string* cause, bool* content = nullptr);
// fsync of the file or folder at `p`; false when it cannot be opened or synced.
bool SyncPath(const std::string& p, bool folder);
// Whether something (of any kind, a dangling link too) has the name `p`.
bool Exists(const std::string& p);
// Which of the store's files cannot be written: the file, its log (-wal), its shared memory (-shm)
// or its folder, so the player knows which one to make writable.
std::string ReadOnlyParts(const std::string& path);
// Moves `from` to the name `to` unless something is there already (true then too: another start made
// the store meanwhile), so the store never has a second name, not even for a moment.
bool PlaceWithoutReplacing(const std::string& from, const std::string& to);
// Opens `path` (made empty when `create` and absent) and takes the exclusive lock on it without
// waiting; the descriptor, or -1 with errno: EWOULDBLOCK when another holds it, ESTALE when the name
// led to another file by the time the lock was taken (the lock holds only the file it was taken on).
int TakeLock(const std::string& path, bool create);

// The exclusive lock a running game holds on its store, taken by a tool (a restore) for as long as it
// lives, so that no game opens the store meanwhile.
class StoreLock {
 public:
  StoreLock() = default;
  ~StoreLock();
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  // Takes the lock on the file at `path` (an empty file is made when there is none, which a game
  // reads as a new store). False with `error` when a game holds it.
  bool Take(const std::string& path, std::string* error);
  void Release();  // drops the lock now

 private:
  int fd_ = -1;
};

// Whether a program holds the database at `path` open through SQLite (another tool, a game on it).
// Opens and closes the files, which drops this process's own SQLite locks on them: call it only
// while this process has no connection to the store.
bool OpenByAnotherProgram(const std::string& path);

}  // namespace bombard::platform
